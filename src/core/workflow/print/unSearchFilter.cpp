/*
 * Builds the data-set filter text for the operation search. BuildSearchFilter fills five separate
 * parts from the criteria, and Filter joins the non-empty ones with " and "; the date range is
 * always present.
 */
#include "unSearchFilter.h"

#include "unOperationMois.h"
#include "MyClientDataSet.h"

QString FilterAmount(TMoney m)
{
    // The sign is dropped: 1234 cents give "12.34" and 5 cents give "0.05".
    const qint64 cents = m.Abs().Cents();
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

TSearchFilter BuildSearchFilter(const TSearchCriteria& c)
{
    TSearchFilter f;
    if (c.OP == TSearchCriteria::opPointe)
        f.FilterOP = QStringLiteral("Pointe='%1'").arg(PointeLetter(TPointe::P));
    else if (c.OP == TSearchCriteria::opNonPointe)
        f.FilterOP = QStringLiteral("Pointe<>'%1'").arg(PointeLetter(TPointe::P));
    f.FilterDate = QStringLiteral("Date>=%1 and Date<=%2").arg(QuoteFilterDate(c.DateFirst), QuoteFilterDate(c.DateLast));
    if (c.Sens == TSearchCriteria::sensCredit)
        f.FilterMontant = QStringLiteral("RD='+'");
    else if (c.Sens == TSearchCriteria::sensDebit)
        f.FilterMontant = QStringLiteral("RD='-'");
    // Both bounds are written as soon as one of them is non-zero, joined with " and " to any
    // direction part.
    if (!c.MontantMin.IsZero() || !c.MontantMax.IsZero()) {
        if (!f.FilterMontant.isEmpty())
            f.FilterMontant += QStringLiteral(" and ");
        f.FilterMontant += QStringLiteral("Montant>=%1 and Montant<=%2").arg(FilterAmount(c.MontantMin), FilterAmount(c.MontantMax));
    }
    if (c.UseRubrique)
        f.FilterRubLib = QStringLiteral("Rubrique=") + QuoteFilterValue(c.Rubrique);
    if (c.UseLibelle) {
        if (!f.FilterRubLib.isEmpty())
            f.FilterRubLib += QStringLiteral(" and ");
        f.FilterRubLib += QStringLiteral("[Libellé]=") + QuoteFilterValue(c.Libelle);
    }
    if (c.UseTransaction)
        f.FilterTransaction = QStringLiteral("Transaction=") + QuoteFilterValue(c.Transaction);
    return f;
}

QString TSearchFilter::Filter() const
{
    QString s = FilterDate;
    if (!FilterMontant.isEmpty())
        s += QStringLiteral(" and ") + FilterMontant;
    // Each part is put in front of the text built so far, so the transaction, added last, comes
    // first: "Transaction=… and Rubrique=… and Pointe… and Date>=…".
    for (const QString& part : {FilterOP, FilterRubLib, FilterTransaction})
        if (!part.isEmpty())
            s = part + QStringLiteral(" and ") + s;
    return s;
}
