/*
 * Reads a typed day-first date into a QDate, or gives the French message explaining why the text
 * is refused. The text is cut into digit groups at "/", ".", "-" or spaces, and a single group of
 * 4, 6 or 8 digits is split as day, month and year. A missing month or year comes from the
 * reference date, which is today when the reference is invalid. Two-digit years go through
 * FullYear before the month, year and day are checked.
 */
#include "unDateText.h"

#include <QStringList>

namespace {
TDateText Refused(const QString& message) { return {QDate(), message}; }

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-'); }

// Two-digit years count from 2000, unless that lands over fifty years
// after the reference: then they are of the 1900s.
int FullYear(int year, int digits, const QDate& reference)
{
    if (digits > 2)
        return year;
    const int y = 2000 + year;
    // With reference year 2026, "99" gives 2099, which is past 2076, hence 1999, while "30" stays
    // 2030.
    return y > reference.year() + 50 ? y - 100 : y;
}

const char* const MonthNames[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                  "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
} // namespace

// Accepts exactly the characters ReadDateText splits on or keeps, with digits limited to ASCII.
bool IsDateTextChar(QChar c) { return (c.isDigit() && c.unicode() < 128) || IsSeparator(c) || c == QLatin1Char(' '); }

TDateText ReadDateText(const QString& text, const QDate& reference)
{
    const QDate ref = reference.isValid() ? reference : QDate::currentDate();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Refused(QStringLiteral("Tapez une date, par exemple 5/11/2026."));
    QStringList parts;
    QString part;
    for (QChar c : t) {
        if (IsSeparator(c) || c == QLatin1Char(' ')) {
            parts << part;
            part.clear();
        } else if (c.isDigit() && c.unicode() < 128) {
            part += c;
        } else {
            return Refused(QStringLiteral("« %1 » n'est pas une date : tapez par exemple 5/11/2026.").arg(t));
        }
    }
    parts << part;
    // "5/11/" reads as "5/11".
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() == 1) {
        // Digits only: the day, day and month, or the whole date.
        const QString d = parts.first();
        switch (d.size()) {
        // One or two digits are the day alone; month and year then come from the reference.
        case 1:
        case 2:
            break;
        case 4:
            parts = {d.left(2), d.mid(2, 2)};
            break;
        case 6:
        case 8:
            parts = {d.left(2), d.mid(2, 2), d.mid(4)};
            break;
        default:
            return Refused(QStringLiteral("« %1 » n'est pas une date : tapez le jour et le mois sur deux chiffres "
                                          "chacun (0511, 05112026) ou séparés (5/11/2026).")
                               .arg(t));
        }
    }
    // Refuses empty groups from doubled or leading separators, such as "5//11", and more than
    // three groups. Also refuses a day or month longer than two digits and a year of other than 2
    // or 4 digits.
    if (parts.size() > 3 || parts.contains(QString()) || (parts.size() == 3 && parts[2].size() != 2 && parts[2].size() != 4)
        || parts[0].size() > 2 || (parts.size() > 1 && parts[1].size() > 2))
        return Refused(QStringLiteral("« %1 » n'est pas une date : tapez par exemple 5/11/2026.").arg(t));
    const int day = parts[0].toInt();
    const int month = parts.size() > 1 ? parts[1].toInt() : ref.month();
    const int year = parts.size() > 2 ? FullYear(parts[2].toInt(), int(parts[2].size()), ref) : ref.year();
    if (month < 1 || month > 12)
        return Refused(QStringLiteral("Le mois %1 n'existe pas.").arg(parts[1]));
    // Rejects four-digit years below 1900, such as "0500"; two-digit years always land between
    // 1900 and 2099.
    if (year < 1900 || year > 9999)
        return Refused(QStringLiteral("L'année %1 n'est pas acceptée.").arg(year));
    if (day < 1)
        return Refused(QStringLiteral("Le jour %1 n'existe pas.").arg(parts[0]));
    // daysInMonth follows leap years: 29/2/2025 is refused with 28 days, while 29/2/2024 is
    // accepted.
    const int last = QDate(year, month, 1).daysInMonth();
    if (day > last)
        return Refused(QStringLiteral("Le %1 %2 %3 n'existe pas : ce mois a %4 jours.")
                           .arg(day)
                           .arg(QString::fromUtf8(MonthNames[month - 1]))
                           .arg(year)
                           .arg(last));
    return {QDate(year, month, day), QString()};
}
