// Reference codes: the categories with their labels and the transaction
// kinds of an account, read from Compte<N>.ini (or the model Compte0.ini
// beside the program).
#include "dmDataBase.h"

#include "IniFile.h"
#include "unGlobals.h"
#include "unListLibelle.h"
#include "unTransactionsFile.h"

#include <algorithm>

namespace {
// A damaged count cannot make a reader spin for ever.
const int KMaxItems = 100000;

int ReadCount(const TIniFile& ini, const QString& section)
{
    return std::clamp(ini.ReadInteger(section, QStringLiteral("Total"), 0), 0, KMaxItems);
}
} // namespace

QString TdtmVesk::RefLibFileName(int nCompte, const QString& dirData)
{
    if (nCompte != 0)
        return dirData + QStringLiteral("Compte%1.ini").arg(nCompte);
    return DirProgram + QStringLiteral("Data/Compte0.ini");
}

void TdtmVesk::InitListRefLib(int nCompte, TListRefLib& list)
{
    const TIniFile ini(RefLibFileName(nCompte, FDirData));
    if (!list.IsEmpty())
        ClearList(list);
    const QString refs = QStringLiteral("RefVeskZ");
    const int m = ReadCount(ini, refs);
    for (int j = 1; j <= m; ++j) {
        const QString name = ini.ReadString(refs, QStringLiteral("Ref%1").arg(j), QString());
        if (name.isEmpty())
            continue;
        auto libelles = std::make_unique<TListLibelle>();
        libelles->SetRD(ini.ReadInteger(name, QStringLiteral("RD"), 0) != 0);
        const int k = ReadCount(ini, name);
        for (int l = 1; l <= k; ++l) {
            const QString trans = ini.ReadString(name, QStringLiteral("Trans%1").arg(l), QString());
            libelles->Add(ini.ReadString(name, QStringLiteral("Lib%1").arg(l), QString()), trans);
        }
        list.Add(name, std::move(libelles));
    }
}

void TdtmVesk::InitTransaction(int nCompte, QStringList& transaction)
{
    transaction = ReadTransactions(TIniFile(RefLibFileName(nCompte, FDirData)));
}

void TdtmVesk::ClearList(TListRefLib& list) { list.Clear(); }
