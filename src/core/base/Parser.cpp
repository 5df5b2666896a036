/*
 * Reads the text of numeric edits into doubles and writes doubles back as text in a locale.
 * ReadEditNumber scans the text by hand and builds an ASCII copy for std::from_chars. It reports a
 * status with a 1-based error position. MathEditValue turns a bad status into an EMathEdit
 * carrying the user's message, and adds the 32-bit check for etInteger. On the way out,
 * FloatToStrF first rounds the value to its significant digits through ToDecimal, then lays those
 * digits out with GeneralText, FixedText and ExponentText, so every format starts from the same
 * rounded decimal digits.
 */
#include "Parser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// Keeps the message twice: converted to a std::string for what(), and as the QString that
// Message() returns.
EMathEdit::EMathEdit(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), FKind(kind), FMessage(message)
{
}

QString MathEditSyntaxError(int position)
{
    return QStringLiteral("Erreur de syntaxe à la position %1 !").arg(position);
}

QString MathEditRealRange() { return QStringLiteral("Intervalle réel : 5.0e-324 <-> 1.7e+308"); }

QString MathEditIntegerRange() { return QStringLiteral("Intervalle entier : [-2147483648 <-> 2147483647]"); }

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsGroupSeparator(QChar c) { return c == QChar(0x202F) || c == QChar(0x00A0); }

} // namespace

TNumberRead ReadEditNumber(const QString& input)
{
    TNumberRead r;
    QString text = input;
    // The comma is replaced in the whole text before scanning, so a comma after a point acts as a
    // second point: "1.2,3" stops at index 3 and fails at position 4.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!text.isEmpty()) {
        // The padding keeps a half-typed number readable: "1e" reads as "1e0" and "-" as "-0",
        // with no syntax error.
        const QChar last = text.back();
        if (last == QLatin1Char('+') || last == QLatin1Char('-') || last == QLatin1Char('E') || last == QLatin1Char('e'))
            text += QLatin1Char('0');
    }

    std::string ascii; // the number as from_chars reads it
    // Counts every mantissa digit, zeros included; only the count of zero against nonzero matters
    // below.
    int mantissaDigits = 0;
    int intDigits = 0;        // significant digits before the point
    int leadingFracZeros = 0; // zeros after the point before the first significant digit
    bool seenSignificant = false;
    bool seenPoint = false;
    // The typed exponent, used only to judge the range when from_chars reports a result out of
    // range.
    long long exponent = 0;

    const int n = int(text.size());
    int i = 0;
    // Reports the index where the scan stopped as a 1-based position: in "12a" the scan stops at
    // index 2, so the message names position 3.
    auto fail = [&](int at) {
        r.status = TNumberRead::Syntax;
        r.errorPos = at + 1;
        return r;
    };
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        if (text.at(i) == QLatin1Char('-'))
            ascii += '-';
        ++i;
    }
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (IsDigit(c)) {
            ++mantissaDigits;
            ascii += char(c.unicode());
            if (c != QLatin1Char('0'))
                seenSignificant = true;
            // Leading zeros count neither way until a nonzero digit appears: for "00.0045"
            // intDigits stays 0 and leadingFracZeros ends at 2.
            if (!seenPoint && seenSignificant)
                ++intDigits;
            else if (seenPoint && !seenSignificant)
                ++leadingFracZeros;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            ascii += '.';
        } else if (IsGroupSeparator(c) && !seenPoint && mantissaDigits > 0 && i + 1 < n && IsDigit(text.at(i + 1))) {
            continue;
        } else {
            break;
        }
    }
    // Text with neither a digit nor a point, such as "abc" or "e5", fails at the character where
    // the scan stopped.
    if (mantissaDigits == 0 && !seenPoint)
        return fail(i);
    if (mantissaDigits == 0)
        ascii += '0'; // a lone decimal mark: a number being typed
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        bool negative = false;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
            negative = text.at(i) == QLatin1Char('-');
            ascii += char(text.at(i).unicode());
            ++i;
        }
        int expDigits = 0;
        for (; i < n && IsDigit(text.at(i)); ++i) {
            ++expDigits;
            ascii += char(text.at(i).unicode());
            // The cap keeps the running exponent from overflowing on long digit strings, while the
            // digits still go into ascii unchanged.
            if (exponent < 100000000)
                exponent = exponent * 10 + (text.at(i).unicode() - '0');
        }
        if (expDigits == 0)
            return fail(i);
        if (negative)
            exponent = -exponent;
    }
    // Anything left after the exponent, or after a mantissa that stopped on another character, is
    // a syntax error at that character.
    if (i < n)
        return fail(i);

    double value = 0.0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small: decide from the decimal magnitude.
        const long long magnitude = seenSignificant ? (intDigits > 0 ? intDigits - 1 : -leadingFracZeros - 1) + exponent : -1;
        if (magnitude >= 0) {
            r.status = TNumberRead::RealRange;
            return r;
        }
        value = 0.0;
    } else if (res.ec != std::errc() || std::isinf(value)) {
        r.status = TNumberRead::RealRange;
        return r;
    }
    r.value = value == 0.0 ? 0.0 : value; // no negative zero
    return r;
}

bool IntegerOfValue(double value, qint32& integer, bool& isInteger)
{
    // Written as a negated range test so that NaN, which fails every comparison, is out of range
    // too.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        return false;
    // Truncation goes towards zero: 3.7 gives 3 and -3.7 gives -3, both with isInteger false.
    const double t = std::trunc(value);
    integer = qint32(t);
    isInteger = t == value;
    return true;
}

double MathEditValue(const QString& text, TEditTypes type)
{
    const TNumberRead r = ReadEditNumber(text);
    if (r.status == TNumberRead::Syntax)
        throw EMathEdit(EMathEdit::Syntax, MathEditSyntaxError(r.errorPos));
    if (r.status == TNumberRead::RealRange)
        throw EMathEdit(EMathEdit::RealRange, MathEditRealRange());
    qint32 integer = 0;
    bool isInteger = true;
    // Only etInteger checks the 32-bit range; the truncated integer is discarded and the double
    // comes back with its fraction.
    if (type == etInteger && !IntegerOfValue(r.value, integer, isInteger))
        throw EMathEdit(EMathEdit::IntegerRange, MathEditIntegerRange());
    return r.value;
}

namespace {

// Significant digits of a value rounded to `precision` digits; the first
// digit stands at 10^exponent. Trailing zeros kept.
struct TDecimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

TDecimal ToDecimal(double value, int precision)
{
    TDecimal d;
    char buf[64];
    // Scientific form with precision-1 fraction digits gives precision significant digits. 1234.5
    // at precision 3 becomes "1.23e+03", read below as digits "123" and exponent 3.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
    const std::string s(buf, res.ptr);
    size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < s.size() && s[i] != 'e'; ++i)
        if (s[i] != '.')
            d.digits += s[i];
    // stoi accepts the signed exponent text, such as "+03" or "-05".
    d.exponent = std::stoi(s.substr(i + 1));
    return d;
}

QString Grouped(const QString& intPart, const QLocale& locale)
{
    const QString sep = locale.groupSeparator();
    QString out;
    const int n = int(intPart.size());
    for (int k = 0; k < n; ++k) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234567" becomes 1, 234, 567 joined by the locale's separator.
        if (k > 0 && (n - k) % 3 == 0)
            out += sep;
        out += intPart.at(k);
    }
    return out;
}

// Fixed notation with exactly `decimals` decimals, rounded half away from zero.
QString FixedText(const TDecimal& d, int decimals, bool group, const QLocale& locale)
{
    std::string dig = d.digits;
    int point = d.exponent + 1; // digits before the decimal point
    // Values below 1 get zeros in front so the point falls after the first digit: digits "123"
    // with exponent -2 (0.0123) become "00123" with one digit before the point.
    if (point <= 0) {
        dig.insert(0, size_t(1 - point), '0');
        point = 1;
    }
    if (int(dig.size()) < point)
        dig.append(size_t(point - int(dig.size())), '0');
    const int keep = point + decimals;
    if (int(dig.size()) > keep) {
        // Rounds half up on the first dropped digit, and a carry through nines can add a digit.
        // "9996" with point 1 and 2 decimals keeps "999", carries to "000", gains a leading 1 and
        // gives 10.00.
        const bool up = dig[size_t(keep)] >= '5';
        dig.resize(size_t(keep));
        if (up) {
            int k = keep - 1;
            while (k >= 0 && dig[size_t(k)] == '9')
                dig[size_t(k--)] = '0';
            if (k >= 0) {
                ++dig[size_t(k)];
            } else {
                dig.insert(0, 1, '1');
                ++point;
            }
        }
    } else {
        dig.append(size_t(keep - int(dig.size())), '0');
    }
    QString intPart = QString::fromLatin1(dig.data(), point);
    while (intPart.size() > 1 && intPart.front() == QLatin1Char('0'))
        intPart.remove(0, 1);
    const QString frac = QString::fromLatin1(dig.data() + point, decimals);
    // The sign is dropped when every kept digit is zero, so -0.001 with 2 decimals gives 0.00.
    const bool zero = dig.find_first_not_of('0') == std::string::npos;
    QString out = (d.negative && !zero) ? locale.negativeSign() : QString();
    out += group ? Grouped(intPart, locale) : intPart;
    if (decimals > 0)
        out += locale.decimalPoint() + frac;
    return out;
}

QString ExponentText(int exponent, bool forceSign, int minDigits)
{
    QString e = QString::number(std::abs(exponent));
    // Exponent digits are padded to minDigits: 5 with minDigits 2 and forceSign gives "E+05"; a
    // negative exponent always shows its minus.
    if (e.size() < minDigits)
        e.prepend(QString(minDigits - e.size(), QLatin1Char('0')));
    if (exponent < 0)
        return QLatin1String("E-") + e;
    return (forceSign ? QLatin1String("E+") : QLatin1String("E")) + e;
}

QString GeneralText(const TDecimal& d0, int precision, int digits, const QLocale& locale)
{
    TDecimal d = d0;
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits == "0")
        return QStringLiteral("0");
    const QString sign = d.negative ? locale.negativeSign() : QString();
    // Fixed layout from 10^-5 up to below 10^precision. The decimals cover the trimmed digits left
    // after the integer part, so digits "12345" with exponent 3 give 1234.5. FixedText adds the
    // sign itself; other values go scientific without a forced exponent sign.
    if (d.exponent < precision && d.exponent >= -5) {
        const int decimals = std::max(0, int(d.digits.size()) - (d.exponent + 1));
        return FixedText(d, decimals, false, locale);
    }
    QString mantissa = QString(QLatin1Char(d.digits[0]));
    if (d.digits.size() > 1)
        mantissa += locale.decimalPoint() + QString::fromLatin1(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
    return sign + mantissa + ExponentText(d.exponent, false, std::clamp(digits, 0, 4));
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const QLocale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = std::clamp(precision, 1, 17);
    // Turns a negative zero into plain zero, so to_chars prints no minus sign for it.
    if (value == 0.0)
        value = 0.0;
    const TDecimal d = ToDecimal(value, precision);
    switch (format) {
    case ffGeneral:
        return GeneralText(d, precision, digits, locale);
    case ffExponent: {
        // Unlike the general layout, the exponent form keeps trailing zeros and so always shows
        // precision digits.
        QString mantissa = QString(QLatin1Char(d.digits[0]));
        if (d.digits.size() > 1)
            mantissa += locale.decimalPoint() + QString::fromLatin1(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
        const int exp = value == 0.0 ? 0 : d.exponent;
        return (d.negative ? locale.negativeSign() : QString()) + mantissa + ExponentText(exp, true, std::clamp(digits, 0, 4));
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        // A value with more integer digits than precision cannot be shown in fixed layout and
        // falls back to the general form.
        if (d.exponent >= precision)
            return GeneralText(d, precision, 0, locale);
        digits = std::clamp(digits, 0, 18);
        // Group separators apply to ffNumber and ffCurrency, not to ffFixed.
        QString text = FixedText(d, digits, format != ffFixed, locale);
        if (format == ffCurrency) {
            QString symbol = locale.currencySymbol();
            // The locale's own placing: before the number or after a space.
            const QString sample = locale.toCurrencyString(1.0, symbol);
            text = sample.startsWith(symbol) ? symbol + text : text + QChar(0x00A0) + symbol;
        }
        return text;
    }
    }
    // Reached only for a format value outside the listed cases.
    return QString();
}

// The general layout goes through FixedText with grouping off, so this text never has thousands
// separators.
QString RawValueText(double value, const QLocale& locale) { return FloatToStrF(value, ffGeneral, 15, 0, locale); }
