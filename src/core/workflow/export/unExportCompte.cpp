/*
 * Looks up a saved account from the numbers listed in Vesk.ini and loads its settings. It then
 * reads its operations table and filters it for export, writing nothing back. Calls go in order:
 * Find first, then ReadOperations, then Operations. HasPassWord and CheckPassWord read the account
 * found. Operations works on the table ReadOperations loaded, so it needs a successful read first.
 * Each call to it replaces the previous filter on the same table.
 */
#include "unExportCompte.h"

#include "unOperationMois.h"
#include "IniFile.h"
#include "dmDataBaseCompil.h"
#include "unDefinitionVesk.h"
#include "unException.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unSchemas.h"
#include "unText.h"

#include <QFile>
#include <QFileInfo>

QList<TExportColumn> DefaultExportColumns()
{
    // The export dialog's first choice, titled like its grid: by field name.
    QList<TExportColumn> columns;
    // The titles stay empty, so TDataSetExportSource::Title falls back to each field name.
    for (const char* field : {"Pointe", "Date", "Rubrique", "Libellé", "Transaction", "Crédit", "Débit", "Solde"})
        columns << TExportColumn{QString::fromUtf8(field), QString()};
    return columns;
}

namespace {

// The account numbers listed in Vesk.ini.
bool ListedNumbers(QList<int>& numbers, QString* error)
{
    // Both failures write the message through error unconditionally. Find never passes null here.
    const QString path = TVesk().FileName();
    QFile f(path);
    if (!f.exists()) {
        *error = QStringLiteral("Aucun compte n'existe encore (fichier %1 absent).").arg(path);
        return false;
    }
    // The size is checked before any read, so an oversized file is refused without being loaded.
    if (f.size() > TIniFile::MaxFileSize || !f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Impossible de lire le fichier %1.").arg(path);
        return false;
    }
    const TIniFile ini = TIniFile::FromText(DecodeText(f.readAll()));
    const int n = ini.ReadInteger(QStringLiteral("Data"), QStringLiteral("NbCompte"), 0);
    // A missing NumeroN key falls back to its index, so with NbCompte 3 and no keys the numbers
    // are 0, 1, 2. Zero or a missing NbCompte lists nothing.
    for (int i = 0; i < n; ++i)
        numbers << ini.ReadInteger(QStringLiteral("Data"), QStringLiteral("Numero") + QString::number(i), i);
    return true;
}

} // namespace

bool TSavedCompte::Find(const QString& nameOrNumber, QString* error)
{
    QString why;
    QList<int> numbers;
    // A local string takes the message when the caller passed no error pointer.
    if (!ListedNumbers(numbers, error ? error : &why))
        return false;
    bool isNumber = false;
    const int wanted = nameOrNumber.trimmed().toInt(&isNumber);
    std::vector<std::unique_ptr<TCompte>> found;
    QStringList unreadable;
    for (int number : std::as_const(numbers)) {
        // Every listed account is loaded to compare names. One whose settings throw on load is
        // skipped and remembered, and is only reported if the search fails.
        auto compte = std::make_unique<TCompte>();
        compte->SetInternalNumber(number);
        try {
            compte->LoadFromFile();
        } catch (const std::exception&) {
            unreadable << QString::number(number);
            continue;
        }
        // The text matches by number only when it parses wholly as an integer. Names are compared
        // trimmed and without regard to case.
        if ((isNumber && number == wanted)
            || compte->Nom().trimmed().compare(nameOrNumber.trimmed(), Qt::CaseInsensitive) == 0)
            found.push_back(std::move(compte));
    }
    // A number is exact; a name that is also another account's number is ambiguous.
    if (found.size() > 1 && isNumber) {
        // Example: "12" matches account 12 and also an account named "12". The one numbered 12 is
        // kept. If none of the matches carries that number, the ambiguity stands.
        for (auto& c : found)
            if (c->InternalNumber() == wanted) {
                auto keep = std::move(c);
                found.clear();
                found.push_back(std::move(keep));
                break;
            }
    }
    QString message;
    if (found.empty())
        message = QStringLiteral("Aucun compte ne s'appelle « %1 » ni ne porte ce numéro.").arg(nameOrNumber);
    else if (found.size() > 1)
        message = QStringLiteral("Plusieurs comptes s'appellent « %1 » : indiquez son numéro.").arg(nameOrNumber);
    if (!message.isEmpty()) {
        if (!unreadable.isEmpty())
            message += QStringLiteral(" (réglages illisibles : compte %1)").arg(unreadable.join(QStringLiteral(", ")));
        if (error)
            *error = message;
        return false;
    }
    // On success exactly one account remains and this object takes ownership of it. Any earlier
    // FCompte is released.
    FCompte = std::move(found.front());
    return true;
}

bool TSavedCompte::HasPassWord() const
{
    // Without a found account there is no password, so CheckPassWord then accepts anything.
    return FCompte && !FCompte->PassWord.isEmpty() && FCompte->PassWord != NoPassWord;
}

bool TSavedCompte::CheckPassWord(const QString& typed) const
{
    return !HasPassWord() || ::CheckPassWord(typed, FCompte->PassWord);
}

bool TSavedCompte::ReadOperations(QString* error)
{
    if (!FCompte)
        return false;
    // Each call starts a fresh table, dropping any earlier one along with its filter.
    FTable.reset(CreateTaMois(nullptr));
    // The backup is never taken in place of the file: that would write.
    FTable->Backup = false;
    const QString file = DirData + QStringLiteral("Compte%1.cds").arg(FCompte->InternalNumber());
    if (!QFileInfo::exists(file)) {
        // A new account without saved operations: an empty list.
        FTable->CreateDataSet();
        return true;
    }
    try {
        FTable->FileName = file;
        FTable->LoadFromFile(true, QString());
        // Date then IdData gives date order, with operations of the same day kept in IdData order.
        FTable->SetIndexFieldNames(QStringLiteral("Date;IdData"));
    } catch (const std::exception& e) {
        if (error)
            *error = QStringLiteral("Impossible de lire les opérations du compte « %1 » : %2")
                         .arg(FCompte->Nom(), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

const TMyClientDataSet& TSavedCompte::Operations(const QDate& from, const QDate& to, bool withComments)
{
    QStringList parts;
    // Both bounds are inclusive here, unlike the entry screen's half-open windows. An invalid date
    // adds no bound.
    if (from.isValid())
        parts << QStringLiteral("Date >= %1").arg(QuoteFilterDate(from));
    if (to.isValid())
        parts << QStringLiteral("Date <= %1").arg(QuoteFilterDate(to));
    // Rows marked X are left out by letter.
    if (!withComments)
        parts << QStringLiteral("Pointe <> '%1'").arg(PointeLetter(TPointe::X));
    FTable->SetFilter(parts.join(QStringLiteral(" and ")));
    // With no bound and comments included, filtering is turned off rather than set to an empty
    // expression.
    FTable->SetFiltered(!parts.isEmpty());
    return *FTable;
}
