/*
 * Qt unit tests for TVesk, the program settings object stored in Vesk.ini under DirAppli. The
 * tests check first-start defaults with no file, a full save and load round trip, and the exact
 * text and key order SaveToFile writes. They also check that unrelated sections survive a save and
 * how LoadFromFile handles unreadable values. Booleans and integers fall back to their defaults,
 * while an unreadable colour throws EConvertError. The two helpers write and read raw file text,
 * so tests can feed malformed lines and inspect the exact bytes written.
 */
#include "VeskTest.h"

#include "IniFile.h"
#include "unDefinitionVesk.h"
#include "unException.h"
#include "unGlobals.h"
#include "unText.h"

#include <QFile>
#include <QTest>

namespace {
// Writes the UTF-8 text as given. QVERIFY inside a void helper only returns from the helper, so a
// failed write does not stop the calling test by itself.
void WriteVeskIni(const QString& text) { QVERIFY(WriteFileAtomic(DirAppli + "Vesk.ini", text.toUtf8())); }
QString ReadVeskIni()
{
    QFile f(DirAppli + "Vesk.ini");
    // Yields an empty string when the file cannot be opened, so the contains() checks that follow
    // fail instead of reading garbage.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestTVesk : public QObject {
    Q_OBJECT
private slots:
    void firstStartGivesDefaults();
    void roundTrip();
    void writesNamesOrHex();
    void fontRecetteBold_data();
    void fontRecetteBold();
    void keepsAccountList();
    void unreadableValues_data();
    void unreadableValues();
    void unreadableColourRaises();
};

void TestTVesk::firstStartGivesDefaults()
{
    TTestEnv env;
    TVesk v;
    // These non-default presets show that LoadFromFile overwrites them with defaults ("5.0" and
    // -1) even when no file exists.
    v.FVersion = "1.0";
    v.FIdCompte = 4;
    v.LoadFromFile();
    QCOMPARE(v.FVersion, QStringLiteral("5.0"));
    QVERIFY(v.FTrayIcon);
    QVERIFY(v.FAutoOpen);
    QVERIFY(!v.FAutoRun);
    QVERIFY(!v.FMinimize);
    QVERIFY(!v.FNavigateur);
    QVERIFY(!v.FCheckVersion);
    QCOMPARE(v.FProxyPort, QStringLiteral("80"));
    QVERIFY(v.FProxyName.isEmpty());
    QCOMPARE(v.FNbCompte, 0);
    QCOMPARE(v.FIdCompte, -1);
    QCOMPARE(v.FCpCompte, 0);
    QCOMPARE(v.LigneP, TColor(0xD9D9D9));
    QCOMPARE(v.LigneC, clWhite);
    QCOMPARE(v.LigneM, TColor(0xFFFFB0));
    QCOMPARE(v.LigneD, TColor(0x7DFFFF));
    QCOMPARE(v.LigneU, TColor(0x80FF80));
    QCOMPARE(v.LigneRecette, clWhite);
    QCOMPARE(v.LigneX, TColor(0x7171FF));
    for (const TFont* f : {&v.FontP, &v.FontC, &v.FontM, &v.FontD, &v.FontU, &v.FontX}) {
        QCOMPARE(f->Color, clWindowText);
        QCOMPARE(f->Name, QStringLiteral("MS Sans Serif"));
        QCOMPARE(f->Size, 8);
        QVERIFY(!f->Bold && !f->Italic && !f->Underline && !f->StrikeOut);
    }
    QVERIFY(v.FontRecette.Bold);
    // Loading with no file present must not create one.
    QVERIFY(!QFile::exists(DirAppli + "Vesk.ini"));
    // A fresh object equals what a first start reads.
    TVesk fresh;
    QCOMPARE(fresh.FontRecette, v.FontRecette);
    QCOMPARE(fresh.LigneX, v.LigneX);
}

void TestTVesk::roundTrip()
{
    TTestEnv env;
    TVesk v;
    v.FVersion = "4.7";
    v.FNbCompte = 3;
    v.FIdCompte = 12;
    v.FCpCompte = 14;
    v.FTrayIcon = false;
    v.FAutoRun = true;
    v.FAutoOpen = false;
    v.FMinimize = true;
    v.FNavigateur = true;
    v.FCheckVersion = true;
    v.FProxyName = "proxy.exemple.fr";
    v.FProxyPort = "3128";
    v.LigneP = clAqua;
    v.LigneX = TColor(0x123456);
    // All four style flags are set, with colour, name and size changed too, so the round trip and
    // ToQFont are both checked on every font attribute.
    v.FontU = {clRed, "DejaVu Sans", 11, true, true, true, true};
    v.FontRecette.Bold = false;
    v.SaveToFile();

    TVesk r;
    r.LoadFromFile();
    QCOMPARE(r.FVersion, v.FVersion);
    QCOMPARE(r.FNbCompte, 3);
    QCOMPARE(r.FIdCompte, 12);
    QCOMPARE(r.FCpCompte, 14);
    QCOMPARE(r.FTrayIcon, false);
    QCOMPARE(r.FAutoRun, true);
    QCOMPARE(r.FAutoOpen, false);
    QCOMPARE(r.FMinimize, true);
    QCOMPARE(r.FNavigateur, true);
    QCOMPARE(r.FCheckVersion, true);
    QCOMPARE(r.FProxyName, v.FProxyName);
    QCOMPARE(r.FProxyPort, v.FProxyPort);
    QCOMPARE(r.LigneP, clAqua);
    QCOMPARE(r.LigneX, TColor(0x123456));
    QCOMPARE(r.FontU, v.FontU);
    QCOMPARE(r.FontRecette.Bold, false);
    QCOMPARE(r.FontP, v.FontP);
    const QFont q = r.FontU.ToQFont();
    QVERIFY(q.bold() && q.italic() && q.underline() && q.strikeOut());
    QCOMPARE(q.pointSize(), 11);
}

void TestTVesk::writesNamesOrHex()
{
    TTestEnv env;
    TVesk v;
    // A colour with a known name is written by name, so 0xFFFFFF becomes clWhite. 0xD9D9D9 has no
    // name and is written as $00 followed by six hex digits.
    v.LigneC = TColor(0xFFFFFF); // white chosen in a colour dialog
    v.SaveToFile();
    const QString text = ReadVeskIni();
    QVERIFY(text.contains("LigneC=clWhite\r\n"));
    QVERIFY(text.contains("LigneP=$00D9D9D9\r\n"));
    QVERIFY(text.contains("Program=Vesk\r\n"));
    QVERIFY(text.contains("FontRecette_Bold=1\r\n"));
    QVERIFY(text.contains("FontP_Color=clWindowText\r\n"));
    QVERIFY(text.contains("FontP_Name=MS Sans Serif\r\n"));
    // Data counters first, then the program keys in their order.
    const TIniFile ini(DirAppli + "Vesk.ini");
    QCOMPARE(ini.ReadSections(), (QStringList{"Data", "Vesk"}));
    const QStringList keys = ini.ReadSection("Vesk");
    // Indices 12 to 16, skipped here, hold five further keys. The per-font blocks start at index
    // 17 with FontP and end with FontX.
    QCOMPARE(keys.mid(0, 12), (QStringList{"Program", "Version", "TrayIcon", "AutoRun", "AutoOpen", "Minimize",
                                           "Navigateur", "CheckVersion", "ProxyName", "ProxyPort", "LigneP",
                                           "LigneC"}));
    QCOMPARE(keys.mid(17, 7), (QStringList{"FontP_Color", "FontP_Name", "FontP_Size", "FontP_Bold", "FontP_Italic",
                                           "FontP_Underline", "FontP_StrikeOut"}));
    QCOMPARE(keys.last(), QStringLiteral("FontX_StrikeOut"));

    // The update server is written only when it is not the program's own.
    v.FUpdateServer = QStringLiteral("http://127.0.0.1:8080/");
    v.SaveToFile();
    TVesk back;
    back.LoadFromFile();
    QCOMPARE(back.FUpdateServer, QStringLiteral("http://127.0.0.1:8080/"));
    // Saving the default after a custom value removes the earlier key rather than leaving it
    // behind. A load without the key falls back to VeskWebSite.
    v.FUpdateServer = VeskWebSite;
    v.SaveToFile();
    QVERIFY(!TIniFile(DirAppli + "Vesk.ini").ValueExists("Vesk", "UpdateServer"));
    back.LoadFromFile();
    QCOMPARE(back.FUpdateServer, VeskWebSite);
}

void TestTVesk::fontRecetteBold_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("bold");
    // Only FontRecette defaults to bold. An absent or unreadable value keeps that default, while 0
    // and 1 are honoured.
    QTest::newRow("absent") << "" << true;
    QTest::newRow("zero") << "FontRecette_Bold=0" << false;
    QTest::newRow("one") << "FontRecette_Bold=1" << true;
    QTest::newRow("unreadable") << "FontRecette_Bold=oui" << true;
}

void TestTVesk::fontRecetteBold()
{
    QFETCH(QString, line);
    QFETCH(bool, bold);
    TTestEnv env;
    // The "absent" row writes a blank line under [Vesk], so the key is missing entirely.
    WriteVeskIni("[Vesk]\r\n" + line + "\r\n");
    TVesk v;
    v.LoadFromFile();
    QCOMPARE(v.FontRecette.Bold, bold);
    // Checks that FontRecette's bold default does not spread to the other fonts.
    QVERIFY(!v.FontC.Bold);
}

void TestTVesk::keepsAccountList()
{
    TTestEnv env;
    // The account numbers in Data and the unrelated Autre section must survive a save that
    // rewrites the Vesk values.
    WriteVeskIni("[Data]\r\nNbCompte=2\r\nNumero0=3\r\nNumero1=12\r\n[Autre]\r\nCle=valeur\r\n");
    TVesk v;
    v.LoadFromFile();
    QCOMPARE(v.FNbCompte, 2);
    v.FProxyName = "p";
    v.SaveToFile();
    const TIniFile ini(DirAppli + "Vesk.ini");
    QCOMPARE(ini.ReadInteger("Data", "Numero0", 0), 3);
    QCOMPARE(ini.ReadInteger("Data", "Numero1", 0), 12);
    QCOMPARE(ini.ReadString("Autre", "Cle", ""), QStringLiteral("valeur"));
    QCOMPARE(ini.ReadString("Vesk", "ProxyName", ""), QStringLiteral("p"));
}

void TestTVesk::unreadableValues_data()
{
    QTest::addColumn<QString>("text");
    // Every value here is unreadable for its type: words, "1.5", "8,5", "2.0" or empty. Each field
    // keeps its default: TrayIcon true, AutoRun false, size 8, NbCompte 0 and IdCompte -1. In the
    // decimals row IdCompte is simply absent.
    QTest::newRow("words") << "[Vesk]\r\nTrayIcon=oui\r\nAutoRun=non\r\nFontP_Size=grand\r\n[Data]\r\nNbCompte=deux\r\n"
                              "IdCompte=x\r\n";
    QTest::newRow("decimals") << "[Vesk]\r\nTrayIcon=1.5\r\nAutoRun=\r\nFontP_Size=8,5\r\n[Data]\r\nNbCompte=2.0\r\n";
}

void TestTVesk::unreadableValues()
{
    QFETCH(QString, text);
    TTestEnv env;
    WriteVeskIni(text);
    TVesk v;
    v.LoadFromFile();
    QVERIFY(v.FTrayIcon);
    QVERIFY(!v.FAutoRun);
    QCOMPARE(v.FontP.Size, 8);
    QCOMPARE(v.FNbCompte, 0);
    QCOMPARE(v.FIdCompte, -1);
}

void TestTVesk::unreadableColourRaises()
{
    TTestEnv env;
    WriteVeskIni("[Vesk]\r\nTrayIcon=0\r\nAutoRun=0x10\r\nLigneM=vert pomme\r\n");
    TVesk v;
    // The exception leaves v partly loaded, with keys read before LigneM already holding their
    // file values.
    try {
        v.LoadFromFile();
        QFAIL("no conversion error");
    } catch (const EConvertError& e) {
        // The message carries the offending text, so the faulty entry can be found in the file.
        QVERIFY(e.Message().contains("vert pomme"));
    }
    QVERIFY(!v.FTrayIcon); // read before the colour
    QVERIFY(v.FAutoRun);   // hexadecimal 0x10 is true
}

QTEST_MAIN(TestTVesk)
#include "tst_TVesk.moc"
