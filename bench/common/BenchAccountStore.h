#pragma once
// The program's store over benchmark folders, with one account "Courant"
// (March 2011 open) whose table file holds a realistic account of n
// operations; the account is the current one. Not loaded yet.
#include "BenchPrompt.h"

#include "dmDataBase.h"
#include "unDefinition.h"

struct TBenchAccountStore : TBenchFolders {
    TdtmVesk Store;
    TListCompte List;
    TCompte* Compte = nullptr;
    explicit TBenchAccountStore(int operations);
};
