/*
 * Checks the shell's own month, date, decimal and amount routines against the same cases as the
 * base routines. Here FormatMontant takes the amount as a double and no rate argument. The row
 * with the symbol "F" still turns 100 into 655,96.
 */
#include "VeskTest.h"

#include "shell/unRoutine.h"

#include <QTest>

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
};

void TestUnRoutine::moisArithmetic()
{
    int m = 1;
    // The wrap rules are the same: month 1 steps back to 12 and returns -1, month 12 steps forward
    // to 1 and returns 1, and other months return 0.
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
    QCOMPARE(IntToStr2(5), QStringLiteral("05"));
    QCOMPARE(IntToStr2(10), QStringLiteral("10"));
    QCOMPARE(IntToStr2(-1), QStringLiteral("-1"));
}

void TestUnRoutine::ecartMois()
{
    // Counts the months from the second date to the first, so January 2011 against December 2010
    // is 1.
    QCOMPARE(EcartMois(1, 2011, 12, 2010), 1);
    QCOMPARE(EcartMois(12, 2010, 1, 2011), -1);
}

void TestUnRoutine::encodeDateSafe_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<QDate>("expected");
    // A day past the month's end is clamped to the month's last day, leap years included.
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
    QTest::newRow("integer") << "12" << 2 << "12,00" << 12.0;
    // The value is cut to two decimals without rounding.
    QTest::newRow("cut not rounded") << "-3,456" << 2 << "-3,45" << -3.456;
    QTest::newRow("grouped comma") << "1 234,5" << 6 << "1234,500000" << 1234.5;
    QTest::newRow("dot") << "1234.5" << 6 << "1234,500000" << 1234.5;
    // Unreadable text formats as "0" and reads as 0.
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
    // 1234.5 is shown as euros, grouped with the narrow space.
    QCOMPARE(FormatMontant(true, true, QString(), 1234.5), QStringLiteral("1") + nb + QStringLiteral("234,50 €"));
    QCOMPARE(FormatMontant(false, true, QStringLiteral("F"), 100), QStringLiteral("655,96 F"));
    // With the second flag false no symbol is added, and -0.001 shows as 0,00.
    QCOMPARE(FormatMontant(true, false, QString(), -0.001), QStringLiteral("0,00"));
}

QTEST_MAIN(TestUnRoutine)
#include "tst_unRoutine.moc"
