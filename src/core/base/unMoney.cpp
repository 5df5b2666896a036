#include "unMoney.h"

#include "unException.h"
#include "unRoutine.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {
constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max() / 2;

TMoney FromScaled(long double scaled)
{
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
    if (!std::isfinite(value))
        return std::isnan(value) ? TMoney() : FromUnits(value > 0 ? MaxUnits : -MaxUnits);
    {
        // The common case, in plain doubles: far enough from a half.
        const double scaled = value * Scale;
        const double r = std::round(scaled);
        if (std::fabs(r) < 1e15 && std::fabs(std::fabs(scaled - r) - 0.5) > 1e-6)
            return FromUnits(static_cast<qint64>(r));
    }
    const long double scaled = static_cast<long double>(value) * Scale;
    // A double written with five decimals ending in 5 may sit just below or
    // above the half (1.00005 is 1.0000499999…): near a half the decision is
    // taken on its shortest decimal text, which is what was typed.
    const long double frac = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(frac - 0.5L) < 1e-6L && std::fabs(value) < 1e14) {
        const QByteArray text = QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
        const qsizetype dot = text.indexOf('.');
        if (dot >= 0 && text.size() - dot - 1 == 5 && text.endsWith('5')) {
            const long double down = std::trunc(scaled);
            return FromScaled(value < 0 ? down - 1 : down + 1);
        }
    }
    return FromScaled(scaled);
}

qint64 TMoney::Cents() const
{
    const qint64 q = FUnits / 100;
    const qint64 r = FUnits % 100;
    if (r >= 50)
        return q + 1;
    if (r <= -50)
        return q - 1;
    return q;
}

TMoney TMoney::ToLocal(double rate) const { return FromScaled(static_cast<long double>(FUnits) * rate); }

TMoney TMoney::FromLocal(double rate) const
{
    if (!(rate > 0))
        return *this;
    return FromScaled(static_cast<long double>(FUnits) / rate);
}

TMoney SignedMontant(const QString& rd, TMoney montant) { return rd == QLatin1String("+") ? montant : -montant; }

QString FormatFloat2(TMoney value)
{
    const QLocale locale;
    const qint64 cents = value.Cents();
    const qint64 a = cents < 0 ? -cents : cents;
    QString s = locale.toString(a / 100) + locale.decimalPoint()
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    if (cents < 0)
        s.prepend(locale.negativeSign());
    return s;
}

QString FormatMontant(bool euro, bool symbole, const QString& symboleLocal, TMoney value)
{
    if (euro)
        return symbole ? FormatFloat2(value) + QStringLiteral(" €") : FormatFloat2(value);
    const QString s = FormatFloat2(value.ToLocal(TauxChange));
    return symbole ? s + QLatin1Char(' ') + symboleLocal : s;
}

QString FormatMontantSymbole(bool euro, const QString& symboleLocal, TMoney value)
{
    return FormatFloat2(value) + QLatin1Char(' ') + (euro ? QStringLiteral("€") : symboleLocal);
}

TMoney StrToMoneySafe(const QString& text) { return TMoney::FromDouble(StrToFloatSafe(text)); }
