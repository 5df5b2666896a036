/*
 * Tests the number reading and formatting used by edits. ReadEditNumber accepts partial input as
 * it is typed and reports the position of the first bad character. MathEditValue turns failures
 * into French messages that depend on the edit type. FloatToStrF formats with a decimal comma and
 * a narrow no-break space between thousands, and IntegerOfValue truncates to a 32-bit integer. The
 * formatting test also reads its general output back through ReadEditNumber to check that the two
 * agree.
 */
#include "VeskTest.h"

#include "Parser.h"

#include <QTest>

class TestParser : public QObject {
    Q_OBJECT
private slots:
    void readNumber_data();
    void readNumber();
    void floatToStrF_data();
    void floatToStrF();
    void integerOfValue();
    void mathEditValue();
};

void TestParser::mathEditValue()
{
    TTestEnv env;
    // A comma is accepted as the decimal mark for a currency value.
    QCOMPARE(MathEditValue(QStringLiteral("-12,25"), etCurrency), -12.25);
    // Returns the message of the EMathEdit thrown, or an empty string when the text was read
    // without error.
    auto message = [](const QString& text, TEditTypes type) {
        try {
            MathEditValue(text, type);
        } catch (const EMathEdit& e) {
            return e.Message();
        }
        return QString();
    };
    QCOMPARE(message(QStringLiteral("12a"), etFloat), QStringLiteral("Erreur de syntaxe à la position 3 !"));
    QCOMPARE(message(QStringLiteral("2e308"), etFloat), QStringLiteral("Intervalle réel : 5.0e-324 <-> 1.7e+308"));
    QCOMPARE(message(QStringLiteral("2147483648"), etInteger),
             QStringLiteral("Intervalle entier : [-2147483648 <-> 2147483647]"));
    // The same text that is out of range as an integer is accepted as a float, so the range
    // depends on the type asked for.
    QCOMPARE(message(QStringLiteral("2147483648"), etFloat), QString());
}

void TestParser::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("errorPos");
    // value is compared only for Ok rows and errorPos only for syntax rows, so the other columns
    // are ignored in the remaining rows.
    const int ok = TNumberRead::Ok, syn = TNumberRead::Syntax, range = TNumberRead::RealRange;
    QTest::newRow("decimal comma") << "12,5" << ok << 12.5 << 0;
    QTest::newRow("decimal point") << "12.5" << ok << 12.5 << 0;
    QTest::newRow("leading spaces") << "  -3" << ok << -3.0 << 0;
    // Text that can still become a number reads as Ok with the digits so far, so an edit does not
    // refuse a keystroke halfway. This covers a lone sign, a lone decimal mark or an unfinished
    // exponent.
    QTest::newRow("lone minus") << "-" << ok << 0.0 << 0;
    QTest::newRow("lone plus") << "+" << ok << 0.0 << 0;
    QTest::newRow("exponent being typed") << "1e" << ok << 1.0 << 0;
    QTest::newRow("exponent sign being typed") << "2E-" << ok << 2.0 << 0;
    QTest::newRow("exponent") << "1,5e3" << ok << 1500.0 << 0;
    QTest::newRow("lone decimal mark") << "," << ok << 0.0 << 0;
    QTest::newRow("fraction only") << ",5" << ok << 0.5 << 0;
    QTest::newRow("thousands of the locale") << QString::fromUtf8("1\u202F234,50") << ok << 1234.5 << 0;
    // errorPos counts from 1: in 12a the letter is the third character.
    QTest::newRow("letter") << "12a" << syn << 0.0 << 3;
    QTest::newRow("minus after digits") << "12-" << syn << 0.0 << 3;
    QTest::newRow("second decimal mark") << "12,5," << syn << 0.0 << 5;
    QTest::newRow("exponent without mantissa") << "e5" << syn << 0.0 << 1;
    // For -- the second sign is the bad character, at position 2.
    QTest::newRow("double sign") << "--" << syn << 0.0 << 2;
    QTest::newRow("inner space") << "1 2" << syn << 0.0 << 2;
    // Overflow is a range error, even with a huge exponent, whereas underflow below reads as 0 and
    // is accepted.
    QTest::newRow("too large") << "1e309" << range << 0.0 << 0;
    QTest::newRow("far too large") << "-9e99999999999" << range << 0.0 << 0;
    QTest::newRow("too small reads 0") << "1e-400" << ok << 0.0 << 0;
    QTest::newRow("largest") << "1.7e308" << ok << 1.7e308 << 0;
}

void TestParser::readNumber()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(double, value);
    QFETCH(int, errorPos);
    const TNumberRead r = ReadEditNumber(text);
    QCOMPARE(int(r.status), status);
    if (status == TNumberRead::Ok)
        QCOMPARE(r.value, value);
    if (status == TNumberRead::Syntax)
        QCOMPARE(r.errorPos, errorPos);
}

void TestParser::floatToStrF_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");
    // U+202F, the narrow no-break space, is the thousands separator expected from ffNumber.
    const QString nb = QString(QChar(0x202F));
    QTest::newRow("amount") << 1234.5 << int(ffNumber) << 15 << 2 << "1" + nb + "234,50";
    QTest::newRow("amount millions") << -1234567.891 << int(ffNumber) << 15 << 2 << "-1" + nb + "234" + nb + "567,89";
    QTest::newRow("conversion") << 100.0 / 6.55957 << int(ffNumber) << 15 << 2 << "15,24";
    QTest::newRow("back from conversion") << 100.0 / 6.55957 * 6.55957 << int(ffNumber) << 15 << 2 << "100,00";
    // 1.005 is stored slightly below itself in binary. Rounding from 15 significant digits still
    // gives 1,01.
    QTest::newRow("half rounds up after 15 digits") << 1.005 << int(ffFixed) << 15 << 2 << "1,01";
    QTest::newRow("carry") << 9.999 << int(ffFixed) << 15 << 2 << "10,00";
    // A negative value that rounds to zero is shown without a minus sign.
    QTest::newRow("no negative zero") << -0.001 << int(ffNumber) << 15 << 2 << "0,00";
    QTest::newRow("small fixed") << 0.004 << int(ffFixed) << 15 << 2 << "0,00";
    QTest::newRow("general") << 1234.5 << int(ffGeneral) << 15 << 0 << "1234,5";
    QTest::newRow("general integer") << -42.0 << int(ffGeneral) << 15 << 0 << "-42";
    QTest::newRow("general zero") << 0.0 << int(ffGeneral) << 15 << 0 << "0";
    QTest::newRow("general 15 digits") << 100.0 / 6.55957 << int(ffGeneral) << 15 << 0 << "15,244901723741";
    QTest::newRow("general small") << 0.00001234 << int(ffGeneral) << 15 << 0 << "0,00001234";
    // The general form switches to an exponent for very small or very large values, with no plus
    // sign or padding. ffExponent, by contrast, pads the exponent to digits places, 3 here.
    QTest::newRow("general tiny") << 1.5e-6 << int(ffGeneral) << 15 << 0 << "1,5E-6";
    QTest::newRow("general huge") << 1e20 << int(ffGeneral) << 15 << 0 << "1E20";
    QTest::newRow("exponent") << 1234.5 << int(ffExponent) << 5 << 3 << "1,2345E+003";
    // A fixed value that needs more than precision digits falls back to the general form.
    QTest::newRow("fixed beyond precision") << 1e20 << int(ffFixed) << 15 << 2 << "1E20";
}

void TestParser::floatToStrF()
{
    TTestEnv env;
    QFETCH(double, value);
    QFETCH(int, format);
    QFETCH(int, precision);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QCOMPARE(FloatToStrF(value, TFloatFormat(format), precision, digits), text);
    // What the edit shows while focused reads back as the same value.
    if (format == ffGeneral && precision == 15)
        QCOMPARE(ReadEditNumber(text).value, std::stod(text.replace(',', '.').toStdString()));
}

void TestParser::integerOfValue()
{
    qint32 i = 7;
    bool isInt = false;
    // Truncates toward zero, so -2.5 gives -2, and the flag tells whether the value had no
    // fraction. The call returns false only outside the qint32 range, and both ends of that range
    // are accepted.
    QVERIFY(IntegerOfValue(-2.5, i, isInt));
    QCOMPARE(i, -2);
    QVERIFY(!isInt);
    QVERIFY(IntegerOfValue(2147483647.0, i, isInt));
    QCOMPARE(i, 2147483647);
    QVERIFY(isInt);
    QVERIFY(IntegerOfValue(-2147483648.0, i, isInt));
    QVERIFY(!IntegerOfValue(2147483648.0, i, isInt));
}

QTEST_GUILESS_MAIN(TestParser)
#include "tst_Parser.moc"
