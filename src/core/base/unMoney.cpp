/*
 * Converts into and out of TMoney's ten-thousandth units. Doubles and rate conversions end in
 * FromScaled, which rounds half away from zero and clamps to ±MaxUnits; text goes through
 * ParseMoney, which builds the integer digit by digit without a double. Displays round through
 * Cents, while MoneyPlainText writes every stored digit. Overflow raises EMoneyOverflow for the
 * checked arithmetic of the class.
 */
#include "unMoney.h"

#include "unException.h"
#include "unRoutine.h"

#include <QLocale>
#include <cmath>
#include <algorithm>
#include <limits>

namespace {
// Half the qint64 range, so two clamped values of the same sign still add within 64 bits, and
// negating a clamped value cannot overflow.
constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max() / 2;

TMoney FromScaled(long double scaled)
{
    // Not a number becomes zero instead of reaching an integer conversion.
    if (std::isnan(scaled))
        return {};
    const long double r = std::round(scaled); // half away from zero
    if (r >= static_cast<long double>(MaxUnits))
        return TMoney::FromUnits(MaxUnits);
    if (r <= -static_cast<long double>(MaxUnits))
        return TMoney::FromUnits(-MaxUnits);
    return TMoney::FromUnits(static_cast<qint64>(r));
}
} // namespace

void TMoney::Overflow()
{
    throw EMoneyOverflow(QStringLiteral("Calcul de montant impossible : le résultat dépasse ce que le programme peut tenir."));
}

TMoney TMoney::FromDouble(double value)
{
    // Infinities clamp like any too-large value; NaN gives zero.
    if (!std::isfinite(value))
        return std::isnan(value) ? TMoney() : FromUnits(value > 0 ? MaxUnits : -MaxUnits);
    {
        // The common case, in plain doubles: far enough from a half.
        const double scaled = value * Scale;
        const double r = std::round(scaled);
        // The fast path applies when the result stays below 1e15 units and its fraction is more
        // than a millionth away from .5; for example 12.34 gives 123400 units at once.
        if (std::fabs(r) < 1e15 && std::fabs(std::fabs(scaled - r) - 0.5) > 1e-6)
            return FromUnits(static_cast<qint64>(r));
    }
    const long double scaled = static_cast<long double>(value) * Scale;
    // A double written with five decimals ending in 5 may sit just below or
    // above the half (1.00005 is 1.0000499999…): near a half the decision is
    // taken on its shortest decimal text, which is what was typed.
    const long double frac = std::fabs(scaled - std::trunc(scaled));
    // Near a half, and only below 1e14, the shortest decimal text decides: 1.00005 prints as
    // "1.00005", five decimals ending in 5, so the result is trunc(10000.5) + 1 = 10001 units
    // whichever side of the half the binary value sits; -1.00005 gives -10001.
    if (std::fabs(frac - 0.5L) < 1e-6L && std::fabs(value) < 1e14) {
        const QByteArray text = QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
        const qsizetype dot = text.indexOf('.');
        if (dot >= 0 && text.size() - dot - 1 == 5 && text.endsWith('5')) {
            const long double down = std::trunc(scaled);
            return FromScaled(value < 0 ? down - 1 : down + 1);
        }
    }
    // With more decimals, or too large for the text test, plain rounding of the long double
    // product decides.
    return FromScaled(scaled);
}

qint64 TMoney::Cents() const
{
    // Integer division truncates toward zero, so the remainder carries the sign of FUnits and ±50
    // moves one cent away from zero: 12350 units is 123 remainder 50, giving 124; -12350 gives
    // -124.
    const qint64 q = FUnits / 100;
    const qint64 r = FUnits % 100;
    if (r >= 50)
        return q + 1;
    if (r <= -50)
        return q - 1;
    return q;
}

// Multiplied in long double, then rounded and clamped by FromScaled: 10000 units at 6.55957 gives
// 65595.7, so 65596 units.
TMoney TMoney::ToLocal(double rate) const { return FromScaled(static_cast<long double>(FUnits) * rate); }

TMoney TMoney::FromLocal(double rate) const
{
    // Written as !(rate > 0), so a NaN rate also leaves the amount unchanged, as zero and negative
    // rates do.
    if (!(rate > 0))
        return *this;
    return FromScaled(static_cast<long double>(FUnits) / rate);
}

// Any text other than exactly "+" counts as a debit, the empty text included.
TMoney SignedMontant(const QString& rd, TMoney montant) { return rd == QLatin1String("+") ? montant : -montant; }

QString FormatFloat2(TMoney value)
{
    const QLocale locale;
    // Formats the rounded cents, so -40 units become 0 cents and show without a minus sign; the
    // sign is added after the absolute value is formatted.
    const qint64 cents = value.Cents();
    const qint64 a = cents < 0 ? -cents : cents;
    QString s = locale.toString(a / 100) + locale.decimalPoint()
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    if (cents < 0)
        s.prepend(locale.negativeSign());
    return s;
}

QString FormatMontant(bool euro, bool symbole, const QString& symboleLocal, double taux, TMoney value)
{
    if (euro)
        return symbole ? FormatFloat2(value) + QStringLiteral(" €") : FormatFloat2(value);
    // Converted with ToLocal first, so the display rounds to cents once, from the converted
    // ten-thousandths.
    const QString s = FormatFloat2(value.ToLocal(taux));
    return symbole ? s + QLatin1Char(' ') + symboleLocal : s;
}

QString FormatMontantSymbole(bool euro, const QString& symboleLocal, TMoney value)
{
    // Always shows a symbol and never applies a rate: the amount is shown as held.
    return FormatFloat2(value) + QLatin1Char(' ') + (euro ? QStringLiteral("€") : symboleLocal);
}

bool ParseMoney(QStringView text, QChar decimal, TMoney& value)
{
    // Pass 1: keep digits, marks and signs; spaces, currency and quotes go.
    char16_t buf[64];
    int len = 0;
    bool negative = false, sign = false, paren = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // "1.5E2" is a number in another notation, not 1,52 with "E" of "EUR".
        if ((c == u'E' || c == u'e') && i + 1 < text.size()
            && (text[i + 1].isDigit() || text[i + 1] == u'-' || text[i + 1] == u'+'))
            return false;
        if (c >= u'0' && c <= u'9') {
            if (len >= 48)
                return false;
            buf[len++] = c;
        } else if (c == u',' || c == u'.') {
            if (len >= 48)
                return false;
            buf[len++] = c;
        } else if (c == u'-' || c == u'\u2212') {
            // A second sign of either kind refuses the text; parentheses make it negative
            // regardless.
            if (sign)
                return false;
            sign = negative = true;
        } else if (c == u'+') {
            if (sign)
                return false;
            sign = true;
        } else if (c == u'(' || c == u')') {
            paren = true;
        } else if (c == u' ' || c == u'\u00A0' || c == u'\u202F' || c == u'\t' || c == u'\'' || c == u'"'
                   || c == u'\u20AC' || c == u'E' || c == u'U' || c == u'R' || c == u'=') {
            // "1 234,56 €", "12,00 EUR", "1'234.56", ="12,00"
        } else {
            return false;
        }
    }
    if (len == 0)
        return false;
    if (paren)
        negative = true;
    // The decimal mark.
    char16_t mark = 0;
    if (!decimal.isNull()) {
        mark = decimal.unicode();
    } else {
        int commas = 0, dots = 0, last = -1;
        for (int k = 0; k < len; ++k) {
            if (buf[k] == u',')
                ++commas;
            else if (buf[k] == u'.')
                ++dots;
            if (buf[k] == u',' || buf[k] == u'.')
                last = k;
        }
        // With no mark given, the last "," or "." is the decimal mark only if that character
        // occurs once: "1.234,56" uses ",", while "1,234,567" has none and every comma groups.
        if (last >= 0) {
            const char16_t m = buf[last];
            if ((m == u',' ? commas : dots) == 1)
                mark = m;
        }
    }
    qint64 units = 0;
    int intDigits = 0, fracDigits = 0;
    bool inFraction = false, roundUp = false, seenDigit = false;
    for (int k = 0; k < len; ++k) {
        const char16_t c = buf[k];
        // Marks other than the decimal one are skipped as group separators wherever they stand; a
        // second decimal mark refuses the text.
        if (c == u',' || c == u'.') {
            if (c == mark) {
                if (inFraction)
                    return false;
                inFraction = true;
            }
            continue; // a group separator
        }
        const int d = c - u'0';
        seenDigit = true;
        if (!inFraction) {
            // Leading zeros do not count, so "0012" has two integer digits; 14 significant digits
            // at most keep units, once shifted by four decimals, within qint64.
            if (intDigits > 0 || d != 0)
                ++intDigits;
            if (intDigits > 14)
                return false;
            units = units * 10 + d;
        } else if (fracDigits < 4) {
            units = units * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            roundUp = d >= 5; // half away from zero at the ten-thousandth
            ++fracDigits;
        }
    }
    if (!seenDigit)
        return false;
    // Pads the missing decimals: "12,5" has one, so 125 becomes 125000 units.
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        units *= 10;
    // Rounding the magnitude before the sign is applied makes halves of negative amounts round
    // away from zero too.
    if (roundUp)
        ++units;
    value = TMoney::FromUnits(negative ? -units : units);
    return true;
}

TMoney StrToMoneySafe(const QString& text)
{
    TMoney m;
    // Trimmed, with the decimal mark taken from the text; any parse failure gives zero.
    return ParseMoney(text.trimmed(), QChar(), m) ? m : TMoney();
}

QString MoneyPlainText(TMoney value)
{
    const qint64 u = value.Units();
    // The magnitude is taken in unsigned arithmetic, so the most negative qint64 does not
    // overflow.
    const quint64 a = u < 0 ? quint64(0) - quint64(u) : quint64(u);
    QString s = QString::number(a / TMoney::Scale);
    // Trailing zeros are dropped and a zero fraction writes no point: 12500 units give "1.25",
    // 20000 give "2".
    if (const quint64 frac = a % TMoney::Scale) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return u < 0 ? QLatin1Char('-') + s : s;
}

