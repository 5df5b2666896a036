#pragma once
// Global settings of the program (Vesk.ini in DirAppli): data version,
// start-up behaviour, update check and proxy, colours and fonts of the
// operation grid rows, and the counters of the account list.
#include "unGlobals.h"
#include "unColor.h"

#include <QFont>
#include <QString>

class TIniFile;

// The running program's version (About box, update check) and web site.
inline const QString VeskVersion = QStringLiteral("5.0");
inline const QString VeskVersionDate = QStringLiteral("Janvier 2011");
inline const QString VeskWebSite = QStringLiteral("https://vesk.example.org/");

// Text font of a kind of row, stored key by key in Vesk.ini. The face
// name is kept as stored ("MS Sans Serif"); ToQFont() falls back on the
// platform's default face when that one is absent.
struct TFont {
    TColor Color = clWindowText;
    QString Name = QStringLiteral("MS Sans Serif");
    int Size = 8; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    QFont ToQFont() const;
    QColor ToQColor() const { return ColorToQColor(Color); }
    bool operator==(const TFont&) const = default;
};

class TVesk {
public:
    TVesk(); // every field at its default (a first start)

    // Reads DirAppli + "Vesk.ini"; a missing file or key gives the default,
    // an unreadable colour raises EConvertError.
    void LoadFromFile();
    void LoadFromIni(const TIniFile& ini);
    // Writes every key into DirAppli + "Vesk.ini", leaving other keys (the
    // account list) as they are; a write failure raises EVeskError.
    void SaveToFile();
    void SaveToIni(TIniFile& ini) const;

    // The user folder Vesk.ini is in (the program's unless set).
    void SetFolder(const QString& dirAppli) { FDirAppli = dirAppli; }
    QString FileName() const; // that folder + "Vesk.ini"

    QString FVersion = QStringLiteral("5.0");
    int FNbCompte = 0;
    int FIdCompte = -1;
    int FCpCompte = 0; // highest account number handed out
    bool FTrayIcon = true;
    bool FAutoRun = false;
    bool FAutoOpen = true;
    bool FMinimize = false;
    bool FNavigateur = false;
    bool FCheckVersion = false;
    QString FProxyPort = QStringLiteral("80");
    QString FProxyName;
    // The program's web site asked by the update check (tests point it at
    // a local server).
    QString FUpdateServer = VeskWebSite;

    // Row backgrounds by status letter, and of income rows.
    TColor LigneP;
    TColor LigneC;
    TColor LigneM;
    TColor LigneD;
    TColor LigneU;
    TColor LigneRecette;
    TColor LigneX;

    TFont FontP;
    TFont FontC;
    TFont FontM;
    TFont FontD;
    TFont FontU;
    TFont FontRecette; // bold by default
    TFont FontX;

private:
    QString FDirAppli = ::DirAppli;
};

// Version of the data format written by this program.
inline const QString VeskDataVersion = QStringLiteral("5.0");
