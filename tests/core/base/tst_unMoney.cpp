// The money type: its rounding rules, exact sums and the display of amounts.
#include "VeskTest.h"

#include "MyClientDataSet.h"
#include "unException.h"
#include "unMoney.h"
#include "unRoutine.h"

#include <QRandomGenerator>
#include <QTest>
#include <limits>

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a double with the units the money type should hold. The rows show four
    // decimals per unit, so 0.1 gives 1000 and 1.00005 gives 10001, rounded half away from zero at
    // the fifth decimal.
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("units");
        QTest::newRow("0.1") << 0.1 << qint64(1000);
        QTest::newRow("1.005 stays") << 1.005 << qint64(10050);
        QTest::newRow("half up") << 1.00005 << qint64(10001);
        QTest::newRow("half away from zero") << -1.00005 << qint64(-10001);
        QTest::newRow("below half") << 2.000049 << qint64(20000);
        // 100 / 6.55957 is about 15.2449016, which keeps 152449 units once the fifth decimal is
        // rounded away.
        QTest::newRow("converted") << 100 / 6.55957 << qint64(152449);
        QTest::newRow("large") << 123456789.12 << qint64(1234567891200);
        // A NaN input gives zero units.
        QTest::newRow("not a number") << qQNaN() << qint64(0);
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(qint64, units);
        QCOMPARE(TMoney::FromDouble(value).Units(), units);
    }

    // Cents are units divided by 100, rounded half away from zero: 12350 units is 123.50 and gives
    // 124, -12350 gives -124, while 12349 stays 123.
    void cents_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("exact") << qint64(12300) << qint64(123);
        QTest::newRow("half up") << qint64(12350) << qint64(124);
        QTest::newRow("below half") << qint64(12349) << qint64(123);
        QTest::newRow("negative half") << qint64(-12350) << qint64(-124);
        QTest::newRow("negative below half") << qint64(-12349) << qint64(-123);
    }
    void cents()
    {
        QFETCH(qint64, units);
        QFETCH(qint64, cents);
        QCOMPARE(TMoney::FromUnits(units).Cents(), cents);
        // RoundedToCents must agree with Cents and give the same amount that FromCents builds from
        // the rounded count.
        QCOMPARE(TMoney::FromUnits(units).RoundedToCents(), TMoney::FromCents(cents));
    }

    // Exact display, as the double routine shows it where that one is right.
    void format_data()
    {
        // The value as a table field holds it (a double), and its text.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The group separator is the narrow no-break space U+202F, not a plain space.
        const QString nb = QString(QChar(0x202F));
        QTest::newRow("zero") << 0.0 << QStringLiteral("0,00");
        // -0.001 rounds to zero cents and is shown without a minus sign.
        QTest::newRow("minus nothing") << -0.001 << QStringLiteral("0,00");
        QTest::newRow("group") << 1234567.8 << QStringLiteral("1") + nb + QStringLiteral("234") + nb + QStringLiteral("567,80");
        QTest::newRow("negative") << -310.75 << QStringLiteral("-310,75");
        // As a double, 1.005 lies a little below 1.005, but FromDouble keeps 10050 units, so the
        // half cent rounds up to 1,01. The same holds for 0.145 and -0.005.
        QTest::newRow("1,005") << 1.005 << QStringLiteral("1,01");
        QTest::newRow("0,145") << 0.145 << QStringLiteral("0,15");
        QTest::newRow("-0,005") << -0.005 << QStringLiteral("-0,01");
        QTest::newRow("2,675") << 2.675 << QStringLiteral("2,68");
        // 1882.0852 holds 18820852 units, which is 188208.52 cents; that rounds to 188209 and
        // shows as 1 882,09.
        QTest::newRow("converted") << 1882.0852 << QStringLiteral("1") + nb + QStringLiteral("882,09");
    }
    // Grids (through the field's display text), lists and reports show an
    // amount the same way.
    void format()
    {
        TTestEnv env;
        QFETCH(double, value);
        QFETCH(QString, text);
        // The same double goes three ways: through the money type, through the field display of an
        // ftFloat value and through FormatMontant. All three must give one text.
        const TMoney m = TMoney::FromDouble(value);
        QCOMPARE(FormatFloat2(m), text);
        QCOMPARE(ValueDisplayText(QVariant(value), TFieldType::ftFloat), text);
        // With both flags true, an empty symbol and a rate of 1.0, the amount is shown as it is,
        // with " €" appended.
        QCOMPARE(FormatMontant(true, true, QString(), 1.0, m), text + QStringLiteral(" €"));
    }
    void formatHalfCentIsAwayFromZero()
    {
        TTestEnv env;
        // 2.675 is 2.67499999… as a double: the money type holds 2.675.
        QCOMPARE(FormatFloat2(TMoney::FromDouble(2.675)), QStringLiteral("2,68"));
        QCOMPARE(FormatFloat2(TMoney::FromDouble(-2.675)), QStringLiteral("-2,68"));
        // -0.004 rounds to no cents, so no "-0,00" appears.
        QCOMPARE(FormatFloat2(TMoney::FromDouble(-0.004)), QStringLiteral("0,00"));
    }

    void conversion()
    {
        TTestEnv env;
        const TMoney euros = TMoney::FromCents(15000);
        // 15000 cents is 150.00; times 6.55957 that is 983.9355, held exactly as 9839355 units.
        QCOMPARE(euros.ToLocal(6.55957).Units(), qint64(9839355));
        // The display rounds those units to cents, giving 983,94, and appends the given symbol.
        QCOMPARE(FormatMontant(false, true, QStringLiteral("F"), CTauxFranc, euros), QStringLiteral("983,94 F"));
        // Converting 100.00 there and back lands on the same cents.
        QCOMPARE(TMoney::FromCents(10000).ToLocal(6.55957).FromLocal(6.55957), TMoney::FromCents(10000));
        // A zero rate leaves the amount unchanged rather than dividing by it.
        QCOMPARE(euros.FromLocal(0), euros);
    }

    // Sums of cents are the integer sums: no drift over many additions.
    void sumOfRandomCents()
    {
        // The seed is fixed so a failure can be replayed, and it is printed in the failure
        // message.
        const quint32 seed = 424242;
        QRandomGenerator rng(seed);
        TMoney sum;
        qint64 cents = 0;
        for (int i = 0; i < 100000; ++i) {
            // Each step draws a whole number of cents between -1,000,000 and 1,000,000 (up to
            // ±10,000.00). It adds that number as an integer and also as money built from a
            // double.
            const qint64 c = qint64(rng.bounded(2000001)) - 1000000;
            cents += c;
            sum += TMoney::FromDouble(double(c) / 100);
        }
        QVERIFY2(sum == TMoney::FromCents(cents), qPrintable(QStringLiteral("seed %1: %2 against %3 cents").arg(seed).arg(MoneyText(sum)).arg(cents)));
        // 0.1 + 0.2 is 0.3.
        QCOMPARE(TMoney::FromDouble(0.1) + TMoney::FromDouble(0.2), TMoney::FromDouble(0.3));
    }

    void signedMontant()
    {
        const TMoney m = TMoney::FromCents(1250);
        QCOMPARE(SignedMontant(QStringLiteral("+"), m), m);
        QCOMPARE(SignedMontant(QStringLiteral("-"), m), -m);
        // An empty sign is treated like "-".
        QCOMPARE(SignedMontant(QString(), m), -m);
        // StrToMoneySafe reads a comma decimal, so "12,5" becomes 1250 cents, and it gives a zero
        // amount for text it cannot read.
        QCOMPARE(StrToMoneySafe(QStringLiteral("12,5")), m);
        QCOMPARE(StrToMoneySafe(QStringLiteral("abc")), TMoney());
    }

    // No sum wraps: beyond 64 bits the operation is refused with a French
    // error and the amount is left as it was.
    void noWrap_data()
    {
        // op picks the case in the switch below: 0 adds, 1 subtracts, 2 negates and 3 builds an
        // amount from cents.
        QTest::addColumn<int>("op");
        QTest::newRow("add") << 0;
        QTest::newRow("subtract") << 1;
        QTest::newRow("negate") << 2;
        QTest::newRow("cents") << 3;
    }
    void noWrap()
    {
        QFETCH(int, op);
        const qint64 max = std::numeric_limits<qint64>::max();
        // Subtracting and negating start from the smallest qint64, whose negation has no qint64
        // counterpart; the other cases start from the largest.
        TMoney m = TMoney::FromUnits(op == 1 || op == 2 ? std::numeric_limits<qint64>::min() : max);
        const TMoney before = m;
        try {
            switch (op) {
            case 0:
                m += TMoney::FromUnits(1);
                break;
            case 1:
                m -= TMoney::FromUnits(1);
                break;
            case 2:
                m = -m;
                break;
            default:
                // max / 10 cents needs 100 units per cent, which is beyond 64 bits. The throw
                // comes before the assignment, so m keeps its value.
                m = TMoney::FromCents(max / 10);
                break;
            }
            QFAIL("no error");
        } catch (const EMoneyOverflow& e) {
            QVERIFY(e.Message().startsWith(QStringLiteral("Calcul de montant impossible")));
        }
        // After the refused operation, m still equals its starting value.
        QCOMPARE(m, before);
        // Within range, sums stay exact.
        QCOMPARE((TMoney::FromUnits(max - 1) + TMoney::FromUnits(1)).Units(), max);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_unMoney.moc"
