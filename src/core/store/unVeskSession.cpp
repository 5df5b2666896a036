/*
 * Holds the application folder, its Data subfolder, the store, the optional account list and the
 * current account. The current account is kept only as its internal number and looked up again on
 * each request.
 */
#include "unVeskSession.h"

#include "unDefinition.h"
#include "unRoutine.h"

namespace {
QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
}

// The folder ends with '/' unless it is empty, so appending "Data/" gives a proper path.
TVeskSession::TVeskSession(const QString& dirAppli)
    : FDirAppli(WithSlash(dirAppli)), FDirData(FDirAppli + QStringLiteral("Data/")),
      FStore(std::make_unique<TdtmVesk>(FDirData))
{
}

TVeskSession::~TVeskSession()
{
    // The store's hooks may reach the list: it goes first.
    FStore.reset();
    FListCompte.reset();
}

// The old list is detached from the store and the current account reset before the new list is
// attached.
TListCompte& TVeskSession::NewListCompte()
{
    DropListCompte();
    FListCompte = std::make_unique<TListCompte>(FDirAppli, FDirData);
    FStore->SetListCompte(FListCompte.get());
    return *FListCompte;
}

void TVeskSession::DropListCompte()
{
    FCurrentId = -1;
    FStore->SetListCompte(nullptr);
    FListCompte.reset();
}

TCompte* TVeskSession::CurrentCompte() const
{
    if (!FListCompte || FCurrentId < 0)
        return nullptr;
    // An account missing from the current list gives null.
    const int index = FListCompte->GetIndex(FCurrentId);
    return index >= 0 ? FListCompte->Compte(index) : nullptr;
}

void TVeskSession::SetCurrentCompte(TCompte* aCompte) { FCurrentId = aCompte ? aCompte->InternalNumber() : -1; }

// An injected clock, when set, replaces the system time.
QDateTime TVeskSession::Now() const { return FNow ? FNow() : ::Now(); }
