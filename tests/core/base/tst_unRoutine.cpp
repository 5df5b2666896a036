#include "VeskTest.h"

#include "unGlobals.h"
#include "unRoutine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks the shared helper routines one slot at a time: month stepping and naming, clamped date
// building, decimal text, amount display with or without a rate, colour text, password storage,
// tilde-relative paths and the desktop autostart entry. Each slot calls the routines directly and
// compares their results. The decimal and amount slots, and the one that needs the program and
// application folders, build a TTestEnv first. The password slots cover the salted form, the older
// scrambled form and one fixed stored value. The autostart slot points XDG_CONFIG_HOME at a
// temporary folder and puts the old value back at the end.
class TestUnRoutine : public QObject {
    Q_OBJECT
private slots:
    void moisArithmetic();
    void ecartMois();
    void encodeDateSafe_data();
    void encodeDateSafe();
    void formatDecimales_data();
    void formatDecimales();
    void formatMontant();
    void colorToHex8();
    void passWordHash();
    void passWordOldScramble();
    void passWordSentinel();
    void tildePath_data();
    void tildePath();
    void tildePathInProgramFolder();
    void startUpEntry();
};

void TestUnRoutine::moisArithmetic()
{
    int m = 1;
    // Stepping back from January wraps to 12 and returns -1 for the year change. Stepping forward
    // from December wraps to 1 and returns 1. Within the year, both return 0.
    QCOMPARE(MoisPrecedent(m), -1);
    QCOMPARE(m, 12);
    m = 12;
    QCOMPARE(MoisSuivant(m), 1);
    QCOMPARE(m, 1);
    m = 6;
    QCOMPARE(MoisPrecedent(m), 0);
    QCOMPARE(m, 5);
    m = 6;
    QCOMPARE(MoisSuivant(m), 0);
    QCOMPARE(m, 7);
    QCOMPARE(NomMois(2), QStringLiteral("Février"));
    QCOMPARE(NomMois(13), QStringLiteral("??"));
    // Pads to two digits; -1 is already two characters long and stays as it is.
    QCOMPARE(IntToStr2(5), QStringLiteral("05"));
    QCOMPARE(IntToStr2(10), QStringLiteral("10"));
    QCOMPARE(IntToStr2(-1), QStringLiteral("-1"));
}

void TestUnRoutine::ecartMois()
{
    // The result is the first month and year minus the second, counted in months: January 2011 is
    // one month after December 2010, and swapping the dates gives -1.
    QCOMPARE(EcartMois(1, 2011, 12, 2010), 1);
    QCOMPARE(EcartMois(12, 2010, 1, 2011), -1);
}

void TestUnRoutine::encodeDateSafe_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<QDate>("expected");
    // A day past the end of the month is clamped to the month's last day. 31 February gives the
    // 28th, or the 29th in the leap year 2012, and 31 April gives the 30th.
    QTest::newRow("feb 2011") << 2011 << 2 << 31 << QDate(2011, 2, 28);
    QTest::newRow("feb 2012 leap") << 2012 << 2 << 31 << QDate(2012, 2, 29);
    QTest::newRow("april") << 2011 << 4 << 31 << QDate(2011, 4, 30);
    QTest::newRow("plain") << 2011 << 5 << 12 << QDate(2011, 5, 12);
}

void TestUnRoutine::encodeDateSafe()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(QDate, expected);
    QCOMPARE(EncodeDateSafe(y, m, d), expected);
}

void TestUnRoutine::formatDecimales_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("value");
    // Each row checks both the text FormatDecimales makes and the number StrToFloatSafe reads from
    // the same input.
    QTest::newRow("integer") << "12" << 2 << "12,00" << 12.0;
    // Extra decimals are cut, not rounded: -3,456 gives -3,45.
    QTest::newRow("cut not rounded") << "-3,456" << 2 << "-3,45" << -3.456;
    // Space grouping or a dot as the separator is accepted. The output drops the grouping and uses
    // a comma, padded to the decimals asked for.
    QTest::newRow("grouped comma") << "1 234,5" << 6 << "1234,500000" << 1234.5;
    QTest::newRow("dot") << "1234.5" << 6 << "1234,500000" << 1234.5;
    // Text that is not a number, including a minus inside the digits, gives "0" with no decimals
    // and reads as 0.
    QTest::newRow("letters") << "abc" << 2 << "0" << 0.0;
    QTest::newRow("misplaced minus") << "1-2" << 2 << "0" << 0.0;
}

void TestUnRoutine::formatDecimales()
{
    TTestEnv env;
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QFETCH(double, value);
    QCOMPARE(FormatDecimales(text, decimals), expected);
    QCOMPARE(StrToFloatSafe(text), value);
}

void TestUnRoutine::formatMontant()
{
    TTestEnv env;
    const QString nb = QString(QChar(0x202F));
    // With both flags true and a rate of 1.0, the amount is shown unconverted, grouped with the
    // narrow space and followed by " €".
    QCOMPARE(FormatMontant(true, true, QString(), 1.0, TMoney::FromDouble(1234.5)), QStringLiteral("1") + nb + QStringLiteral("234,50 €"));
    QCOMPARE(FormatMontant(false, true, QStringLiteral("F"), CTauxFranc, TMoney::FromCents(10000)), QStringLiteral("655,96 F"));
    // The first flag is false here, so the amount is multiplied by the rate: 100.00 × 1.1 gives
    // 110,00, followed by the given symbol. The "F" row above works the same way with CTauxFranc.
    QCOMPARE(FormatMontant(false, true, QStringLiteral("$"), 1.1, TMoney::FromCents(10000)), QStringLiteral("110,00 $"));
    // With the second flag false, no symbol is appended, and -0.001 rounds to 0,00.
    QCOMPARE(FormatMontant(true, false, QString(), 1.0, TMoney::FromDouble(-0.001)), QStringLiteral("0,00"));
}

void TestUnRoutine::colorToHex8()
{
    // The result always has eight uppercase hex digits, zero-padded on the left, with the top byte
    // first.
    QCOMPARE(ColorToHex8(0xff), QStringLiteral("000000FF"));
    QCOMPARE(ColorToHex8(0x80ff00ab), QStringLiteral("80FF00AB"));
}

void TestUnRoutine::passWordHash()
{
    // The stored text is recognised as a hash and does not contain the password.
    const QString stored = EncodePassWord(QStringLiteral("Sésame 1"));
    QVERIFY(IsPassWordHash(stored));
    QVERIFY(!stored.contains(QStringLiteral("Sésame")));
    // Salted: the same password never gives the same stored text.
    QVERIFY(stored != EncodePassWord(QStringLiteral("Sésame 1")));
    QVERIFY(CheckPassWord(QStringLiteral("Sésame 1"), stored));
    // Checking is case-sensitive, and an empty password does not match a non-empty hash.
    QVERIFY(!CheckPassWord(QStringLiteral("sésame 1"), stored));
    QVERIFY(!CheckPassWord(QString(), stored));
    // A hash is not decoded back; DecodePassWord gives an empty string for it.
    QCOMPARE(DecodePassWord(stored), QString());
    // An empty password is stored as empty, and only an empty password matches an empty stored
    // value.
    QCOMPARE(EncodePassWord(QString()), QString());
    QVERIFY(CheckPassWord(QString(), QString()));
    QVERIFY(!CheckPassWord(QStringLiteral("x"), QString()));
}

void TestUnRoutine::passWordOldScramble()
{
    // In this example each character moves up by its position plus one (a+1, b+2, c+3), giving
    // "bdf". UnscramblePassWord reverses it, accented letters and spaces included.
    QCOMPARE(ScramblePassWord(QStringLiteral("abc")), QStringLiteral("bdf"));
    QCOMPARE(DecodePassWord(QStringLiteral("bdf")), QStringLiteral("abc"));
    QCOMPARE(UnscramblePassWord(ScramblePassWord(QStringLiteral("Été 2011"))), QStringLiteral("Été 2011"));
    // Accounts saved by older versions still open.
    QVERIFY(CheckPassWord(QStringLiteral("abc"), QStringLiteral("bdf")));
    QVERIFY(!CheckPassWord(QStringLiteral("ABC"), QStringLiteral("bdf")));
    QVERIFY(!CheckPassWord(QStringLiteral("abd"), QStringLiteral("bdf")));
}

void TestUnRoutine::passWordSentinel()
{
    // A fixed stored value that decodes to nothing. No password matches it, not its own text and
    // not its unscrambled form.
    const QString none = QStringLiteral("QZTR73915");
    QCOMPARE(DecodePassWord(none), QString());
    QVERIFY(!CheckPassWord(QStringLiteral("QZTR73915"), none));
    QVERIFY(!CheckPassWord(UnscramblePassWord(none), none));
}

void TestUnRoutine::tildePath_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("stored");
    // A path under the base folder is stored with "~/" in place of the base; any other path is
    // kept whole.
    QTest::newRow("inside") << "/opt/vesk/Ressources/x.bmp" << "~/Ressources/x.bmp";
    QTest::newRow("elsewhere") << "/home/u/logo.png" << "/home/u/logo.png";
    // "/opt/vesky" starts with the same letters as the base but is not inside "/opt/vesk/", so it
    // is left alone.
    QTest::newRow("prefix only") << "/opt/vesky/x.bmp" << "/opt/vesky/x.bmp";
}

void TestUnRoutine::tildePath()
{
    QFETCH(QString, full);
    QFETCH(QString, stored);
    const QString base = QStringLiteral("/opt/vesk/");
    QCOMPARE(MakeTildePath(base, full), stored);
    QString p = stored;
    // ExpandTildePath still rewrites p to the full path; its return value only says whether the
    // file exists.
    QVERIFY(!ExpandTildePath(base, p)); // no such file here
    QCOMPARE(p, full);
}

void TestUnRoutine::tildePathInProgramFolder()
{
    TTestEnv env; // DirProgram and DirAppli are different folders
    // A real file is created under DirProgram so that the expansion can find it.
    QVERIFY(QDir().mkpath(DirProgram + QStringLiteral("Ressources")));
    QFile f(DirProgram + QStringLiteral("Ressources/x.bmp"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Both separators after the tilde lead to the same file.
    for (const QString& stored : {QStringLiteral("~/Ressources/x.bmp"), QStringLiteral("~\\Ressources\\x.bmp")}) {
        QString p = stored;
        QVERIFY(ExpandTildePath(DirProgram, p));
        QCOMPARE(p, f.fileName());
        QCOMPARE(TildeFileIfExists(DirProgram, stored), f.fileName());
    }
    QCOMPARE(TildeFileIfExists(DirProgram, QStringLiteral("~/Ressources/absent.bmp")), QString());
    // The same stored path under DirAppli finds nothing, since the file only exists under
    // DirProgram.
    QCOMPARE(TildeFileIfExists(DirAppli, QStringLiteral("~/Ressources/x.bmp")), QString());
}

void TestUnRoutine::startUpEntry()
{
    QTemporaryDir config;
    // The current value is kept so it can be restored at the end; a null value means the variable
    // was unset.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME pointed at a temporary folder, the autostart folder and entry are
    // created there.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCOMPARE(GetStartUpFolder(), config.path() + QStringLiteral("/autostart/"));
    const QString program = QStringLiteral("/opt/mes programmes/vesk");
    const QString entry = config.path() + QStringLiteral("/autostart/vesk.desktop");
    QCOMPARE(StartUpEntryPath(program), entry);
    // The entry is named after the program's file name: a path already ending in ".desktop" still
    // gives vesk.desktop, not a doubled suffix.
    QCOMPARE(StartUpEntryPath(QStringLiteral("/opt/vesk.desktop")), entry);
    QVERIFY(RemoveStartUp(program)); // nothing to remove is fine
    QVERIFY(AddStartUp(program));
    QFile f(entry);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    // The Exec line quotes the path, which keeps "mes programmes" inside one argument.
    QVERIFY(lines.contains(QStringLiteral("Exec=\"/opt/mes programmes/vesk\"")));
    QVERIFY(RemoveStartUp(program));
    QVERIFY(!QFile::exists(entry));
    // Restores the variable as it was: unset again if it was unset, otherwise set back to its old
    // value.
    if (old.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old);
}

QTEST_MAIN(TestUnRoutine)
#include "tst_unRoutine.moc"
