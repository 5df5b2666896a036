#pragma once
// Reading and writing the numbers of the numeric edit controls: the kinds of
// value, the number reader with its error positions, the range checks and
// the float formats (general, exponent, fixed, number, currency).
#include <QLocale>
#include <QObject>
#include <QString>
#include <stdexcept>

namespace VeskControls {
Q_NAMESPACE

// Kind of value an edit accepts.
enum TEditTypes { etInteger, etFloat, etCurrency, etNumString, etString };
Q_ENUM_NS(TEditTypes)

// Layout of a formatted number.
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
Q_ENUM_NS(TFloatFormat)
} // namespace VeskControls

using VeskControls::TEditTypes;
using VeskControls::TFloatFormat;
using enum VeskControls::TEditTypes;
using enum VeskControls::TFloatFormat;

// Text rejected by a numeric edit: bad syntax or a number out of range.
class EMathEdit : public std::runtime_error {
public:
    enum Kind { Syntax, RealRange, IntegerRange };
    EMathEdit(Kind kind, const QString& message);
    Kind ErrorKind() const { return FKind; }
    QString Message() const { return FMessage; }

private:
    Kind FKind;
    QString FMessage;
};

QString MathEditSyntaxError(int position); // "Erreur de syntaxe à la position %d !"
QString MathEditRealRange();               // "Intervalle réel : ..."
QString MathEditIntegerRange();            // "Intervalle entier : ..."

struct TNumberRead {
    enum Status { Ok, Syntax, RealRange };
    Status status = Ok;
    double value = 0.0;
    int errorPos = 0; // first wrong character, counted from 1 (Syntax only)
};

// Reads one decimal number: optional leading spaces, sign, digits, ".",
// digits, exponent. "," counts as "."; a text ending with "+", "-", "E" or
// "e" reads as if a "0" followed (a number being typed). Narrow no-break
// spaces and no-break spaces between digits (the locale's thousands
// separator) are skipped. Numbers too small for a double read as 0.
TNumberRead ReadEditNumber(const QString& text);

// The value of a numeric edit's text (etInteger, etFloat, etCurrency), read
// as ReadEditNumber does; throws EMathEdit with the message the user sees
// for bad syntax, a number beyond a double, or beyond 32 bits for etInteger.
double MathEditValue(const QString& text, TEditTypes type);

// Value of a number for the integer side of an edit: true when it lies in
// the 32-bit range, with its truncated value and whether it has no fraction.
bool IntegerOfValue(double value, qint32& integer, bool& isInteger);

// Float to text in the locale: `precision` significant digits, then
// `digits` decimals for ffFixed/ffNumber/ffCurrency, minimum exponent digits
// for ffGeneral/ffExponent. Decimal halves round away from zero after the
// value is first taken to `precision` digits, so 1.005 gives 1,01.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const QLocale& locale = QLocale());

// The raw value an edit shows while it is being edited: general format,
// 15 significant digits, no thousands separator (1234,5).
QString RawValueText(double value, const QLocale& locale = QLocale());
