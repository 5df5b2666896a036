#pragma once
// Free routines shared by the whole program: clock, locale, months, amounts,
// tolerant number reading.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// --- Clock: the only source of "now" and "today" in the program. ---
QDateTime Now();
QDate Today();
// Tests freeze the clock; an invalid value gives the real clock back.
void SetFixedNow(const QDateTime& now);

// --- Locale: French (France) for the whole process. ---
void SetupLocale();

// --- Conversion rate between the account's currency and the euro. ---
extern double TauxChange;
void SetTauxChange(double rate);
double GetTauxChange();

// --- Months. ---
extern QStringList ListMois;
QString NomMois(int mois);
QStringList CreateListMois();
int MoisPrecedent(int& mois);
int MoisSuivant(int& mois);
int EcartMois(int mois1, int annee1, int mois2, int annee2);
QDate EncodeDateSafe(int annee, int mois, int jour);
QString IntToStr2(int value);

// --- Numbers and amounts. ---
QString ColorToHex8(quint32 color);
QString FormatDecimales(const QString& text, int decimales);
double StrToFloatSafe(const QString& text);
// "#,##0.00" in the default locale.
QString FormatFloat2(double value);
QString FormatMontant(bool euro, bool symbole, const QString& symboleLocal, double value);
QString FormatMontantSymbole(bool euro, const QString& symboleLocal, double value);

// Runs before the program's main body: rate and month names.
void InitRoutines();
