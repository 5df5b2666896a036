#pragma once
// Compilations and totals over the open account's operations. Printing,
// statistics and search never work on Ta_Mois itself but on copies of its
// operations in the snapshot tables (Ta_Compil, Ta_Search, Ta_Tableau),
// optionally converted at the account's rate, and on totals of those copies.
//
// TDataBaseCompil works on the tables it is given, so the store forwards to
// it and tests run it on tables made by the schema factories.
#include "MyClientDataSet.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// Month-by-category totals: (months + 1) rows, (categories + 3) columns,
// allocated (and zeroed) by the caller. Row i < R-1 is month mdeb + i, the
// last row the column totals. Column j < C-3 is the category at position
// j + 1 of the caller's list (position 0 is "Toutes les rubriques"); C-3 the
// month's debits, C-2 its credits, C-1 credits minus debits.
using TMoneyTable = std::vector<std::vector<TMoney>>;

// Label of the per-category total rows and head of the category list.
extern const QString CToutesRubriques;

class TDataBaseCompil {
public:
    // aCompil, aSearch and aTableau are snapshot tables fed by aMois.
    TDataBaseCompil(TMyClientDataSet& aMois, TMyClientDataSet& aCompil, TMyClientDataSet& aSearch,
                    TMyClientDataSet& aTableau, double aTaux = CTauxFranc);

    // Replaces the content of aDataSet by the operations of Ta_Mois passing
    // aFilter. Ta_Mois keeps its filter, index and current record, also when
    // the filter cannot be evaluated (its error goes to the caller).
    void FillcdsCompil(const QString& aFilter, TMyClientDataSet& aDataSet);

    // Ta_Compil gets the operations of months mdeb..mfin of annee (first day
    // of mdeb included, first day after mfin excluded), or of datedeb to
    // datefin both included. Comments ("X") only when `comment`; amounts and
    // balances converted at the rate when `euro` is false.
    void MakeCompil(int annee, int mdeb, int mfin, bool euro, bool comment);
    void MakeCompil(const QDate& datedeb, const QDate& datefin, bool euro, bool comment);
    void MakeCompilFilter(const QString& aFilter, bool euro);

    // Ta_Compil gets one row per category and label of the period (comments
    // left out) with the label's total, then one row "Toutes les rubriques" /
    // category / category total per category in sorted order. Amounts are
    // converted when `euro` is true. rubrique receives "Toutes les rubriques"
    // followed by the sorted categories.
    void MakeCompilRubrique(int annee, int mdeb, int mfin, bool euro, QStringList& rubrique);

    // Adds the period's amounts into tab (see TMoneyTable); never converts.
    void MakeCompilTableau(int annee, int mdeb, int mfin, bool euro, const QStringList& rubrique, TMoneyTable& tab);

    // Credit and debit totals of "Mois", "Compil" or "Search" as currently
    // filtered, comments ("X") left out; any other name: "Pas de dataset".
    void MakeCumul(const QString& aDataSet, TMoney& Credit, TMoney& Debit);
    static void MakeCumul(TMyClientDataSet& aDataSet, TMoney& Credit, TMoney& Debit);

    // "Date >= 'd1' and Date < 'd2'" for months mdeb..mfin of annee.
    static QString FilterPeriode(int annee, int mdeb, int mfin);
    static QString FilterDates(const QDate& datedeb, const QDate& datefin);

private:
    double FTaux; // euros into the account's currency
    TMyClientDataSet& FMois;
    TMyClientDataSet& FCompil;
    TMyClientDataSet& FSearch;
    TMyClientDataSet& FTableau;
};
