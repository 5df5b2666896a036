/*
 * Small helpers: a clock tests can freeze with SetFixedNow (an invalid QDateTime restores the live
 * one), the French default locale, month names and arithmetic, and tolerant number reading, where
 * StrToFloatSafe relies on FormatDecimales.
 */
#include "unRoutine.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
QDateTime gFixedNow;
}

QDateTime Now() { return gFixedNow.isValid() ? gFixedNow : QDateTime::currentDateTime(); }
QDate Today() { return Now().date(); }
void SetFixedNow(const QDateTime& now) { gFixedNow = now; }

void SetupLocale() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

// Filled only by InitRoutines; NomMois keeps its own list, so it works before that call.
QStringList ListMois;

QStringList CreateListMois()
{
    return {QStringLiteral("Janvier"), QStringLiteral("Février"), QStringLiteral("Mars"), QStringLiteral("Avril"),
            QStringLiteral("Mai"), QStringLiteral("Juin"), QStringLiteral("Juillet"), QStringLiteral("Août"),
            QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"),
            QStringLiteral("Décembre")};
}

QString NomMois(int mois)
{
    static const QStringList names = CreateListMois();
    return (mois >= 1 && mois <= 12) ? names.at(mois - 1) : QStringLiteral("??");
}

// Steps the month in place and returns the year change: -1 when January wraps to December,
// otherwise 0.
int MoisPrecedent(int& mois)
{
    if (mois == 1) {
        mois = 12;
        return -1;
    }
    --mois;
    return 0;
}

int MoisSuivant(int& mois)
{
    if (mois == 12) {
        mois = 1;
        return 1;
    }
    ++mois;
    return 0;
}

int EcartMois(int mois1, int annee1, int mois2, int annee2)
{
    // Positive when the first month is later: March 2025 against November 2024 gives 4.
    return (annee1 * 12 + mois1) - (annee2 * 12 + mois2);
}

QDate EncodeDateSafe(int annee, int mois, int jour)
{
    // The day is clamped to the month's length: day 31 of February 2024 gives 29 February.
    const int last = QDate(annee, mois, 1).daysInMonth();
    return QDate(annee, mois, qMin(jour, last));
}

QString IntToStr2(int value)
{
    QString s = QString::number(value);
    return s.size() == 1 ? QLatin1Char('0') + s : s;
}

QString ColorToHex8(quint32 color) { return QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper(); }

QString FormatDecimales(const QString& text, int decimales)
{
    const QLocale loc;
    QString s = text;
    // After group separators go, only ASCII digits, minus signs and points stay, commas becoming
    // points; every other character vanishes.
    s.remove(loc.groupSeparator());
    QString kept;
    kept.reserve(s.size());
    for (QChar c : s)
        if (c.isDigit() && c.unicode() < 128)
            kept += c;
        else if (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(','))
            kept += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    int d = 0;
    const int dot = kept.indexOf(QLatin1Char('.'));
    // Counts the digits after the first point; any later points are dropped as well.
    if (dot >= 0)
        for (int i = dot + 1; i < kept.size(); ++i)
            if (kept.at(i) != QLatin1Char('.'))
                ++d;
    kept.remove(QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    if (!number.match(kept).hasMatch())
        return QStringLiteral("0");
    // Extra decimals are cut, not rounded: "1,23456" with 2 decimals gives "1,23".
    if (d > decimales)
        kept.chop(d - decimales);
    else
        kept.append(QString(decimales - d, QLatin1Char('0')));
    if (decimales <= 0)
        return kept;
    QString intPart = kept.left(kept.size() - decimales);
    // A value below one gets its leading zero back: ".5" with 2 decimals gives "0,50".
    if (intPart.isEmpty() || intPart == QLatin1String("-"))
        intPart += QLatin1Char('0');
    return intPart + loc.decimalPoint() + kept.right(decimales);
}

double StrToFloatSafe(const QString& text)
{
    bool ok = false;
    // Normalised to six decimals in the locale's format before parsing, so unreadable text yields
    // 0.
    const double v = QLocale().toDouble(FormatDecimales(text, 6), &ok);
    return ok ? v : 0.0;
}

void InitRoutines()
{
    ListMois = CreateListMois();
}
