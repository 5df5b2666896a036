/*
 * Reads and writes the Transactions section of an account's ini file as a numbered list of keys,
 * both on an open TIniFile and as whole-file load and save by account number.
 */
#include "unTransactionsFile.h"

#include "dmDataBase.h"
#include "IniFile.h"

#include <algorithm>

namespace {
const QString SectionTransactions = QStringLiteral("Transactions");
const QString KeyTotal = QStringLiteral("Total");
const QString KeyTrans = QStringLiteral("Trans");
const int KMaxTransactions = 100000;
} // namespace

QStringList ReadTransactions(const TIniFile& ini)
{
    QStringList r;
    // The count is clamped to 0..100000, so a negative or huge Total cannot run the loop away;
    // missing or empty TransN keys are skipped, so the result can be shorter than Total.
    const int n = std::clamp(ini.ReadInteger(SectionTransactions, KeyTotal, 0), 0, KMaxTransactions);
    for (int i = 1; i <= n; ++i) {
        const QString t = ini.ReadString(SectionTransactions, KeyTrans + QString::number(i), QString());
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

void WriteTransactions(TIniFile& ini, const QStringList& transactions)
{
    // The old total is read before it is overwritten, so keys of a longer previous list get
    // deleted: 5 old and 3 new removes Trans4 and Trans5.
    const int old = ini.ReadInteger(SectionTransactions, KeyTotal, 0);
    const int n = int(transactions.size());
    ini.WriteInteger(SectionTransactions, KeyTotal, n);
    for (int i = 0; i < n; ++i)
        ini.WriteString(SectionTransactions, KeyTrans + QString::number(i + 1), transactions.at(i));
    for (int i = n + 1; i <= old; ++i)
        ini.DeleteKey(SectionTransactions, KeyTrans + QString::number(i));
}

QStringList LoadTransactionsFile(int nCompte) { return ReadTransactions(TIniFile(TdtmVesk::RefLibFileName(nCompte))); }

bool SaveTransactionsFile(int nCompte, const QStringList& transactions, QString* error)
{
    // Loads the existing file so that other sections survive, then rewrites only Transactions.
    TIniFile ini(TdtmVesk::RefLibFileName(nCompte));
    WriteTransactions(ini, transactions);
    return ini.UpdateFile(error);
}
