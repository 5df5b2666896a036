/*
 * Computes a constant monthly loan payment with the annuity formula, then derives the summary
 * figures and the month-by-month schedule from that one payment, and formats schedule rows for
 * display and copying. The summary and the schedule both start from MensualiteCredit, so an input
 * it refuses yields nullopt or an empty table.
 */
#include "unCredit.h"

#include "unSaisieLine.h"

#include <cmath>

std::optional<long double> MensualiteCredit(long double capital, double tauxAnnuel, int nbMois)
{
    if (capital == 0 || nbMois < 1 || !std::isfinite(double(capital)) || !std::isfinite(tauxAnnuel))
        return std::nullopt;
    // The yearly percentage becomes a monthly fraction: 6 % gives 6 / 1200 = 0.005.
    const long double t = static_cast<long double>(tauxAnnuel) / 1200.0L;
    long double m;
    if (t == 0) {
        m = capital / nbMois;
    } else {
        const long double p = std::pow(1.0L + t, static_cast<long double>(nbMois));
        if (p - 1.0L == 0)
            return std::nullopt;
        // With p = (1+t)^n: 1200 at 12 % over 12 months gives t = 0.01, p ≈ 1.1268, m ≈ 106.62.
        m = capital * t * p / (p - 1.0L);
    }
    if (!std::isfinite(m))
        return std::nullopt;
    return m;
}

std::optional<TCreditResultat> CalculCredit(long double capital, double tauxAnnuel, int nbMois)
{
    const auto m = MensualiteCredit(capital, tauxAnnuel, nbMois);
    if (!m)
        return std::nullopt;
    TCreditResultat r;
    r.Echeance = *m;
    r.Annualite = 12 * *m;
    r.Total = nbMois * *m;
    r.Cout = r.Total - capital;
    if (!std::isfinite(r.Total) || !std::isfinite(r.Cout))
        return std::nullopt;
    // A figure beyond the maximum amount, of either sign, only sets HorsLimite; the figures are
    // still returned.
    const long double most = MontantMax().ToDouble();
    for (long double v : {capital, r.Echeance, r.Annualite, r.Total, r.Cout})
        if (std::fabs(v) > most)
            r.HorsLimite = true;
    return r;
}

QList<TAmortLigne> TableauAmortissement(int nbMois, double tauxAnnuel, long double capital)
{
    QList<TAmortLigne> lignes;
    const auto m = MensualiteCredit(capital, tauxAnnuel, nbMois);
    if (!m)
        return lignes;
    const long double t = static_cast<long double>(tauxAnnuel) / 1200.0L;
    long double k = capital;
    long double cumul = 0;
    lignes.reserve(nbMois);
    // Interest is taken on the capital owed before the month and the rest of the payment repays
    // capital: 1200 at t = 0.01 gives 12 interest, 94.62 repaid, 1105.38 left.
    for (int i = 1; i <= nbMois; ++i) {
        TAmortLigne l;
        l.Mois = i;
        l.Capital = k;
        l.Mensualite = *m;
        l.Interet = k * t;
        cumul += l.Interet;
        l.InteretsCumules = cumul;
        l.Amortissement = *m - l.Interet;
        l.CapitalRestant = k - l.Amortissement;
        k = l.CapitalRestant;
        lignes.append(l);
    }
    return lignes;
}

static QString Deux(long double v, const QLocale& locale)
{
    // Rounded away from zero at the cent, and no "-0,00" for the last row's
    // remaining capital, which is zero up to the arithmetic's last digit.
    double cents = std::round(double(v) * 100.0);
    // Equality with zero also holds for -0.0; assigning 0 stores +0.0, which prints without a
    // sign.
    if (cents == 0)
        cents = 0;
    QString s = QString::number(cents / 100.0, 'f', 2);
    // QString::number always writes a dot; a French locale turns it into "1105,38".
    if (locale.decimalPoint() != QStringLiteral("."))
        s.replace(QLatin1Char('.'), locale.decimalPoint());
    return s;
}

QStringList AmortLigneTextes(const TAmortLigne& l, const QLocale& locale)
{
    return {Deux(l.Capital, locale),       Deux(l.Mensualite, locale),    Deux(l.Interet, locale),
            Deux(l.InteretsCumules, locale), Deux(l.Amortissement, locale), Deux(l.CapitalRestant, locale)};
}

QString AmortCopieTexte(const QList<QStringList>& lignes)
{
    // Whatever the decimal mark, the cells of a row go to the spreadsheet
    // separated by tabs.
    QStringList sortie;
    for (const QStringList& cellules : lignes)
        sortie.append(cellules.join(QLatin1Char('\t')));
    return sortie.join(QStringLiteral("\r\n"));
}
