// The INI class: names without case, the first of duplicate keys, the
// look-up tables kept right through changes, and the size cap.
#include "VeskTest.h"

#include "IniFile.h"
#include "unException.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void firstDuplicateWins();
    void manyKeysOneSection();
    void changesKeepLookUps();
    void tooBigFileRefused_data();
    void tooBigFileRefused();
    void unreadableFileRaises();
};

void TestIniFile::firstDuplicateWins()
{
    const TIniFile ini = TIniFile::FromText(
        "[Data]\r\nNbCompte=2\r\nnbcompte=7\r\n[data]\r\nNBCOMPTE=9\r\nIdCompte=3\r\n[Vesk]\r\nVersion=5.0\r\n");
    QCOMPARE(ini.ReadInteger("DATA", "NbCompte", -1), 2);
    QCOMPARE(ini.ReadInteger("Data", "idcompte", -1), 3); // a repeated section continues the first
    QCOMPARE(ini.ReadSections(), (QStringList{"Data", "Vesk"}));
    QCOMPARE(ini.ReadSection("data"), (QStringList{"NbCompte", "IdCompte"}));
}

// Many keys in one section, with duplicates spread among them (a damaged or
// hostile file): every key is found, the first occurrence wins.
void TestIniFile::manyKeysOneSection()
{
    const int n = 50000;
    QString text = "[Data]\n";
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("Numero%1=%2\n").arg(i).arg(i * 2);
    for (int i = 0; i < n; i += 7)
        text += QStringLiteral("NUMERO%1=x\n").arg(i);
    const TIniFile ini = TIniFile::FromText(text);
    QCOMPARE(ini.ReadSection("Data").size(), n);
    for (int i : {0, 1, 7, 4999, n - 1})
        QCOMPARE(ini.ReadInteger("Data", QStringLiteral("numero%1").arg(i), -1), i * 2);
}

void TestIniFile::changesKeepLookUps()
{
    TIniFile ini = TIniFile::FromText("[A]\r\nk1=1\r\nk2=2\r\nk3=3\r\n[B]\r\nx=1\r\n[C]\r\ny=2\r\n");
    ini.DeleteKey("a", "K1");
    QCOMPARE(ini.ReadString("A", "k2", ""), QStringLiteral("2"));
    QCOMPARE(ini.ReadString("A", "k3", ""), QStringLiteral("3"));
    QVERIFY(!ini.ValueExists("A", "k1"));
    ini.WriteString("A", "K2", "deux"); // replaces, keeps its place and its written case
    ini.WriteString("A", "k4", "4");
    QCOMPARE(ini.ReadSectionValues("A"), (QStringList{"k2=deux", "k3=3", "k4=4"}));
    ini.EraseSection("b");
    QCOMPARE(ini.ReadString("C", "Y", ""), QStringLiteral("2"));
    QVERIFY(!ini.SectionExists("B"));
    ini.WriteString("B", "x", "new");
    QCOMPARE(ini.ReadSections(), (QStringList{"A", "C", "B"}));
    QCOMPARE(ini.ReadString("b", "X", ""), QStringLiteral("new"));
    ini.Clear();
    QVERIFY(!ini.SectionExists("A"));
    ini.WriteInteger("A", "k", 5);
    QCOMPARE(ini.ReadInteger("a", "K", 0), 5);
}

void TestIniFile::tooBigFileRefused_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("refused");
    QTest::newRow("at the cap") << TIniFile::MaxFileSize << false;
    QTest::newRow("one byte beyond") << TIniFile::MaxFileSize + 1 << true;
    QTest::newRow("200 MB") << qint64(200) * 1024 * 1024 << true;
}

// A settings file far bigger than any the program writes is refused with a
// clear message, without reading it (nor holding it in memory).
void TestIniFile::tooBigFileRefused()
{
    QFETCH(qint64, size);
    QFETCH(bool, refused);
    TTestEnv env;
    const QString path = env.Root() + "Vesk.ini";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Data]\r\nNbCompte=1\r\n");
        QVERIFY(f.resize(size)); // sparse: the tail reads as NUL bytes
    }
    if (!refused) {
        const TIniFile ini(path);
        QCOMPARE(ini.ReadInteger("Data", "NbCompte", -1), 1);
        return;
    }
    try {
        const TIniFile ini(path);
        QFAIL("read");
    } catch (const EDamagedFile& e) {
        QCOMPARE(e.Path(), path);
        QVERIFY2(e.Message().contains("trop volumineux") && e.Message().contains(path), qPrintable(e.Message()));
        QVERIFY(e.Message().contains("n'a pas été modifié"));
    }
    QCOMPARE(QFileInfo(path).size(), size);
}

// Read as empty, the next write of the file would replace everything in it
// with the few keys written. (A folder in its place stands for any read
// error: permissions do not stop root.)
void TestIniFile::unreadableFileRaises()
{
    TTestEnv env;
    const QString path = env.Root() + "Compte3.ini";
    QVERIFY(QDir().mkpath(path));
    QVERIFY_THROWS_EXCEPTION(EVeskError, TIniFile{path});
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
