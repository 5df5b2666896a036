// Copies of the operations into the snapshot tables, period copies and
// credit/debit totals.
#include "dmDataBaseCompil.h"

#include "unOperationMois.h"
#include "unException.h"
#include "unRoutine.h"
#include "unTableGuard.h"

const QString CToutesRubriques = QStringLiteral("Toutes les rubriques");

namespace {
// The clause starts with a space and " and " because it is appended directly to a period filter.
// It drops the rows whose Pointe is the comment letter.
const QString CSansCommentaire = QStringLiteral(" and Pointe <> '%1'").arg(PointeLetter(TPointe::X));
} // namespace

TDataBaseCompil::TDataBaseCompil(TMyClientDataSet& aMois, TMyClientDataSet& aCompil, TMyClientDataSet& aSearch,
                                 TMyClientDataSet& aTableau, double aTaux)
    : FTaux(aTaux), FMois(aMois), FCompil(aCompil), FSearch(aSearch), FTableau(aTableau)
{
}

QString TDataBaseCompil::FilterPeriode(int annee, int mdeb, int mfin)
{
    const QDate d1(annee, mdeb, 1);
    // d2 is the first day after month mfin, so the filter is half-open. For example, mdeb 3 and
    // mfin 5 give d1 on the first of month 3 and d2 three months later, on the first of month 6.
    // mfin 12 rolls d2 into the next year.
    const QDate d2 = d1.addMonths(mfin - mdeb + 1);
    // mfin < mdeb still yields two valid dates, so it needs its own test. A month outside 1..12
    // makes d1 invalid.
    if (!d1.isValid() || !d2.isValid() || mfin < mdeb)
        throw EVeskError(QStringLiteral("Erreur: période incorrecte (%1, mois %2 à %3)").arg(annee).arg(mdeb).arg(mfin));
    return QStringLiteral("Date >= %1 and Date < %2").arg(QuoteFilterDate(d1), QuoteFilterDate(d2));
}

QString TDataBaseCompil::FilterDates(const QDate& datedeb, const QDate& datefin)
{
    if (!datedeb.isValid() || !datefin.isValid())
        throw EVeskError(QStringLiteral("Erreur: période incorrecte"));
    // Unlike FilterPeriode, both ends are included here.
    return QStringLiteral("Date >= %1 and Date <= %2").arg(QuoteFilterDate(datedeb), QuoteFilterDate(datefin));
}

void TDataBaseCompil::FillcdsCompil(const QString& aFilter, TMyClientDataSet& aDataSet)
{
    // A snapshot is always a copy of the operations table.
    if (aDataSet.Provider() != &FMois)
        aDataSet.SetProvider(&FMois);
    // The guard restores Ta_Mois's filter and position when this scope exits, including when
    // SetFilter throws.
    TTableStateGuard guard(&FMois);
    FMois.SetFilter(aFilter);
    FMois.SetFiltered(true);
    FMois.First();
    // Reopening makes aDataSet copy from its provider, so the filter must already be in place.
    aDataSet.Close();
    aDataSet.Open();
}

void TDataBaseCompil::MakeCompil(int annee, int mdeb, int mfin, bool euro, bool comment)
{
    QString filter = FilterPeriode(annee, mdeb, mfin);
    if (!comment)
        filter += CSansCommentaire;
    MakeCompilFilter(filter, euro);
}

void TDataBaseCompil::MakeCompil(const QDate& datedeb, const QDate& datefin, bool euro, bool comment)
{
    QString filter = FilterDates(datedeb, datefin);
    if (!comment)
        filter += CSansCommentaire;
    MakeCompilFilter(filter, euro);
}

void TDataBaseCompil::MakeCompilFilter(const QString& aFilter, bool euro)
{
    TTableStateGuard quiet(&FCompil);
    quiet.KeepState(); // only view refresh is suspended
    FillcdsCompil(aFilter, FCompil);
    // Each amount and balance is converted at FTaux. Each row is edited and posted one at a time.
    if (!euro) {
        TField* montant = FCompil.FieldByName(QStringLiteral("Montant"));
        TField* solde = FCompil.FieldByName(QStringLiteral("Solde"));
        try {
            FCompil.First();
            while (!FCompil.Eof()) {
                FCompil.Edit();
                montant->SetAsMoney(montant->AsMoney().ToLocal(FTaux));
                if (!solde->IsNull()) // a comment has no balance: it stays empty
                    solde->SetAsMoney(solde->AsMoney().ToLocal(FTaux));
                FCompil.Post();
                FCompil.Next();
            }
        } catch (...) {
            FCompil.Cancel();
            throw;
        }
    }
    // Readers expect the cursor on the first row.
    FCompil.First();
}

void TDataBaseCompil::MakeCumul(const QString& aDataSet, TMoney& Credit, TMoney& Debit)
{
    // The totals are zeroed before the name lookup, so an unknown name throws and leaves both
    // totals at zero.
    Credit = {};
    Debit = {};
    TMyClientDataSet* table = nullptr;
    if (aDataSet == QLatin1String("Mois"))
        table = &FMois;
    else if (aDataSet == QLatin1String("Compil"))
        table = &FCompil;
    else if (aDataSet == QLatin1String("Search"))
        table = &FSearch;
    else
        throw EVeskError(QStringLiteral("Pas de dataset"));
    MakeCumul(*table, Credit, Debit);
}

void TDataBaseCompil::MakeCumul(TMyClientDataSet& aDataSet, TMoney& Credit, TMoney& Debit)
{
    Credit = {};
    Debit = {};
    // A closed table gives zero totals.
    if (!aDataSet.Active())
        return;
    // The visible records are read in place: the cursor never moves.
    TTableStateGuard quiet(&aDataSet);
    quiet.KeepState(); // only view refresh is suspended
    const int fPointe = aDataSet.FieldByName(QStringLiteral("Pointe"))->Index();
    const int fMontant = aDataSet.FieldByName(QStringLiteral("Montant"))->Index();
    const int fRd = aDataSet.FieldByName(QStringLiteral("RD"))->Index();
    const int n = aDataSet.RecordCount();
    for (int row = 0; row < n; ++row) {
        const TDataRecord* r = aDataSet.RecordAt(row);
        const QVariant& pointe = r->Values[size_t(fPointe)];
        // A row with no Pointe value is counted.
        if (pointe.isValid() && PointeFromLetter(pointe.toString()) == TPointe::X)
            continue;
        const QVariant& montant = r->Values[size_t(fMontant)];
        // A null amount counts as zero.
        const TMoney m = montant.isValid() ? TMoney::FromDouble(montant.toDouble()) : TMoney();
        // Only "+" counts as credit; any other RD, including an empty one, is a debit.
        if (r->Values[size_t(fRd)].toString() == QLatin1String("+"))
            Credit += m;
        else
            Debit += m;
    }
}
