#pragma once
// Figures of the statistics window for one period of the open account: the
// per-category compilation (amounts per label of a category, or per
// category), the period's credit and debit totals, and the month-by-category
// table read with the categories as rows and the months as columns.
#include "unMoney.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class TdtmVesk;

struct TStatPoint {
    QString Libelle;
    TMoney Montant;
    bool Credit = false; // its category is one of income
};

struct TStatTableau {
    int Annee = 0;
    QStringList Colonnes; // month names of the period, then "Total"
    // "Recettes" and the income categories, "Dépenses" and the expense
    // categories, then "Débit", "Crédit", "SOLDE".
    QStringList Lignes;
    std::vector<bool> Intertitres;            // [ligne]: "Recettes" or "Dépenses", without values
    std::vector<std::vector<TMoney>> Valeurs; // [ligne][colonne]
};

class TStatistique {
public:
    explicit TStatistique(TdtmVesk& store);

    // Months mdeb..mfin of annee; `local`: amounts in the account's own
    // currency (converted with the current rate) instead of euros.
    void Compute(int annee, int mdeb, int mfin, bool local);

    // "Toutes les rubriques" then the period's categories.
    const QStringList& ListRub() const { return FListRub; }
    TMoney Credit() const { return FCredit; }
    TMoney Debit() const { return FDebit; }

    // The labels of a category with their totals, or with "Toutes les
    // rubriques" the categories with theirs, in the compilation's order.
    QList<TStatPoint> Points(const QString& rubrique) const;
    // The categories of income (credit) or of expenses with their totals:
    // the two are never drawn in one chart.
    QList<TStatPoint> Rubriques(bool credit) const;
    // Total of one category (0 when it has no operation in the period).
    TMoney TotalRubrique(const QString& rubrique) const;

    const TStatTableau& Tableau() const { return FTableau; }

private:
    bool CategorieCredit(const QString& rubrique) const;
    TdtmVesk& FStore;
    QStringList FListRub;
    TMoney FCredit;
    TMoney FDebit;
    QList<TStatPoint> FRows;     // every label row
    QList<QString> FRowRubrique; // category of each label row
    TStatTableau FTableau;
};
