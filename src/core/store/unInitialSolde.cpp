/*
 * Initialise saves the table's current record, filter and index, suspends its views, switches the
 * filter off, and reads the opening record and the date of the operation after it. Close can then
 * rewrite that record inside a TStoreEdit, and it restores what Initialise saved. FOpen guards
 * both ends so neither runs twice.
 */
#include "unInitialSolde.h"

#include "dmDataBase.h"
#include "TPrompt.h"
#include "unDefinition.h"

namespace {
const QString KIdData = QStringLiteral("IdData");
const QString KDate = QStringLiteral("Date");
} // namespace

TInitialSolde::TInitialSolde(TdtmVesk& store, TCompte& compte) : FStore(store), FCompte(compte) {}

TInitialSolde::~TInitialSolde()
{
    // A destructor must not throw, so any failure of the restoring Close is swallowed here.
    try {
        Close(false);
    } catch (...) {
    }
}

bool TInitialSolde::Initialise()
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (FOpen || !t->Active())
        return false;
    t->CheckBrowseMode();
    FId = t->IsEmpty() ? 0 : t->FieldByName(KIdData)->AsInteger();
    FFiltered = t->Filtered();
    t->DisableControls();
    FOpen = true;
    t->SetFiltered(false);
    // The flag it returns picks the end of the table the opening record is read from: Last when
    // true, First otherwise.
    const bool desc = FStore.ControlDateIndex(FIndexName);
    if (t->IsEmpty()) {
        Close(false);
        return false;
    }
    desc ? t->Last() : t->First();
    FFirstId = t->FieldByName(KIdData)->AsInteger();
    FDate = t->FieldByName(KDate)->AsDate();
    FSolde = SignedMontant(t->FieldByName(QStringLiteral("RD"))->AsString(), t->FieldByName(QStringLiteral("Montant"))->AsMoney());
    // True when at least one operation follows the opening record. With only that record,
    // FFirstDate stays equal to its date and DateAllowed accepts every date.
    FRecordCount = t->RecordCount() > 1;
    FFirstDate = FDate;
    if (FRecordCount) {
        desc ? t->Prior() : t->Next();
        FFirstDate = t->FieldByName(KDate)->AsDate();
        // Stepping back leaves the cursor on the opening record.
        desc ? t->Next() : t->Prior();
    }
    return true;
}

bool TInitialSolde::DateAllowed(const QDate& d) const { return !FRecordCount || d <= FFirstDate; }

bool TInitialSolde::AcceptDate(const QDate& d)
{
    if (DateAllowed(d))
        return true;
    Prompt().Information(QStringLiteral("La date du solde initial doit être antérieure ou égale à la date de la première opération"));
    return false;
}

bool TInitialSolde::Close(bool aOk, const QDate& date, TMoney montant)
{
    if (!FOpen)
        return false;
    TMyClientDataSet* t = FStore.Ta_Mois;
    auto restore = [&] {
        // FOpen is cleared first so a later Close or the destructor does nothing. Views are
        // re-enabled on both paths, so a failed restore never leaves them suspended.
        FOpen = false;
        try {
            t->CheckBrowseMode();
            t->SetIndexName(FIndexName);
            t->SetFiltered(FFiltered);
            if (FId > 0)
                t->Locate(KIdData, FId);
        } catch (...) {
            t->EnableControls();
            throw;
        }
        t->EnableControls();
    };
    bool written = false;
    try {
        // The date rule is checked again: the opening record stays first.
        if (aOk && date.isValid() && DateAllowed(date) && t->Locate(KIdData, FFirstId)) {
            // One step of the journal and of the undo history, on the disk at once.
            TStoreEdit edit(FStore, QStringLiteral("la correction du solde initial"));
            try {
                t->Locate(KIdData, FFirstId);
                t->Edit();
                t->FieldByName(QStringLiteral("Pointe"))->SetAsString(PointeLetter(TPointe::P));
                t->FieldByName(KDate)->SetAsDate(date);
                // With a stored 100,00 and a new 80,00, d is 20,00 and both balances drop by
                // 20,00. A negative montant is stored as "-" with its absolute value, and zero is
                // stored as "+".
                const TMoney d = FSolde - montant;
                if (!d.IsZero()) {
                    t->FieldByName(QStringLiteral("RD"))->SetAsString(!montant.IsNegative() ? QStringLiteral("+") : QStringLiteral("-"));
                    t->FieldByName(QStringLiteral("Montant"))->SetAsMoney(montant.Abs());
                    t->FieldByName(QStringLiteral("Solde"))->SetAsMoney(montant);
                    FCompte.Solde -= d;
                    FCompte.SoldeI -= d;
                }
                t->Post();
            } catch (...) {
                t->Cancel(); // before the guard takes the rest back
                throw;
            }
            // Running balances are recomputed from the opening record before the edit is
            // committed.
            FStore.UpdateSolde(FFirstId);
            edit.Commit();
            FCompte.FirstDate = date;
            written = true;
        }
    } catch (...) {
        // An edit left open by a failure before Post is dropped before the table's state is
        // restored.
        if (t->State() == TDataSetState::dsEdit)
            t->Cancel();
        restore();
        throw;
    }
    restore();
    return written;
}
