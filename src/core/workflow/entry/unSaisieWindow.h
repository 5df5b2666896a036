#pragma once
// What the entry screen shows without being a window: the window of months
// the grid shows and how the arrows move it, the texts of the totals line
// and of the balance labels, and the colours and fonts of a grid row.
#include "unMoney.h"
#include "unColor.h"
#include "unOperationMois.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class TCompte;
class TVesk;
struct TFont;

// A window of months: [Min, Max).
struct TMonthWindow {
    QDate Min;
    QDate Max;
    bool operator==(const TMonthWindow&) const = default;
};

// The window of `filterMois` months (0: everything, 12: calendar years,
// else windows counted back from next month) that contains `date`. Unless
// `exact`, a date before the account's first month or after its last one
// is brought back to the account's first or last date.
TMonthWindow MonthWindow(const TCompte& compte, int filterMois, QDate date, bool exact, const QDate& today);
// The next (forward) or previous window of the same size.
TMonthWindow MoveWindow(const TMonthWindow& w, int filterMois, bool forward);
// The filter expression of a window; empty without filtering.
QString WindowFilter(const TMonthWindow& w, int filterMois);
// The arrows: back while the account begins before the window, forward
// while it ends on or after the window's end; none without filtering.
struct TNavigation {
    bool Gauche = false;
    bool Droit = false;
};
TNavigation Navigation(const TCompte& compte, int filterMois, const TMonthWindow& w);
// The months of the window in words: "Novembre 2026", "Septembre –
// Novembre 2026", "Novembre 2026 – Janvier 2027" (without filtering, from
// the account's first month to its last).
QString PeriodText(const TMonthWindow& w, int filterMois);
// Whether a date lies in the window.
bool InWindow(const TMonthWindow& w, const QDate& d);

// Markup of the totals line of the window.
QString TotalMarkup(const TCompte& compte, TMoney credit, TMoney debit);
// Markup of the archived-month notice.
QString ArchiveMarkup();

// Balance labels: the texts shown and whether the amount is negative.
struct TSoldeTexts {
    QString Solde;      // real balance, without symbol
    bool SoldeNegatif = false;
    QString SoldeHint;  // the same in the other currency
    QStringList Cartes; // lines of the card list
    QString SoldeInst;  // instantaneous balance, with " diff = " when a card is deferred
    bool HasDiff = false;
    QString SoldeDiff;  // instantaneous balance less the cards' current totals
    bool DiffNegatif = false;
};
TSoldeTexts SoldeTexts(const TCompte& compte);

// Colours and font of a grid row from its letter and direction; `Keep`
// when the grid keeps its own colours.
struct TRowStyle {
    bool Keep = true;
    TColor Back = clWindow;
    const TFont* Font = nullptr;
};
TRowStyle RowStyle(const TVesk& vesk, std::optional<TPointe> pointe, bool credit);
// Background of the "Solde" column for a running balance.
TColor SoldeColor(const TCompte& compte, TMoney solde);
