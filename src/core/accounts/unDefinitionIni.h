#pragma once
// Typed values of the settings files beyond what TIniFile reads itself:
// colours, amounts and dates in the user's formats.
#include "unColor.h"
#include "unMoney.h"

#include <QDate>
#include <QDateTime>

class TIniFile;

// A colour that is neither a name nor a number raises EConvertError.
TColor ReadColor(const TIniFile& ini, const QString& section, const QString& key, const QString& def);
void WriteColor(TIniFile& ini, const QString& section, const QString& key, TColor value);

// Written with the locale's decimal mark; read accepting "," or ".".
double ReadAmount(const TIniFile& ini, const QString& section, const QString& key, double def);
void WriteAmount(TIniFile& ini, const QString& section, const QString& key, double value);
// A balance, stored in the same text as a double amount.
TMoney ReadMoney(const TIniFile& ini, const QString& section, const QString& key, TMoney def = {});
void WriteMoney(TIniFile& ini, const QString& section, const QString& key, TMoney value);

// Short date format of the locale (dd/MM/yyyy); unreadable gives def.
QDate ReadDate(const TIniFile& ini, const QString& section, const QString& key, const QDate& def);
void WriteDate(TIniFile& ini, const QString& section, const QString& key, const QDate& value);

// Date text in the user's short date format and back (invalid when unreadable).
QString DateToStr(const QDate& date);
QDate StrToDateDef(const QString& text, const QDate& def);

// Days since 30 December 1899, time of day as the fraction.
double DateTimeToFloat(const QDateTime& value);
