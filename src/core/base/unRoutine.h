#pragma once
// Free routines shared by the whole program: clock, locale, months, amounts,
// tolerant number reading, passwords, program-relative paths, special folders
// and the log-on autostart entry.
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

// --- Months. ---
extern QStringList ListMois; // written once by InitRoutines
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
// Amounts are shown through TMoney only (unMoney.h): one rounding rule.

// --- Account passwords. ---
// Text stored for a password: a salted Argon2id hash ("" for the empty password).
QString EncodePassWord(const QString& clear);
// The clear password, when the stored text still holds it in the old
// scrambled form; a hash (or the no-password value "QZTR73915") gives "".
QString DecodePassWord(const QString& stored);
// True when the typed text is the password behind the stored text (a hash,
// or the old scrambled form of older accounts). Case-sensitive. The
// no-password value "QZTR73915" is compared as is, never hashed.
bool CheckPassWord(const QString& typed, const QString& stored);
bool IsPassWordHash(const QString& stored);
// Old reversible form: code + i at 1-based position i (read for older accounts).
QString ScramblePassWord(const QString& clear);
QString UnscramblePassWord(const QString& scrambled);

// --- Paths relative to the program folder ("~/Ressources/logo.bmp"). ---
QString MakeTildePath(const QString& base, const QString& path);
// Expands a leading "~" (also the older "~\Ressources\x.bmp"); true when the
// file exists at the resulting path.
bool ExpandTildePath(const QString& base, QString& path);
QString TildeFileIfExists(const QString& base, const QString& path);

// --- Special folders of the current user. ---
enum class TSpecialFolder {
    LocalAppData, // ~/.local/share (XDG_DATA_HOME)
    StartUp,      // ~/.config/autostart (XDG_CONFIG_HOME)
    Personal,     // documents
    Desktop
};
// The folder's path, without a trailing separator.
QString GetSpecialFolder(TSpecialFolder folder);

// --- Starting the program when the user logs on (XDG autostart entry). ---
// The autostart folder followed by '/'.
QString GetStartUpFolder();
// Path of the entry made for that program: folder + file name + ".desktop".
QString StartUpEntryPath(const QString& programPath);
bool AddStartUp(const QString& programPath);
// A missing entry is not an error.
bool RemoveStartUp(const QString& programPath);

// Runs before the program's main body: rate and month names.
void InitRoutines();
