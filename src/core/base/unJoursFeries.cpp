#include "unJoursFeries.h"

#include <algorithm>

TDecalage DecalageFromInt(int value)
{
    switch (value) {
    case int(TDecalage::Precedent): return TDecalage::Precedent;
    case int(TDecalage::Suivant): return TDecalage::Suivant;
    default: return TDecalage::Aucun;
    }
}

QString DecalageText(TDecalage decalage)
{
    switch (decalage) {
    case TDecalage::Precedent: return QStringLiteral("Précédent");
    case TDecalage::Suivant: return QStringLiteral("Suivant");
    default: return QStringLiteral("Aucun");
    }
}

QDate Paques(int annee)
{
    // The anonymous Gregorian computus (Meeus, Jones, Butcher).
    const int a = annee % 19;
    const int b = annee / 100;
    const int c = annee % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(annee, month, day);
}

QList<QDate> JoursFeries(int annee, bool alsaceMoselle)
{
    const QDate paques = Paques(annee);
    QList<QDate> days{
        QDate(annee, 1, 1),   // Jour de l'an
        paques.addDays(1),    // Lundi de Pâques
        QDate(annee, 5, 1),   // Fête du travail
        QDate(annee, 5, 8),   // Victoire 1945
        paques.addDays(39),   // Ascension
        paques.addDays(50),   // Lundi de Pentecôte
        QDate(annee, 7, 14),  // Fête nationale
        QDate(annee, 8, 15),  // Assomption
        QDate(annee, 11, 1),  // Toussaint
        QDate(annee, 11, 11), // Armistice
        QDate(annee, 12, 25), // Noël
    };
    if (alsaceMoselle) {
        days << paques.addDays(-2)      // Vendredi saint
             << QDate(annee, 12, 26);   // Saint-Étienne
    }
    std::sort(days.begin(), days.end());
    // Ascension may fall on 1 or 8 May.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

bool EstFerie(const QDate& date, bool alsaceMoselle)
{
    if (!date.isValid())
        return false;
    const int m = date.month(), d = date.day();
    if ((m == 1 && d == 1) || (m == 5 && (d == 1 || d == 8)) || (m == 7 && d == 14) || (m == 8 && d == 15)
        || (m == 11 && (d == 1 || d == 11)) || (m == 12 && d == 25) || (alsaceMoselle && m == 12 && d == 26))
        return true;
    // The days that follow Easter lie between late March and mid-June.
    if (m < 3 || m > 6)
        return false;
    const qint64 offset = Paques(date.year()).daysTo(date);
    return offset == 1 || offset == 39 || offset == 50 || (alsaceMoselle && offset == -2);
}

bool EstJourOuvre(const QDate& date, bool alsaceMoselle)
{
    return date.isValid() && date.dayOfWeek() < 6 && !EstFerie(date, alsaceMoselle);
}

QDate DecaleDate(const QDate& date, TDecalage decalage, bool alsaceMoselle)
{
    if (!date.isValid() || decalage == TDecalage::Aucun)
        return date;
    const int step = decalage == TDecalage::Precedent ? -1 : 1;
    QDate d = date;
    // At most a weekend joined to a holiday or two: a few days.
    for (int i = 0; i < 10 && !EstJourOuvre(d, alsaceMoselle); ++i)
        d = d.addDays(step);
    return d;
}
