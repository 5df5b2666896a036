/*
 * Converts settings values to and from INI text: colours through their string form, amounts and
 * balances with the locale's decimal mark, dates in the short locale format, and date-times as
 * fractional day counts.
 */
#include "unDefinitionIni.h"

#include "IniFile.h"

#include <QLocale>

TColor ReadColor(const TIniFile& ini, const QString& section, const QString& key, const QString& def)
{
    return StringToColor(ini.ReadString(section, key, def));
}

void WriteColor(TIniFile& ini, const QString& section, const QString& key, TColor value)
{
    ini.WriteString(section, key, ColorToString(value));
}

double ReadAmount(const TIniFile& ini, const QString& section, const QString& key, double def)
{
    return ini.ReadFloat(section, key, def);
}

void WriteAmount(TIniFile& ini, const QString& section, const QString& key, double value)
{
    ini.WriteFloat(section, key, value);
}

TMoney ReadMoney(const TIniFile& ini, const QString& section, const QString& key, TMoney def)
{
    const QString text = ini.ReadString(section, key, QString()).trimmed();
    TMoney m;
    // The balance text is parsed exactly first; the default is used only when the key cannot be
    // read as a number either.
    if (ParseMoney(text, QChar(), m))
        return m;
    // Older files may hold an exponent ("1e-05"): that one goes through a double.
    return TMoney::FromDouble(ini.ReadFloat(section, key, def.ToDouble()));
}

void WriteMoney(TIniFile& ini, const QString& section, const QString& key, TMoney value)
{
    QString text = MoneyPlainText(value);
    // Example: "12.50" becomes "12,50" under a locale whose decimal mark is a comma.
    text.replace(QLatin1Char('.'), QLocale().decimalPoint()); // as WriteFloat writes
    ini.WriteString(section, key, text);
}

QString DateToStr(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

QDate StrToDateDef(const QString& text, const QDate& def)
{
    const QString t = text.trimmed();
    // Falls back to day/month/four-digit year when the locale format does not match.
    QDate d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d.isValid() ? d : def;
}

QDate ReadDate(const TIniFile& ini, const QString& section, const QString& key, const QDate& def)
{
    // A missing key returns the default without parsing; a present but unreadable value also falls
    // back to it.
    if (!ini.ValueExists(section, key))
        return def;
    return StrToDateDef(ini.ReadString(section, key, QString()), def);
}

void WriteDate(TIniFile& ini, const QString& section, const QString& key, const QDate& value)
{
    ini.WriteString(section, key, DateToStr(value));
}

double DateTimeToFloat(const QDateTime& value)
{
    static const QDate origin(1899, 12, 30);
    const QTime t = value.time();
    // Example: noon of the day after the origin gives 1.5; days before the origin give negative
    // values.
    return double(origin.daysTo(value.date())) + double(t.msecsSinceStartOfDay()) / 86400000.0;
}
