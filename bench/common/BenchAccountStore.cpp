/*
 * Registers account 1 "Courant" at March 2011 and writes its operations file into DirData, which
 * the TBenchFolders base has already set.
 */
#include "BenchAccountStore.h"

#include "BenchAccount.h"

#include "unGlobals.h"

TBenchAccountStore::TBenchAccountStore(int operations)
{
    Compte = List.Compte(List.Add(1, QStringLiteral("Courant")));
    Compte->Annee = 2011;
    Compte->Mois = 3;
    WriteBenchAccountFile(DirData + QStringLiteral("Compte1.cds"), operations);
}
