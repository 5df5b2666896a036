// The entry screen on a dark desktop palette: every cell of the grid reads
// (the settings' pale row colours turned dark, the text lightened), and the
// pictures of the README (dark, and at 200 % with QT_SCALE_FACTOR=2).
#include "SaisieScreen.h"

#include "unContrast.h"

#include <QDir>
#include <QPalette>
#include <QStyleFactory>

namespace {
const QString Alimentation = QStringLiteral("Alimentation");
const QString Salaire = QStringLiteral("Salaire");

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x2d, 0x2d, 0x2d), text(0xe6, 0xe6, 0xe6), base(0x1e, 0x1e, 0x1e);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    p.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
    p.setColor(QPalette::Shadow, Qt::black);
    // The setColor calls above fill every colour group; this loop then overrides only the Disabled
    // group of the three text roles, so disabled text differs from the normal text colour.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, QColor(0x80, 0x80, 0x80));
    return p;
}

// Three months of a household account: salary (a credit), rent, card
// payments this month and next (Visa), a comment, one still to come.
QList<TOp> Operations()
{
    QList<TOp> ops;
    // Counting k down from 2 keeps the list in date order: b is 1 January, 1 February, then 1
    // March 2011, and each month gets four operations on b, b+1, b+2 and b+8 (for February: the
    // 1st, 2nd, 3rd and 9th).
    for (int k = 2; k >= 0; --k) {
        const QDate b = QDate(2011, 3, 1).addMonths(-k);
        ops << TOp{b, 2150, true, Salaire, QStringLiteral("Paie"), QStringLiteral("Virement")}
            << TOp{b.addDays(1), 640, false, QStringLiteral("Logement"), QStringLiteral("Loyer"), QStringLiteral("1227")}
            << TOp{b.addDays(2), 84.3, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")}
            << TOp{b.addDays(8), 45, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("Visa")};
    }
    // These three March operations bring the list to 15, which the row count check in
    // darkPaletteCellsRead relies on; the one on 25 March lies after the test clock's 15 March.
    ops << TOp{QDate(2011, 3, 12), 64.8, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("Visa")}
        << TOp{QDate(2011, 3, 14), 5, false, QStringLiteral("Notes"), QStringLiteral("Mémo"), QStringLiteral("Commentaire")}
        << TOp{QDate(2011, 3, 25), 31.5, false, Alimentation, QStringLiteral("Marché"), QStringLiteral("Espèces")};
    return ops;
}
} // namespace

class TestSaisieTheme : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void darkPaletteCellsRead();
    void screenshots();

private:
    // Application palette as it was before init, restored by cleanup and reused by screenshots for
    // the light picture.
    QPalette FPalette;
};

void TestSaisieTheme::init()
{
    FPalette = QApplication::palette();
    // Fusion draws with the application palette, so the dark colours set next reach the widgets
    // whatever the platform's native style would do.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
}

void TestSaisieTheme::cleanup() { QApplication::setPalette(FPalette); }

void TestSaisieTheme::darkPaletteCellsRead()
{
    TSaisieScreen s;
    // Opening on 1 January puts all three months of Operations() after the opening day, and a
    // FilterMois of 3 replaces the default of 1.
    s.MakeAccount(QDate(2011, 1, 1), Operations(), 3);
    TFrameSaisie* f = s.Open("dark");
    QVERIFY(f);
    const QAbstractItemModel* m = f->MoisGrid->model();
    QVERIFY(m->rowCount() > 10);
    const QPalette p = f->MoisGrid->palette();
    // Checked first because the loop below uses this palette's Base and Text for cells that give
    // no colour; a light Base here would make those checks meaningless.
    QVERIFY(IsDarkBase(p.color(QPalette::Base)));
    QSet<QString> backs;
    for (int row = 0; row < m->rowCount(); ++row) {
        for (int col = 0; col < m->columnCount(); ++col) {
            const QModelIndex i = m->index(row, col);
            const QVariant b = m->data(i, Qt::BackgroundRole);
            const QVariant t = m->data(i, Qt::ForegroundRole);
            // A cell with no BackgroundRole or ForegroundRole is painted with the grid palette's
            // Base or Text, so those are the colours compared for it.
            const QColor back = b.isValid() ? b.value<QBrush>().color() : p.color(QPalette::Base);
            const QColor fore = t.isValid() ? t.value<QBrush>().color() : p.color(QPalette::Text);
            // Colour names in #rrggbb form go into a set, so every distinct background is counted
            // once.
            backs.insert(back.name());
            QVERIFY2(ContrastRatio(fore, back) >= KMinTextContrast,
                     qPrintable(QStringLiteral("ligne %1 colonne %2 : %3 sur %4").arg(row).arg(col).arg(fore.name(), back.name())));
            QVERIFY2(IsDarkBase(back), qPrintable(back.name()));
        }
    }
    // The status colours still tell the rows apart.
    QVERIFY2(backs.size() >= 3, qPrintable(QStringList(backs.values()).join(QLatin1Char(' '))));
}

void TestSaisieTheme::screenshots()
{
    // VESK_GRAB_DIR=<folder>: saisie-sombre.png; with QT_SCALE_FACTOR=2,
    // saisie-200.png in the light palette.
    const QString dir = QString::fromLocal8Bit(qgetenv("VESK_GRAB_DIR"));
    // Without VESK_GRAB_DIR there is nowhere to write, so the test is skipped rather than failed.
    if (dir.isEmpty())
        QSKIP("VESK_GRAB_DIR not set");
    const bool scaled = qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2");
    // At 200 % the picture is taken in the light palette saved by init, not the dark one.
    if (scaled)
        QApplication::setPalette(FPalette);
    QDir().mkpath(dir);
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), Operations(), 3);
    TFrameSaisie* f = s.Open("grab");
    QVERIFY(f);
    // A fixed window size gives the same picture dimensions on every run; the wait lets layout and
    // painting settle before grab().
    s.Form->resize(1000, 620);
    QTest::qWait(200);
    QVERIFY(s.Form->grab().save(dir + (scaled ? QStringLiteral("/saisie-200.png") : QStringLiteral("/saisie-sombre.png"))));
}

QTEST_MAIN(TestSaisieTheme)
#include "tst_SaisieTheme.moc"
