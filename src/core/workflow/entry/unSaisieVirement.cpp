// The standing transfers see every counted operation the entry records.
#include "unSaisie.h"

#include "shell/unDefinition.h"
#include "shell/unGlobals.h"
#include "store/dmDataBase.h"

void TSaisie::SendVirement()
{
    // The current record of Ta_Mois is the operation just recorded.
    static const TListNomCompte noNames;
    FStore.TestVirement(FCompte.ListVirement(), ListCompte ? ListCompte->ListNomCompte() : noNames, true);
}
