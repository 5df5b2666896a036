#pragma once
// Engine of the account addition: the accounts listed with their real
// balance, and the total of those ticked.
#include "unMoney.h"

#include <QList>
#include <QString>

class TListCompte;

struct TCompilItem {
    QString Nom;
    QString SoldeText; // "#,##0.00", or "***" when the balance is hidden
    bool Checked = false;
    int Index = -1;    // position in the account list
};

// Every account that is not archived, in list order.
QList<TCompilItem> FillComptes(const TListCompte& list);
// Sum of Solde over the accounts not archived, shown and ticked.
TMoney TotalCompte(const TListCompte& list);
QString ShowTotalCompte(const TListCompte& list);
// Ticks or unticks account `index` and saves its settings at once; a
// failing save is ignored (the total is shown anyway).
void SetCompteAdded(TListCompte& list, int index, bool added);
