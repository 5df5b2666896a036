/*
 * Builds the rows of the account-addition list and the total of the ticked accounts, and stores
 * each tick. FillComptes skips archived accounts but records each row's position in the full list.
 * SetCompteAdded takes that position back, and TotalCompte sums only the accounts that are shown
 * and ticked.
 */
#include "unCompilCompte.h"

#include "unDefinition.h"
#include "unRoutine.h"

QList<TCompilItem> FillComptes(const TListCompte& list)
{
    QList<TCompilItem> items;
    for (int i = 0; i < list.NbCompte(); ++i) {
        const TCompte* c = list.Compte(i);
        if (c->IsArchive)
            continue;
        TCompilItem item;
        item.Nom = c->Nom();
        // A hidden balance is never formatted, only masked.
        item.SoldeText = c->ShowSolde ? FormatMontant(true, false, QString(), 1.0, c->Solde) : QStringLiteral("***");
        item.Checked = c->IsAdded;
        // Because archived accounts are skipped, Index values can have gaps. For example, the rows
        // can be 0, 2, 3.
        item.Index = i;
        items.append(item);
    }
    return items;
}

TMoney TotalCompte(const TListCompte& list)
{
    TMoney total;
    for (int i = 0; i < list.NbCompte(); ++i) {
        const TCompte* c = list.Compte(i);
        // A ticked account whose balance is hidden still adds nothing to the total.
        if (!c->IsArchive && c->ShowSolde && c->IsAdded)
            total += c->Solde;
    }
    return total;
}

QString ShowTotalCompte(const TListCompte& list) { return FormatMontant(true, false, QString(), 1.0, TotalCompte(list)); }

void SetCompteAdded(TListCompte& list, int index, bool added)
{
    // An index outside the list is ignored, and nothing is saved.
    if (index < 0 || index >= list.NbCompte())
        return;
    TCompte* c = list.Compte(index);
    c->IsAdded = added;
    try {
        c->SaveToFile();
    } catch (...) {
        // The tick still counts in the total; it is saved with the account later.
    }
}
