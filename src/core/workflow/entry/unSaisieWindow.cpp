/*
 * Pure helpers behind the entry screen, keeping no state between calls. MonthWindow turns an
 * account, a month filter and today's date into a half-open window of months. The caller keeps
 * that window and passes it back: MoveWindow steps it, while WindowFilter, Navigation, PeriodText
 * and InWindow only read it. The remaining functions build the totals markup, the balance label
 * texts, the row styles and the balance colours.
 */
#include "unSaisieWindow.h"

#include "unDefinition.h"
#include "unRoutine.h"
#include "MyClientDataSet.h"

#include <QLocale>
#include <QtMath>

namespace {
QDate FirstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// Amounts are compared in cents: what the screen shows is what counts.
qint64 Cents(TMoney value) { return value.Cents(); }

// Every amount of the totals line and of the card list goes through this, with the account's
// symbol and currency settings.
QString Montant(const TCompte& c, TMoney value) { return FormatMontant(c.Euro, true, c.Symbole, c.Change, value); }
} // namespace

TMonthWindow MonthWindow(const TCompte& compte, int filterMois, QDate x, bool exact, const QDate& today)
{
    // Only a date that is not exact is clamped. One before FirstDate's month moves to FirstDate.
    // One later than the first day of the month after LastDate's month moves to LastDate. So the
    // first day of that following month still stands.
    if (!exact) {
        if (compte.FirstDate.isValid() && FirstOfMonth(compte.FirstDate) > x)
            x = compte.FirstDate;
        else if (compte.LastDate.isValid() && x > FirstOfMonth(compte.LastDate).addMonths(1))
            x = compte.LastDate;
    }
    TMonthWindow w;
    // Without filtering the window is the account's own span, with LastDate itself as Max.
    if (filterMois <= 0) {
        w.Min = compte.FirstDate;
        w.Max = compte.LastDate;
        return w;
    }
    // Twelve months means today's calendar year, not twelve months counted back from next month.
    if (filterMois == 12) {
        w.Min = QDate(today.year(), 1, 1);
        w.Max = w.Min.addYears(1);
    } else {
        // With 3 months in mid-November, Max is 1 December and Min is 1 September.
        w.Max = FirstOfMonth(today).addMonths(1);
        w.Min = w.Max.addMonths(-filterMois);
    }
    // Windows never move forward past next month (or this year).
    while (x.isValid() && x < w.Min) {
        // Steps back one whole window at a time until it holds x. It only steps backward, so a
        // date after the first window leaves that window unchanged. With 3 months in mid-November,
        // a date in May steps twice: first to [1 September → 1 June), then to [1 March, 1 June).
        w.Max = w.Min;
        w.Min = w.Min.addMonths(-filterMois);
    }
    return w;
}

QString PeriodText(const TMonthWindow& w, int filterMois)
{
    if (!w.Min.isValid() || !w.Max.isValid())
        return {};
    // Either bound being invalid, checked above, gives an empty caption.
    const QDate first = FirstOfMonth(w.Min);
    // The window ends before Max, except without filtering (the last date).
    const QDate last = filterMois <= 0 ? FirstOfMonth(w.Max) : FirstOfMonth(w.Max.addDays(-1));
    // For a filtered [1 September, 1 December) window, last is taken from 30 November. That gives
    // "Septembre – Novembre" followed by the year, since both months share it.
    const QString end = NomMois(last.month()) + QLatin1Char(' ') + QString::number(last.year());
    // A window of a single month, or one whose end is not after its start, is named by its first
    // month alone.
    if (last <= first)
        return NomMois(first.month()) + QLatin1Char(' ') + QString::number(first.year());
    if (first.year() == last.year())
        return NomMois(first.month()) + QStringLiteral(" – ") + end;
    return NomMois(first.month()) + QLatin1Char(' ') + QString::number(first.year()) + QStringLiteral(" – ") + end;
}

TMonthWindow MoveWindow(const TMonthWindow& w, int filterMois, bool forward)
{
    // Without filtering there is nothing to move: the window stays the account's span.
    if (filterMois <= 0)
        return w;
    TMonthWindow n;
    if (forward) {
        // Windows are stepped from their edges, so they tile without gaps. Forward from [1
        // January, next 1 January) with 12 gives the whole next year.
        n.Min = w.Max;
        n.Max = n.Min.addMonths(filterMois);
    } else {
        n.Max = w.Min;
        n.Min = n.Max.addMonths(-filterMois);
    }
    return n;
}

QString WindowFilter(const TMonthWindow& w, int filterMois)
{
    if (filterMois <= 0)
        return {};
    // Half-open like InWindow: Max itself belongs to the next window.
    return QStringLiteral("Date >= %1 and Date < %2").arg(QuoteFilterDate(w.Min), QuoteFilterDate(w.Max));
}

TNavigation Navigation(const TCompte& compte, int filterMois, const TMonthWindow& w)
{
    TNavigation n;
    if (filterMois <= 0)
        return n;
    // The back arrow shows while the account begins before the window. The forward arrow shows
    // while an operation is dated on or after the window's end.
    n.Gauche = compte.FirstDate.isValid() && compte.FirstDate < w.Min;
    n.Droit = compte.LastDate.isValid() && compte.LastDate >= w.Max;
    return n;
}

bool InWindow(const TMonthWindow& w, const QDate& d) { return d.isValid() && d >= w.Min && d < w.Max; }

QString TotalMarkup(const TCompte& compte, TMoney credit, TMoney debit)
{
    // Credit is shown in blue and debit in green. The balance takes its colour from the cents test
    // below, not from the raw difference.
    const TMoney solde = credit - debit;
    // Equal totals are not a credit: red.
    const bool positif = Cents(credit) - Cents(debit) > 0;
    return QStringLiteral("<font face=\"MS Sans Serif\" size=\"10\">") + QStringLiteral(" Crédit = ")
        + QStringLiteral("<font color=\"blue\">") + Montant(compte, credit) + QStringLiteral(" </font>")
        + QStringLiteral("  Débit = ") + QStringLiteral("<font color=\"green\">") + Montant(compte, debit)
        + QStringLiteral(" </font>") + QStringLiteral("  Solde = ")
        + (positif ? QStringLiteral("<font color=\"blue\">") : QStringLiteral("<font color=\"red\">"))
        + Montant(compte, solde) + QStringLiteral("</font></font>");
}

QString ArchiveMarkup()
{
    return QStringLiteral("<font face=\"MS Sans Serif\" size=\"10\" color=\"red\">Mois archivé</font>");
}

TSoldeTexts SoldeTexts(const TCompte& c)
{
    TSoldeTexts t;
    t.Solde = FormatMontant(c.Euro, false, c.Symbole, c.Change, c.Solde);
    t.SoldeNegatif = Cents(c.Solde) < 0;
    // The hint formats the same balance with the currency flag inverted, so it shows in the other
    // currency.
    t.SoldeHint = QStringLiteral("Solde réel toutes opérations réalisées (") + FormatMontant(!c.Euro, true, c.Symbole, c.Change, c.Solde)
        + QStringLiteral(")");
    const QLocale locale;
    TMoney s;
    for (const auto& carte : c.Carte) {
        // A card without deferred debit gets one line and adds nothing to the sum.
        if (!carte->DebitDiff) {
            t.Cartes << carte->Nom + QStringLiteral(" : débit immédiat");
            continue;
        }
        t.HasDiff = true;
        // Only the current period's deferred total is summed. The next period's amount is listed
        // but not subtracted.
        s += carte->DebitMois;
        t.Cartes << carte->Nom + QStringLiteral(" : solde le ") + locale.toString(carte->LiqMois, QLocale::ShortFormat)
                + QStringLiteral(" = ") + Montant(c, carte->DebitMois);
        t.Cartes << carte->Nom + QStringLiteral(" : solde le ")
                + locale.toString(carte->LiqMoisPlus, QLocale::ShortFormat) + QStringLiteral(" = ")
                + Montant(c, carte->DebitMoisPlus);
    }
    t.SoldeInst = Montant(c, c.SoldeI);
    // SoldeDiff and DiffNegatif are set only when some card is deferred; otherwise they keep their
    // defaults. Example: SoldeI 500 with deferred cards of 120 and 30 this period gives a diff of
    // 350.
    if (t.HasDiff) {
        t.SoldeInst += QStringLiteral(" diff = ");
        const TMoney diff = c.SoldeI - s;
        t.SoldeDiff = Montant(c, diff);
        t.DiffNegatif = Cents(diff) < 0;
    }
    return t;
}

TRowStyle RowStyle(const TVesk& v, std::optional<TPointe> pointe, bool credit)
{
    TRowStyle r;
    r.Keep = false;
    // X is tested first, so a commented row takes its own style even when it is a credit.
    if (pointe == TPointe::X) {
        r.Back = v.LigneX;
        r.Font = &v.FontX;
    } else if (credit) {
        // A credit row marked P gets the P background but keeps the credit font. Every other
        // credit row gets the credit background.
        r.Back = pointe == TPointe::P ? v.LigneP : v.LigneRecette;
        r.Font = &v.FontRecette;
    } else if (pointe == TPointe::P) {
        r.Back = v.LigneP;
        r.Font = &v.FontP;
    } else if (pointe == TPointe::C) {
        r.Back = v.LigneC;
        r.Font = &v.FontC;
    } else if (pointe == TPointe::U) {
        r.Back = v.LigneU;
        r.Font = &v.FontU;
    } else if (pointe == TPointe::M) {
        r.Back = v.LigneM;
        r.Font = &v.FontM;
    } else if (pointe == TPointe::D) {
        r.Back = v.LigneD;
        r.Font = &v.FontD;
    } else {
        // A debit row with any other letter, or none, keeps the grid's own colours.
        r.Keep = true;
    }
    return r;
}

TColor SoldeColor(const TCompte& compte, TMoney solde)
{
    if (Cents(solde) >= 0)
        return 5898073;
    // There are three bands: not negative, overdrawn beyond DebitAut, and overdrawn within it.
    // With DebitAut 200, a balance of -150 gives -15000, which is not below -20000, so it takes
    // the last colour. A balance of -250 takes the middle one.
    if (Cents(solde) < -Cents(compte.DebitAut))
        return 6447871;
    return 7978239;
}
