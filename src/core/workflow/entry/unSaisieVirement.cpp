// The standing transfers see every counted operation the entry records.
#include "unSaisie.h"

#include "unDefinition.h"
#include "dmDataBase.h"

void TSaisie::SendVirement()
{
    // The current record of Ta_Mois is the operation just recorded.
    static const TListNomCompte noNames;
    FStore.TestVirement(FCompte.ListVirement(), FStore.ListCompte() ? FStore.ListCompte()->ListNomCompte() : noNames, true);
}
