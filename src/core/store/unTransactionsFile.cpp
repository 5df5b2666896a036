#include "unTransactionsFile.h"

#include "shell/IniFile.h"
#include "shell/unGlobals.h"

namespace {
const QString SectionTransactions = QStringLiteral("Transactions");
const QString KeyTotal = QStringLiteral("Total");
const QString KeyTrans = QStringLiteral("Trans");
} // namespace

QString RefCodeFileName(int nCompte)
{
    if (nCompte == 0)
        return DirProgram + QStringLiteral("Data/Compte0.ini");
    return DirData + QStringLiteral("Compte") + QString::number(nCompte) + QStringLiteral(".ini");
}

QStringList ReadTransactions(const TIniFile& ini)
{
    QStringList r;
    const int n = ini.ReadInteger(SectionTransactions, KeyTotal, 0);
    for (int i = 1; i <= n; ++i) {
        const QString t = ini.ReadString(SectionTransactions, KeyTrans + QString::number(i), QString());
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

void WriteTransactions(TIniFile& ini, const QStringList& transactions)
{
    const int old = ini.ReadInteger(SectionTransactions, KeyTotal, 0);
    const int n = int(transactions.size());
    ini.WriteInteger(SectionTransactions, KeyTotal, n);
    for (int i = 0; i < n; ++i)
        ini.WriteString(SectionTransactions, KeyTrans + QString::number(i + 1), transactions.at(i));
    for (int i = n + 1; i <= old; ++i)
        ini.DeleteKey(SectionTransactions, KeyTrans + QString::number(i));
}

QStringList LoadTransactionsFile(int nCompte) { return ReadTransactions(TIniFile(RefCodeFileName(nCompte))); }

bool SaveTransactionsFile(int nCompte, const QStringList& transactions, QString* error)
{
    TIniFile ini(RefCodeFileName(nCompte));
    WriteTransactions(ini, transactions);
    return ini.UpdateFile(error);
}
