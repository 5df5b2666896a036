#pragma once
// Fixed-rate loan repaid by constant monthly payments: the payment, the
// yearly payment, the total repaid and the cost, and the month-by-month
// repayment schedule. Values are kept unrounded; rounding is for display.
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

struct TCreditResultat {
    long double Echeance = 0;  // monthly payment
    long double Annualite = 0; // 12 payments
    long double Total = 0;     // every payment
    long double Cout = 0;      // total minus the capital
    // An amount beyond what the program holds (999 999 999,99 either way):
    // the figures are not to be shown.
    bool HorsLimite = false;
};

// Why the figures cannot be shown, in French.
inline const QString KCreditHorsLimite =
    QStringLiteral("Résultat trop grand : un montant dépasserait 999 999 999,99.");

// Monthly payment of `capital` at `tauxAnnuel` percent a year over `nbMois`
// months. A rate of 0 repays the capital in equal parts. Nothing (nullopt)
// when the capital is 0, the number of months is below 1 or the arithmetic
// overflows.
std::optional<long double> MensualiteCredit(long double capital, double tauxAnnuel, int nbMois);
std::optional<TCreditResultat> CalculCredit(long double capital, double tauxAnnuel, int nbMois);

struct TAmortLigne {
    int Mois = 0;
    long double Capital = 0;
    long double Mensualite = 0;
    long double Interet = 0;
    long double InteretsCumules = 0;
    long double Amortissement = 0;
    long double CapitalRestant = 0;
};

// One row per month; empty when nothing can be computed.
QList<TAmortLigne> TableauAmortissement(int nbMois, double tauxAnnuel, long double capital);

// The six amounts of a row after the month, two decimals, no grouping, the
// locale's decimal mark.
QStringList AmortLigneTextes(const TAmortLigne& ligne, const QLocale& locale);
// What Ctrl+C puts on the clipboard for the given rows: one line per row,
// the month and the six amounts separated by tabs, lines joined by CR LF.
QString AmortCopieTexte(const QList<QStringList>& lignes);
