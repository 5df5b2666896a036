// Month windows of the entry screen, the arrows' enabling, the totals line,
// the balance texts and the row styles.
#include "VeskTest.h"

#include "unSaisieWindow.h"
#include "unDefinition.h"
#include "unRoutine.h"

#include <QTest>

namespace {
// KFirst and KLast are the account's first and last dates. Dates copies them into a TCompte so
// that windows can be clipped to that range.
const QDate KFirst(2009, 6, 12);
const QDate KLast(2011, 5, 20);

void Dates(TCompte& c)
{
    c.FirstDate = KFirst;
    c.LastDate = KLast;
}
} // namespace

class TestSaisieWindow : public QObject {
    Q_OBJECT
private slots:
    void window_data();
    void window();
    void arrows_data();
    void arrows();
    void filterText();
    void totals_data();
    void totals();
    void soldeTexts();
    void rowStyles();
    void soldeColumn_data();
    void soldeColumn();
};

void TestSaisieWindow::window_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    // Today is 15 May 2011. Pairs of months are counted back from next
    // month: April-May, February-March, December-January.
    QTest::newRow("2 mois, mai") << 2 << QDate(2011, 5, 3) << false << QDate(2011, 4, 1) << QDate(2011, 6, 1);
    QTest::newRow("2 mois, mars") << 2 << QDate(2011, 3, 31) << false << QDate(2011, 2, 1) << QDate(2011, 4, 1);
    QTest::newRow("2 mois, janvier") << 2 << QDate(2011, 1, 1) << false << QDate(2010, 12, 1) << QDate(2011, 2, 1);
    // Min is the first day of the window and Max the first day after it, so a one-month window of
    // February runs from 1 February to 1 March.
    QTest::newRow("1 mois") << 1 << QDate(2011, 2, 28) << false << QDate(2011, 2, 1) << QDate(2011, 3, 1);
    // Three and six months are counted back from next month the same way: 28 February falls in
    // December to February and in December to May. A year is the calendar year.
    QTest::newRow("3 mois") << 3 << QDate(2011, 2, 28) << false << QDate(2010, 12, 1) << QDate(2011, 3, 1);
    QTest::newRow("6 mois") << 6 << QDate(2011, 2, 28) << false << QDate(2010, 12, 1) << QDate(2011, 6, 1);
    QTest::newRow("année") << 12 << QDate(2011, 2, 28) << false << QDate(2011, 1, 1) << QDate(2012, 1, 1);
    QTest::newRow("année passée") << 12 << QDate(2010, 7, 4) << false << QDate(2010, 1, 1) << QDate(2011, 1, 1);
    // Mode 0 means no window and returns the account's own first and last dates.
    QTest::newRow("pas de filtrage") << 0 << QDate(2010, 7, 4) << false << KFirst << KLast;
    // Outside the account: brought back to its first or last date, unless exact.
    QTest::newRow("avant le compte") << 1 << QDate(2008, 1, 1) << false << QDate(2009, 6, 1) << QDate(2009, 7, 1);
    QTest::newRow("avant le compte, exact") << 1 << QDate(2008, 1, 1) << true << QDate(2008, 1, 1) << QDate(2008, 2, 1);
    QTest::newRow("après le compte") << 1 << QDate(2011, 7, 15) << false << QDate(2011, 5, 1) << QDate(2011, 6, 1);
    // Never forward past next month.
    QTest::newRow("futur, exact") << 1 << QDate(2011, 9, 1) << true << QDate(2011, 5, 1) << QDate(2011, 6, 1);
}

void TestSaisieWindow::window()
{
    QFETCH(int, mode);
    QFETCH(QDate, date);
    QFETCH(bool, exact);
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    TTestEnv env;
    TCompte c;
    Dates(c);
    // Today is passed in, so the window does not depend on the clock.
    const TMonthWindow w = MonthWindow(c, mode, date, exact, QDate(2011, 5, 15));
    QCOMPARE(w.Min, min);
    QCOMPARE(w.Max, max);
}

void TestSaisieWindow::arrows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    QTest::addColumn<bool>("gauche");
    QTest::addColumn<bool>("droit");
    // The right arrow stays on while KLast is on or after Max, so 20 May turns it off for May. The
    // left arrow goes off once Min is on or before KFirst.
    QTest::newRow("dernier mois") << 1 << QDate(2011, 5, 1) << QDate(2011, 6, 1) << true << false;
    // The last date on or after the window's end keeps the right arrow.
    QTest::newRow("mois d'avant") << 1 << QDate(2011, 4, 1) << QDate(2011, 5, 1) << true << true;
    QTest::newRow("fin le jour même") << 1 << QDate(2011, 4, 20) << QDate(2011, 5, 20) << true << true;
    QTest::newRow("premier mois") << 1 << QDate(2009, 6, 1) << QDate(2009, 7, 1) << false << true;
    QTest::newRow("début le jour même") << 1 << QDate(2009, 6, 12) << QDate(2009, 7, 12) << false << true;
    // Without a window, neither arrow is enabled.
    QTest::newRow("pas de filtrage") << 0 << KFirst << KLast << false << false;
}

void TestSaisieWindow::arrows()
{
    QFETCH(int, mode);
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    QFETCH(bool, gauche);
    QFETCH(bool, droit);
    TTestEnv env;
    TCompte c;
    Dates(c);
    const TNavigation n = Navigation(c, mode, {min, max});
    QCOMPARE(n.Gauche, gauche);
    QCOMPARE(n.Droit, droit);

    // The arrows move by the window's size.
    if (mode > 0) {
        // Going back gives the block of mode months that ends at Min. Going forward from there
        // starts at that block's Max, so the two moves bring Min back.
        const TMonthWindow back = MoveWindow({min, max}, mode, false);
        QCOMPARE(back.Max, min);
        QCOMPARE(back.Min, min.addMonths(-mode));
        const TMonthWindow next = MoveWindow(back, mode, true);
        QCOMPARE(next.Min, min);
        QCOMPARE(next.Max, min.addMonths(mode));
    }
}

// Dates are written day/month/year and Max is excluded; mode 0 gives no filter.
void TestSaisieWindow::filterText()
{
    TTestEnv env;
    QCOMPARE(WindowFilter({QDate(2011, 4, 1), QDate(2011, 6, 1)}, 2),
             QStringLiteral("Date >= '01/04/2011' and Date < '01/06/2011'"));
    QVERIFY(WindowFilter({KFirst, KLast}, 0).isEmpty());
}

void TestSaisieWindow::totals_data()
{
    QTest::addColumn<double>("credit");
    QTest::addColumn<double>("debit");
    QTest::addColumn<QString>("colour");
    // The balance is blue only when credit exceeds debit, and red otherwise. The debit total
    // itself is always green.
    QTest::newRow("crédit") << 100.0 << 40.0 << QStringLiteral("blue");
    QTest::newRow("débit") << 40.0 << 100.0 << QStringLiteral("red");
    // Equal totals are red, also when binary sums differ in the last bit.
    QTest::newRow("égaux") << 0.3 << (0.1 + 0.2) << QStringLiteral("red");
    QTest::newRow("nuls") << 0.0 << 0.0 << QStringLiteral("red");
}

void TestSaisieWindow::totals()
{
    QFETCH(double, credit);
    QFETCH(double, debit);
    QFETCH(QString, colour);
    TTestEnv env;
    TCompte c;
    c.Euro = true;
    const QString m = TotalMarkup(c, Eur(credit), Eur(debit));
    QVERIFY(m.startsWith(QStringLiteral("<font face=\"MS Sans Serif\" size=\"10\"> Crédit = <font color=\"blue\">")));
    QVERIFY(m.contains(QStringLiteral("  Débit = <font color=\"green\">") + FormatMontant(true, true, QStringLiteral("F"), 1.0, Eur(debit))));
    QVERIFY2(m.contains(QStringLiteral("  Solde = <font color=\"%1\">").arg(colour)), qPrintable(m));
    QVERIFY(m.endsWith(QStringLiteral("</font></font>")));
}

void TestSaisieWindow::soldeTexts()
{
    TTestEnv env;
    TCompte c;
    c.Euro = true;
    c.Symbole = QStringLiteral("F");
    c.Solde = Eur(-12.5);
    c.SoldeI = Eur(100);
    // With no card, no difference text is built. Solde is shown without a symbol, and SoldeInst
    // with €.
    TSoldeTexts t = SoldeTexts(c);
    QCOMPARE(t.Solde, QStringLiteral("-12,50"));
    QVERIFY(t.SoldeNegatif);
    QCOMPARE(t.SoldeInst, QStringLiteral("100,00 €"));
    QVERIFY(!t.HasDiff);
    QVERIFY(t.SoldeHint.startsWith(QStringLiteral("Solde réel toutes opérations réalisées (")));
    QVERIFY(t.SoldeHint.endsWith(QStringLiteral(" F)")));

    // An immediate card is listed as such. A deferred card gives one line per settlement date with
    // its total.
    const int cb = c.AddCarte();
    c.Carte[size_t(cb)]->Nom = QStringLiteral("CB");
    const int visa = c.AddCarte();
    TCarte& v = *c.Carte[size_t(visa)];
    v.Nom = QStringLiteral("Visa");
    v.DebitDiff = true;
    v.LiqMois = QDate(2011, 3, 31);
    v.LiqMoisPlus = QDate(2011, 4, 30);
    v.DebitMois = Eur(130.25);
    v.DebitMoisPlus = Eur(20);
    t = SoldeTexts(c);
    QCOMPARE(t.Cartes, QStringList({QStringLiteral("CB : débit immédiat"),
                                    QStringLiteral("Visa : solde le 31/03/2011 = 130,25 €"),
                                    QStringLiteral("Visa : solde le 30/04/2011 = 20,00 €")}));
    QVERIFY(t.HasDiff);
    QCOMPARE(t.SoldeInst, QStringLiteral("100,00 € diff = "));
    // SoldeDiff takes only the first settlement off SoldeI: 100 - 130.25 = -30.25. The 20 due on
    // 30 April is not taken off.
    QCOMPARE(t.SoldeDiff, QStringLiteral("-30,25 €"));
    QVERIFY(t.DiffNegatif);
}

void TestSaisieWindow::rowStyles()
{
    TTestEnv env;
    TVesk v;
    v.LigneP = 1;
    v.LigneC = 2;
    v.LigneU = 3;
    v.LigneM = 4;
    v.LigneD = 5;
    v.LigneRecette = 6;
    v.LigneX = 7;
    // On credit rows, X keeps its own colour and font, P takes LigneP with FontRecette, and C and
    // U take LigneRecette.
    QCOMPARE(RowStyle(v, PointeFromLetter(QStringLiteral("X")), true).Back, 7);
    QCOMPARE(RowStyle(v, PointeFromLetter(QStringLiteral("X")), true).Font, &v.FontX);
    QCOMPARE(RowStyle(v, PointeFromLetter(QStringLiteral("P")), true).Back, 1);
    QCOMPARE(RowStyle(v, PointeFromLetter(QStringLiteral("P")), true).Font, &v.FontRecette);
    QCOMPARE(RowStyle(v, PointeFromLetter(QStringLiteral("C")), true).Back, 6);
    QCOMPARE(RowStyle(v, PointeFromLetter(QStringLiteral("U")), true).Back, 6);
    const struct {
        const char* Pointe;
        TColor Back;
        const TFont* Font;
    } debits[] = {{"P", 1, &v.FontP}, {"C", 2, &v.FontC}, {"U", 3, &v.FontU}, {"M", 4, &v.FontM}, {"D", 5, &v.FontD}};
    for (const auto& d : debits) {
        const TRowStyle r = RowStyle(v, PointeFromLetter(QString::fromLatin1(d.Pointe)), false);
        QVERIFY(!r.Keep);
        QCOMPARE(r.Back, d.Back);
        QCOMPARE(r.Font, d.Font);
    }
    // An unknown letter gives Keep rather than a style.
    QVERIFY(RowStyle(v, PointeFromLetter(QStringLiteral("Z")), false).Keep);
}

void TestSaisieWindow::soldeColumn_data()
{
    QTest::addColumn<double>("solde");
    QTest::addColumn<int>("colour");
    // Authorised overdraft 100.
    QTest::newRow("positif") << 10.0 << 5898073;
    QTest::newRow("zéro") << 0.0 << 5898073;
    QTest::newRow("découvert autorisé") << -100.0 << 7978239;
    QTest::newRow("au-delà") << -100.01 << 6447871;
}

void TestSaisieWindow::soldeColumn()
{
    QFETCH(double, solde);
    QFETCH(int, colour);
    TTestEnv env;
    TCompte c;
    c.DebitAut = Eur(100);
    QCOMPARE(SoldeColor(c, Eur(solde)), colour);
}

QTEST_GUILESS_MAIN(TestSaisieWindow)
#include "tst_SaisieWindow.moc"
