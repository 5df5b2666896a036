/*
 * Reads and writes the program's global settings, held in TVesk, through one ini file. Section
 * "Vesk" holds the start-up flags, proxy, update server, row colours and fonts, and section "Data"
 * holds the account-list counters. LoadFromFile builds a TIniFile on FileName() and hands it to
 * LoadFromIni. SaveToFile fills one through SaveToIni and commits it with UpdateFile. The colour
 * default constants below feed both the constructor and the reads, so a missing key gives the same
 * value as a first start. Each font is stored as seven keys under its own prefix.
 */
#include "unDefinitionVesk.h"

#include "IniFile.h"
#include "unDefinitionIni.h"
#include "unException.h"
#include "unGlobals.h"

namespace {

const QString kSecVesk = QStringLiteral("Vesk");
const QString kSecData = QStringLiteral("Data");

const QString kDefLigneP = QStringLiteral("$00D9D9D9");
const QString kDefLigneC = QStringLiteral("clWhite");
const QString kDefLigneM = QStringLiteral("$00FFFFB0");
const QString kDefLigneD = QStringLiteral("$007DFFFF");
const QString kDefLigneU = QStringLiteral("$0080FF80");
const QString kDefLigneRecette = QStringLiteral("clWhite");
const QString kDefLigneX = QStringLiteral("$007171FF");

// Only Bold differs from TFont's member defaults, so FontRecette can start bold while every other
// font starts plain.
TFont DefaultFont(bool bold)
{
    TFont f;
    f.Bold = bold;
    return f;
}

// Reads the keys prefix + "_Color", "_Name", "_Size" and so on, e.g. "FontP_Size" for prefix
// "FontP". A missing key gives the same value as TFont's member initializers, except Bold, which
// takes defBold so that FontRecette stays bold when its keys are absent.
void ReadFont(const TIniFile& ini, const QString& prefix, TFont& font, bool defBold)
{
    font.Color = ReadColor(ini, kSecVesk, prefix + QStringLiteral("_Color"), QStringLiteral("clWindowText"));
    font.Name = ini.ReadString(kSecVesk, prefix + QStringLiteral("_Name"), QStringLiteral("MS Sans Serif"));
    font.Size = ini.ReadInteger(kSecVesk, prefix + QStringLiteral("_Size"), 8);
    font.Bold = ini.ReadBool(kSecVesk, prefix + QStringLiteral("_Bold"), defBold);
    font.Italic = ini.ReadBool(kSecVesk, prefix + QStringLiteral("_Italic"), false);
    font.Underline = ini.ReadBool(kSecVesk, prefix + QStringLiteral("_Underline"), false);
    font.StrikeOut = ini.ReadBool(kSecVesk, prefix + QStringLiteral("_StrikeOut"), false);
}

// Writes exactly the seven keys ReadFont reads, so any new attribute must be added to both.
void WriteFont(TIniFile& ini, const QString& prefix, const TFont& font)
{
    WriteColor(ini, kSecVesk, prefix + QStringLiteral("_Color"), font.Color);
    ini.WriteString(kSecVesk, prefix + QStringLiteral("_Name"), font.Name);
    ini.WriteInteger(kSecVesk, prefix + QStringLiteral("_Size"), font.Size);
    ini.WriteBool(kSecVesk, prefix + QStringLiteral("_Bold"), font.Bold);
    ini.WriteBool(kSecVesk, prefix + QStringLiteral("_Italic"), font.Italic);
    ini.WriteBool(kSecVesk, prefix + QStringLiteral("_Underline"), font.Underline);
    ini.WriteBool(kSecVesk, prefix + QStringLiteral("_StrikeOut"), font.StrikeOut);
}

} // namespace

// A face missing on this machine is resolved by QFont itself.
QFont TFont::ToQFont() const
{
    QFont f(Name);
    // A zero or negative Size, e.g. from a damaged key, becomes 8 points rather than being passed
    // on as a non-positive size.
    f.setPointSize(Size > 0 ? Size : 8);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(StrikeOut);
    return f;
}

// The colours are converted from the same string constants LoadFromIni uses as defaults, so a
// fresh object and one read from an empty file match.
TVesk::TVesk()
    : LigneP(StringToColor(kDefLigneP)), LigneC(StringToColor(kDefLigneC)), LigneM(StringToColor(kDefLigneM)),
      LigneD(StringToColor(kDefLigneD)), LigneU(StringToColor(kDefLigneU)),
      LigneRecette(StringToColor(kDefLigneRecette)), LigneX(StringToColor(kDefLigneX)), FontP(DefaultFont(false)),
      FontC(DefaultFont(false)), FontM(DefaultFont(false)), FontD(DefaultFont(false)), FontU(DefaultFont(false)),
      FontRecette(DefaultFont(true)), FontX(DefaultFont(false))
{
}

// FDirAppli is joined directly, so it must end with a path separator.
QString TVesk::FileName() const { return FDirAppli + QStringLiteral("Vesk.ini"); }

void TVesk::LoadFromFile() { LoadFromIni(TIniFile(FileName())); }

void TVesk::LoadFromIni(const TIniFile& ini)
{
    // A file without "Version" counts as data in the current format.
    FVersion = ini.ReadString(kSecVesk, QStringLiteral("Version"), VeskDataVersion);
    FTrayIcon = ini.ReadBool(kSecVesk, QStringLiteral("TrayIcon"), true);
    FAutoRun = ini.ReadBool(kSecVesk, QStringLiteral("AutoRun"), false);
    FAutoOpen = ini.ReadBool(kSecVesk, QStringLiteral("AutoOpen"), true);
    FMinimize = ini.ReadBool(kSecVesk, QStringLiteral("Minimize"), false);
    FNavigateur = ini.ReadBool(kSecVesk, QStringLiteral("Navigateur"), false);
    FCheckVersion = ini.ReadBool(kSecVesk, QStringLiteral("CheckVersion"), false);
    FProxyName = ini.ReadString(kSecVesk, QStringLiteral("ProxyName"), QString());
    FProxyPort = ini.ReadString(kSecVesk, QStringLiteral("ProxyPort"), QStringLiteral("80"));
    // A blank value falls back to the site as well, so after loading FUpdateServer is never empty.
    FUpdateServer = ini.ReadString(kSecVesk, QStringLiteral("UpdateServer"), VeskWebSite);
    if (FUpdateServer.trimmed().isEmpty())
        FUpdateServer = VeskWebSite;

    // The defaults 0, -1 and 0 describe a first start with no account and none current.
    FNbCompte = ini.ReadInteger(kSecData, QStringLiteral("NbCompte"), 0);
    FIdCompte = ini.ReadInteger(kSecData, QStringLiteral("IdCompte"), -1);
    FCpCompte = ini.ReadInteger(kSecData, QStringLiteral("CpCompte"), 0);

    LigneP = ReadColor(ini, kSecVesk, QStringLiteral("LigneP"), kDefLigneP);
    LigneC = ReadColor(ini, kSecVesk, QStringLiteral("LigneC"), kDefLigneC);
    LigneM = ReadColor(ini, kSecVesk, QStringLiteral("LigneM"), kDefLigneM);
    LigneD = ReadColor(ini, kSecVesk, QStringLiteral("LigneD"), kDefLigneD);
    LigneU = ReadColor(ini, kSecVesk, QStringLiteral("LigneU"), kDefLigneU);
    LigneRecette = ReadColor(ini, kSecVesk, QStringLiteral("LigneRecette"), kDefLigneRecette);
    LigneX = ReadColor(ini, kSecVesk, QStringLiteral("LigneX"), kDefLigneX);

    ReadFont(ini, QStringLiteral("FontP"), FontP, false);
    ReadFont(ini, QStringLiteral("FontC"), FontC, false);
    ReadFont(ini, QStringLiteral("FontM"), FontM, false);
    ReadFont(ini, QStringLiteral("FontD"), FontD, false);
    ReadFont(ini, QStringLiteral("FontU"), FontU, false);
    ReadFont(ini, QStringLiteral("FontRecette"), FontRecette, true);
    ReadFont(ini, QStringLiteral("FontX"), FontX, false);
}

// The TIniFile starts from the existing file, so keys this class does not write, such as the
// account list in [Data], survive. The error text from UpdateFile becomes the EVeskError message.
void TVesk::SaveToFile()
{
    TIniFile ini(FileName());
    SaveToIni(ini);
    QString error;
    if (!ini.UpdateFile(&error))
        throw EVeskError(error);
}

// The counters are written first. "Program" is written on every save but never read back by
// LoadFromIni.
void TVesk::SaveToIni(TIniFile& ini) const
{
    ini.WriteInteger(kSecData, QStringLiteral("NbCompte"), FNbCompte);
    ini.WriteInteger(kSecData, QStringLiteral("IdCompte"), FIdCompte);
    ini.WriteInteger(kSecData, QStringLiteral("CpCompte"), FCpCompte);

    ini.WriteString(kSecVesk, QStringLiteral("Program"), QStringLiteral("Vesk"));
    ini.WriteString(kSecVesk, QStringLiteral("Version"), FVersion);
    ini.WriteBool(kSecVesk, QStringLiteral("TrayIcon"), FTrayIcon);
    ini.WriteBool(kSecVesk, QStringLiteral("AutoRun"), FAutoRun);
    ini.WriteBool(kSecVesk, QStringLiteral("AutoOpen"), FAutoOpen);
    ini.WriteBool(kSecVesk, QStringLiteral("Minimize"), FMinimize);
    ini.WriteBool(kSecVesk, QStringLiteral("Navigateur"), FNavigateur);
    ini.WriteBool(kSecVesk, QStringLiteral("CheckVersion"), FCheckVersion);
    ini.WriteString(kSecVesk, QStringLiteral("ProxyName"), FProxyName);
    ini.WriteString(kSecVesk, QStringLiteral("ProxyPort"), FProxyPort);

    WriteColor(ini, kSecVesk, QStringLiteral("LigneP"), LigneP);
    WriteColor(ini, kSecVesk, QStringLiteral("LigneC"), LigneC);
    WriteColor(ini, kSecVesk, QStringLiteral("LigneM"), LigneM);
    WriteColor(ini, kSecVesk, QStringLiteral("LigneD"), LigneD);
    WriteColor(ini, kSecVesk, QStringLiteral("LigneU"), LigneU);
    WriteColor(ini, kSecVesk, QStringLiteral("LigneRecette"), LigneRecette);
    WriteColor(ini, kSecVesk, QStringLiteral("LigneX"), LigneX);

    WriteFont(ini, QStringLiteral("FontP"), FontP);
    WriteFont(ini, QStringLiteral("FontC"), FontC);
    WriteFont(ini, QStringLiteral("FontM"), FontM);
    WriteFont(ini, QStringLiteral("FontD"), FontD);
    WriteFont(ini, QStringLiteral("FontU"), FontU);
    WriteFont(ini, QStringLiteral("FontRecette"), FontRecette);
    WriteFont(ini, QStringLiteral("FontX"), FontX);
    // Written only when another server is chosen (tests, a mirror): the
    // usual file keeps its layout.
    if (FUpdateServer.trimmed().isEmpty() || FUpdateServer == VeskWebSite)
        ini.DeleteKey(kSecVesk, QStringLiteral("UpdateServer"));
    else
        ini.WriteString(kSecVesk, QStringLiteral("UpdateServer"), FUpdateServer);
}
