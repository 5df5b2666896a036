// Row colours on a dark palette: every configured pair reads (contrast of
// at least 4.5), backgrounds stay dark and keep their hue; on a light
// palette nothing changes.
#include <QTest>

#include "unContrast.h"

class TestUnContrast : public QObject {
    Q_OBJECT
private slots:
    void contrastRatio();
    void darkBase_data();
    void darkBase();
    void lightBaseKeepsTheSettings_data();
    void lightBaseKeepsTheSettings();
    void invalidStaysInvalid();
};

void TestUnContrast::contrastRatio()
{
    QCOMPARE(qRound(ContrastRatio(Qt::black, Qt::white)), 21);
    QCOMPARE(ContrastRatio(Qt::red, Qt::red), 1.0);
    QVERIFY(IsDarkBase(QColor(0x2b, 0x2b, 0x2b)));
    QVERIFY(IsDarkBase(QColor(0x23, 0x26, 0x2e)));
    QVERIFY(!IsDarkBase(Qt::white));
    QVERIFY(!IsDarkBase(QColor(0xef, 0xef, 0xef)));
    QVERIFY(!IsDarkBase(QColor()));
}

void TestUnContrast::darkBase_data()
{
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<QColor>("base");
    const QColor breeze(0x23, 0x26, 0x2e);
    const QColor adwaita(0x2d, 0x2d, 0x2d);
    const QColor light(0xfc, 0xfc, 0xfc); // the dark palette's own text
    // The settings' default rows: ticked grey, counted white, card this
    // month pale cyan, next month pale yellow, future pale green, comment
    // pale red; text in the palette's colour or the settings' black.
    const struct {
        const char* name;
        QColor back;
    } rows[] = {{"P grey", QColor(0xd9, 0xd9, 0xd9)},  {"C white", Qt::white},
                {"M cyan", QColor(0xb0, 0xff, 0xff)}, {"D yellow", QColor(0xff, 0xff, 0x7d)},
                {"U green", QColor(0x80, 0xff, 0x80)}, {"X red", QColor(0xff, 0x71, 0x71)},
                {"strong blue", QColor(0x00, 0x00, 0x80)}, {"black", Qt::black}};
    for (const auto& r : rows) {
        QTest::addRow("%s, light text, breeze", r.name) << r.back << light << breeze;
        QTest::addRow("%s, black text, adwaita", r.name) << r.back << QColor(Qt::black) << adwaita;
        QTest::addRow("%s, navy text, adwaita", r.name) << r.back << QColor(0x00, 0x00, 0x80) << adwaita;
        QTest::addRow("%s, red text, breeze", r.name) << r.back << QColor(Qt::red) << breeze;
    }
}

void TestUnContrast::darkBase()
{
    QFETCH(QColor, back);
    QFETCH(QColor, fore);
    QFETCH(QColor, base);
    const TRowColours r = ReadableRowColours(back, fore, base);
    QVERIFY2(ContrastRatio(r.Fore, r.Back) >= KMinTextContrast,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(r.Fore.name(), r.Back.name()).arg(ContrastRatio(r.Fore, r.Back))));
    QVERIFY2(IsDarkBase(r.Back), qPrintable(r.Back.name()));
    // Still the configured colour's family, so that the rows stay apart.
    if (back.hslSaturationF() > 0.2)
        QVERIFY2(qAbs(r.Back.hslHue() - back.hslHue()) <= 2, qPrintable(r.Back.name()));
    // White, the usual row, is the base itself.
    if (back == QColor(Qt::white))
        QCOMPARE(r.Back.name(), base.name());
    // A text that already reads is left alone.
    if (ContrastRatio(fore, r.Back) >= KMinTextContrast)
        QCOMPARE(r.Fore, fore);
}

void TestUnContrast::lightBaseKeepsTheSettings_data()
{
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<QColor>("base");
    QTest::newRow("yellow on white") << QColor(0xff, 0xff, 0x7d) << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("even a poor choice") << QColor(0xff, 0xff, 0x7d) << QColor(Qt::white) << QColor(0xef, 0xef, 0xef);
}

void TestUnContrast::lightBaseKeepsTheSettings()
{
    QFETCH(QColor, back);
    QFETCH(QColor, fore);
    QFETCH(QColor, base);
    const TRowColours r = ReadableRowColours(back, fore, base);
    QCOMPARE(r.Back, back);
    QCOMPARE(r.Fore, fore);
    QCOMPARE(ReadableBackground(back, base), back);
}

void TestUnContrast::invalidStaysInvalid()
{
    const TRowColours r = ReadableRowColours(QColor(), QColor(), QColor(0x20, 0x20, 0x20));
    QVERIFY(!r.Back.isValid());
    QVERIFY(!r.Fore.isValid());
    // A text with no background of its own reads on the base.
    const TRowColours t = ReadableRowColours(QColor(), QColor(Qt::black), QColor(0x20, 0x20, 0x20));
    QVERIFY(ContrastRatio(t.Fore, QColor(0x20, 0x20, 0x20)) >= KMinTextContrast);
}

QTEST_APPLESS_MAIN(TestUnContrast)
#include "tst_unContrast.moc"
