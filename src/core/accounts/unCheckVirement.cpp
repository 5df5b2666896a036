/*
 * Refuses a standing transfer with the message of the first check that fails, in order: receiving
 * account chosen, different from the sending one, still present in `names`, non-blank category and
 * label on both sides, and no entry of `list` sharing the same five fields; it returns an empty
 * string once every check passes.
 */
#include "unCheckVirement.h"

#include "unDefinitionListCompte.h"
#include "unDefinitionVirement.h"

QString CheckVirement(const TVirement& v, int aIdCompteD, const TListVirement& list, const TListNomCompte& names)
{
    if (v.CompteA < 0)
        return QStringLiteral("Choisissez le compte d'arrivée du virement.");
    if (v.CompteA == aIdCompteD)
        return QStringLiteral("Un virement ne peut pas aller vers le compte de départ.");
    if (names.IndexOfId(v.CompteA) < 0)
        return QStringLiteral("Le compte d'arrivée n'existe plus.");
    if (v.RubriqueD.trimmed().isEmpty() || v.LibelleD.trimmed().isEmpty())
        return QStringLiteral("Choisissez la rubrique et le libellé du compte de départ.");
    if (v.RubriqueA.trimmed().isEmpty() || v.LibelleA.trimmed().isEmpty())
        return QStringLiteral("Choisissez la rubrique et le libellé du compte d'arrivée.");
    // Fields are compared exactly and case-sensitively, without trimming, so an entry differing
    // only by a blank or a capital is not a duplicate.
    for (int i = 0; i < list.NbVirement(); ++i) {
        const TVirement* w = list.Virement(i);
        if (w->RubriqueD == v.RubriqueD && w->LibelleD == v.LibelleD && w->CompteA == v.CompteA
            && w->RubriqueA == v.RubriqueA && w->LibelleA == v.LibelleA)
            return QStringLiteral("Ce virement existe déjà.");
    }
    return {};
}
