/*
 * Tests conversion between colour texts and TColor values, and the mapping from TColor to QColor
 * for drawing. The accepted text forms are named cl constants, $-prefixed eight-digit hex, decimal
 * and 0x hex. Unreadable text raises EConvertError with a French message.
 */
#include "VeskTest.h"

#include "unColor.h"
#include "unException.h"

#include <QTest>

class TestUnColor : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void readsOtherForms_data();
    void readsOtherForms();
    void unreadable_data();
    void unreadable();
    void drawingColour();
};

void TestUnColor::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("color");
    QTest::newRow("white") << "clWhite" << int(clWhite);
    QTest::newRow("black") << "clBlack" << int(clBlack);
    // TColor keeps red in the low byte, so hex reads blue, green, red: $00FFFFB0 draws with red
    // B0, green FF and blue FF.
    QTest::newRow("red is the low byte") << "clRed" << 0x0000FF;
    QTest::newRow("money green") << "clMoneyGreen" << int(clMoneyGreen);
    QTest::newRow("cream") << "clCream" << int(clCream);
    QTest::newRow("window text") << "clWindowText" << int(clWindowText);
    QTest::newRow("btn face") << "clBtnFace" << int(clBtnFace);
    QTest::newRow("highlight") << "clHighlight" << int(clHighlight);
    QTest::newRow("none") << "clNone" << int(clNone);
    QTest::newRow("default") << "clDefault" << int(clDefault);
    QTest::newRow("light grey") << "$00D9D9D9" << 0xD9D9D9;
    QTest::newRow("light blue") << "$00FFFFB0" << 0xFFFFB0;
    // A high byte of FF marks a system colour, and one with no name is written back in hex.
    QTest::newRow("unnamed system") << "$FF000019" << int(0xFF000019);
}

void TestUnColor::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, color);
    QCOMPARE(StringToColor(text), TColor(color));
    QCOMPARE(ColorToString(TColor(color)), text);
}

void TestUnColor::readsOtherForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("color");
    QTest::newRow("name any case") << "CLWHITE" << int(clWhite);
    QTest::newRow("decimal") << "255" << 0xFF;
    QTest::newRow("0x") << "0xD9D9D9" << 0xD9D9D9;
    QTest::newRow("lower hex") << "$00d9d9d9" << 0xD9D9D9;
    QTest::newRow("system by number") << "$FF000008" << int(clWindowText);
    // The signed decimal form of $FF000008 is -16777208, and both forms read as the named
    // constant.
    QTest::newRow("negative decimal") << "-16777208" << int(clWindowText);
}

void TestUnColor::readsOtherForms()
{
    QFETCH(QString, text);
    QFETCH(int, color);
    QCOMPARE(StringToColor(text), TColor(color));
}

void TestUnColor::unreadable_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("word") << "bleu";
    QTest::newRow("bad hex") << "$00ZZ00";
    // A decimal beyond 32 bits is refused rather than wrapped.
    QTest::newRow("too big") << "99999999999";
}

void TestUnColor::unreadable()
{
    QFETCH(QString, text);
    try {
        StringToColor(text);
        QFAIL("no conversion error");
    } catch (const EConvertError& e) {
        QVERIFY(e.Message().contains(QStringLiteral("n'est pas une couleur correcte")));
    }
}

void TestUnColor::drawingColour()
{
    QCOMPARE(ColorToQColor(clRed), QColor(255, 0, 0));
    QCOMPARE(ColorToQColor(TColor(0xFFFFB0)), QColor(0xB0, 0xFF, 0xFF));
    QCOMPARE(QColorToColor(QColor(0xB0, 0xFF, 0xFF)), TColor(0xFFFFB0));
    // clNone has no drawing colour, whereas system colours, even with an unknown index, give a
    // valid QColor.
    QVERIFY(!ColorToQColor(clNone).isValid());
    QVERIFY(ColorToQColor(clWindowText).isValid());
    QVERIFY(ColorToQColor(TColor(0xFF00001F)).isValid()); // unknown index still draws
}

QTEST_MAIN(TestUnColor)
#include "tst_unColor.moc"
