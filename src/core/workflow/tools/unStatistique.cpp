/*
 * Builds the statistics of one period from the store's compilation table. Compute fills the
 * category list, halves the cumulated credit and debit, and copies every compilation row with its
 * category. It then fills the month-by-category table. The other methods only read those copied
 * rows, so they reflect the last Compute and find nothing before one. Rows whose category is
 * CToutesRubriques carry the per-category totals; the other rows carry the per-label amounts.
 */
#include "unStatistique.h"

#include "dmDataBase.h"
#include "dmDataBaseCompil.h"
#include "unRoutine.h"

TStatistique::TStatistique(TdtmVesk& store)
    : FStore(store)
{
}

void TStatistique::Compute(int annee, int mdeb, int mfin, bool local)
{
    FStore.MakeCompilRubrique(annee, mdeb, mfin, local, FListRub);
    TMoney credit, debit;
    FStore.MakeCumul(QStringLiteral("Compil"), credit, debit);
    // Every amount stands twice in the compilation: under its category and
    // in the category totals.
    FCredit = TMoney::FromUnits(credit.Units() / 2);
    // Halving works on the integer units, so 5000 cumulated units become 2500.
    FDebit = TMoney::FromUnits(debit.Units() / 2);

    // The rows are read once here, not through a text filter on the
    // category: a category name may hold a quote.
    FRows.clear();
    FRowRubrique.clear();
    TMyClientDataSet& compil = *FStore.Ta_Compil;
    // Field positions are looked up once, so the loop reads each record's values by index.
    const int fRub = compil.FieldByName(QStringLiteral("Rubrique"))->Index();
    const int fLib = compil.FieldByName(QStringLiteral("Libellé"))->Index();
    const int fMontant = compil.FieldByName(QStringLiteral("Montant"))->Index();
    const int fRd = compil.FieldByName(QStringLiteral("RD"))->Index();
    const int n = compil.RecordCount();
    for (int i = 0; i < n; ++i) {
        const TDataRecord* r = compil.RecordAt(i);
        const QVariant& v = r->Values[size_t(fMontant)];
        FRowRubrique.append(r->Values[size_t(fRub)].toString());
        // A row without an amount counts as zero; an RD of "+" marks it as a credit.
        FRows.append({r->Values[size_t(fLib)].toString(), v.isValid() ? TMoney::FromDouble(v.toDouble()) : TMoney(),
                      r->Values[size_t(fRd)].toString() == QLatin1String("+")});
    }

    const int mois = mfin - mdeb + 1;
    // FListRub begins with the all-categories entry. tab is [month][column]: months 3 to 5 with 4
    // categories give 4 rows (three months plus the total) and 7 columns (the categories, then
    // Débit, Crédit, SOLDE).
    const int categories = int(FListRub.size()) - 1;
    TMoneyTable tab(size_t(mois + 1), std::vector<TMoney>(size_t(categories + 3)));
    FStore.MakeCompilTableau(annee, mdeb, mfin, local, FListRub, tab);
    FTableau = {};
    FTableau.Annee = annee;
    for (int m = mdeb; m <= mfin; ++m)
        FTableau.Colonnes.append(NomMois(m));
    FTableau.Colonnes.append(QStringLiteral("Total"));
    // The table is made in euros; the local currency is shown converted.
    auto ligne = [&](const QString& titre, int j) {
        std::vector<TMoney> valeurs;
        for (int i = 0; i <= mois && j >= 0; ++i)
            valeurs.push_back(local ? tab[size_t(i)][size_t(j)].ToLocal(FStore.Taux()) : tab[size_t(i)][size_t(j)]);
        // A negative j skips the loop and fills the row with zeros, flagged in Intertitres as a
        // heading.
        if (j < 0)
            valeurs.assign(size_t(mois + 1), TMoney());
        FTableau.Lignes << titre;
        FTableau.Intertitres.push_back(j < 0);
        FTableau.Valeurs.push_back(std::move(valeurs));
    };
    // Income first, then expenses, each under its heading.
    for (const bool credit : {true, false}) {
        QList<int> rangs;
        // Category j is found at FListRub[j + 1]; a category absent from the copied rows counts as
        // an expense.
        for (int j = 0; j < categories; ++j)
            if (CategorieCredit(FListRub[j + 1]) == credit)
                rangs << j;
        // A direction without categories gets no heading.
        if (rangs.isEmpty())
            continue;
        ligne(credit ? QStringLiteral("Recettes") : QStringLiteral("Dépenses"), -1);
        for (int j : rangs)
            ligne(FListRub[j + 1], j);
    }
    // The three totals follow the categories in tab's second index.
    ligne(QStringLiteral("Débit"), categories);
    ligne(QStringLiteral("Crédit"), categories + 1);
    ligne(QStringLiteral("SOLDE"), categories + 2);
}

bool TStatistique::CategorieCredit(const QString& rubrique) const
{
    for (int i = 0; i < FRows.size(); ++i)
        if (FRowRubrique[i] == CToutesRubriques && FRows[i].Libelle == rubrique)
            return FRows[i].Credit;
    return false;
}

QList<TStatPoint> TStatistique::Rubriques(bool credit) const
{
    QList<TStatPoint> points;
    for (const TStatPoint& p : Points(CToutesRubriques))
        if (p.Credit == credit)
            points.append(p);
    return points;
}

QList<TStatPoint> TStatistique::Points(const QString& rubrique) const
{
    QList<TStatPoint> points;
    for (int i = 0; i < FRows.size(); ++i)
        if (FRowRubrique[i] == rubrique)
            points.append(FRows[i]);
    return points;
}

TMoney TStatistique::TotalRubrique(const QString& rubrique) const
{
    // The first matching total row wins; an absent category gives zero.
    for (int i = 0; i < FRows.size(); ++i)
        if (FRowRubrique[i] == CToutesRubriques && FRows[i].Libelle == rubrique)
            return FRows[i].Montant;
    return {};
}
