#pragma once
// TMoney: an amount held exactly, in ten-thousandths of a unit in a 64-bit
// integer (the precision a converted amount needs). Sums and comparisons are
// exact; the rounding rules live here and nowhere else:
// - from a double (a table field, a typed value): half away from zero to the
//   ten-thousandth;
// - to the cent (what "#,##0.00" shows, what the program compares when it
//   compares displayed amounts): half away from zero;
// - into the account's currency: the amount times the rate, rounded to the
//   ten-thousandth.
// Base layer: includes nothing of the tables, the store or the windows.
#include <QString>
#include <QtGlobal>
#include <compare>

// Francs for one euro: the default rate of an account in francs.
inline constexpr double CTauxFranc = 6.55957;

class TMoney {
public:
    static constexpr qint64 Scale = 10000; // units in one euro (or franc)

    constexpr TMoney() = default;
    static constexpr TMoney FromUnits(qint64 units)
    {
        TMoney m;
        m.FUnits = units;
        return m;
    }
    static constexpr TMoney FromCents(qint64 cents)
    {
        qint64 units = 0;
        if (__builtin_mul_overflow(cents, qint64(100), &units))
            Overflow();
        return FromUnits(units);
    }
    // Half away from zero to the ten-thousandth; not a number gives 0, a
    // value beyond about 9e14 is held at the largest amount.
    static TMoney FromDouble(double value);

    constexpr qint64 Units() const { return FUnits; }
    double ToDouble() const { return double(FUnits) / double(Scale); }
    // Half away from zero to the cent.
    qint64 Cents() const;
    TMoney RoundedToCents() const { return FromCents(Cents()); }
    // Same amount once both are shown with two decimals.
    bool SameCents(TMoney other) const { return Cents() == other.Cents(); }

    // Into the account's currency: times `rate`, rounded to the ten-thousandth.
    TMoney ToLocal(double rate) const;
    // Back into euros: divided by `rate` (0 or less gives the amount unchanged).
    TMoney FromLocal(double rate) const;

    constexpr bool IsZero() const { return FUnits == 0; }
    constexpr bool IsNegative() const { return FUnits < 0; }
    constexpr TMoney Abs() const { return FUnits < 0 ? -*this : *this; }

    // Sums never wrap: a result beyond what 64 bits hold raises
    // EMoneyOverflow (an EVeskError), reported like any error of the rules.
    constexpr TMoney operator-() const
    {
        qint64 units = 0;
        if (__builtin_sub_overflow(qint64(0), FUnits, &units))
            Overflow();
        return FromUnits(units);
    }
    constexpr TMoney& operator+=(TMoney o)
    {
        qint64 units = 0;
        if (__builtin_add_overflow(FUnits, o.FUnits, &units))
            Overflow();
        FUnits = units;
        return *this;
    }
    constexpr TMoney& operator-=(TMoney o)
    {
        qint64 units = 0;
        if (__builtin_sub_overflow(FUnits, o.FUnits, &units))
            Overflow();
        FUnits = units;
        return *this;
    }
    friend constexpr TMoney operator+(TMoney a, TMoney b) { return a += b; }
    friend constexpr TMoney operator-(TMoney a, TMoney b) { return a -= b; }
    friend constexpr bool operator==(TMoney, TMoney) = default;
    friend constexpr auto operator<=>(TMoney, TMoney) = default;

private:
    [[noreturn]] static void Overflow();
    qint64 FUnits = 0;
};

// Signed amount of an operation: +montant for "+" (credit), -montant otherwise.
TMoney SignedMontant(const QString& rd, TMoney montant);

// "#,##0.00" in the default locale, exact (no "-0,00").
QString FormatFloat2(TMoney value);
// The amount as the program shows it: in euros, or converted at the
// account's rate `taux` into its currency (taux is unused for euros).
QString FormatMontant(bool euro, bool symbole, const QString& symboleLocal, double taux, TMoney value);
QString FormatMontantSymbole(bool euro, const QString& symboleLocal, TMoney value);
// An amount as people and banks write it: spaces (also no-break and narrow
// ones) and "€"/"EUR" ignored, a sign before or after, "+" allowed.
// `decimal` is "," or "." (the other one then groups thousands) or a null
// QChar to decide from the text (the last of "," and "." is the decimal mark
// unless it occurs twice). False for an empty or unreadable text. Exact:
// digits go into ten-thousandths, never through a double.
bool ParseMoney(QStringView text, QChar decimal, TMoney& value);
// Tolerant reading (unreadable text is 0).
TMoney StrToMoneySafe(const QString& text);
// "-1234.5": "." and no grouping, as settings and plain files store amounts.
QString MoneyPlainText(TMoney value);

// Readable values in test failures.
inline QString MoneyText(TMoney m)
{
    const qint64 a = m.Units() < 0 ? -m.Units() : m.Units();
    return QStringLiteral("%1%2.%3")
        .arg(m.Units() < 0 ? QStringLiteral("-") : QString())
        .arg(a / TMoney::Scale)
        .arg(a % TMoney::Scale, 4, 10, QLatin1Char('0'));
}
