/*
 * Checks the credit calculator against figures worked out by hand. CalculCredit must give the
 * payment, the yearly sum, the total and the cost, and must give nothing for empty or unusable
 * input. TableauAmortissement must give rows that chain from the capital down to zero, with
 * cumulative interest equal to the cost. AmortLigneTextes and AmortCopieTexte must format rows for
 * a locale and join them for copying. Every money comparison goes through Cents, so values are
 * checked to the cent rather than bit for bit.
 */
#include "unCredit.h"

#include <QTest>
#include <cmath>

// Cents of a value, half away from zero.
static qint64 Cents(long double v) { return qint64(std::llround(double(v) * 100.0)); }

class TestCredit : public QObject {
    Q_OBJECT
private slots:
    void payment_data();
    void payment();
    void nothingToCompute_data();
    void nothingToCompute();
    void scheduleRepaysTheCapital_data();
    void scheduleRepaysTheCapital();
    void twentyYearsByPlainArithmetic();
    void rowTextsAndCopy();
};

// Figures worked out independently: a rate of 0 splits the capital, one
// month repays capital plus one month of interest, and the classic
// 100 000 at 5 % over 20 years (published tables: 659.96 a month).
void TestCredit::payment_data()
{
    QTest::addColumn<double>("capital");
    QTest::addColumn<double>("taux");
    QTest::addColumn<int>("mois");
    QTest::addColumn<qint64>("echeanceCents");
    QTest::addColumn<qint64>("totalCents");
    QTest::addColumn<qint64>("coutCents");
    // Total and cost follow the unrounded payment: twelve times about 856.075 is 10272.90, not 12
    // x 856.07 = 10272.84, and the cost is 10272.90 - 10000 = 272.90.
    QTest::newRow("10000 at 5 %, 12 months") << 10000.0 << 5.0 << 12 << qint64(85607) << qint64(1027290) << qint64(27290);
    QTest::newRow("rate 0: equal parts") << 1200.0 << 0.0 << 12 << qint64(10000) << qint64(120000) << qint64(0);
    // 1000 / 3 = 333.333... shows as 333.33, yet the total stays exactly 1000 because it too comes
    // from the unrounded payment.
    QTest::newRow("rate 0, not a whole cent") << 1000.0 << 0.0 << 3 << qint64(33333) << qint64(100000) << qint64(0);
    // One month: 1000 + 1000 x 12 % / 12 = 1010.
    QTest::newRow("one month") << 1000.0 << 12.0 << 1 << qint64(101000) << qint64(101000) << qint64(1000);
    QTest::newRow("100000 at 5 %, 20 years") << 100000.0 << 5.0 << 240 << qint64(65996) << qint64(15838938)
                                              << qint64(5838938);
}

void TestCredit::payment()
{
    QFETCH(double, capital);
    QFETCH(double, taux);
    QFETCH(int, mois);
    QFETCH(qint64, echeanceCents);
    QFETCH(qint64, totalCents);
    QFETCH(qint64, coutCents);
    const auto r = CalculCredit(capital, taux, mois);
    QVERIFY(r);
    QCOMPARE(Cents(r->Echeance), echeanceCents);
    // The yearly figure is checked as twelve payments, with both sides rounded to cents first.
    QCOMPARE(Cents(r->Annualite), Cents(12 * r->Echeance));
    QCOMPARE(Cents(r->Total), totalCents);
    QCOMPARE(Cents(r->Cout), coutCents);
}

void TestCredit::nothingToCompute_data()
{
    QTest::addColumn<double>("capital");
    QTest::addColumn<double>("taux");
    QTest::addColumn<int>("mois");
    QTest::newRow("no capital") << 0.0 << 5.0 << 12;
    QTest::newRow("no month") << 1000.0 << 5.0 << 0;
    QTest::newRow("negative months") << 1000.0 << 5.0 << -3;
    // Capital and rate this large must give no result, and so must the NaN rate in the next row.
    QTest::newRow("overflow") << 1e300 << 1e300 << 1000;
    QTest::newRow("not a number") << 1000.0 << std::nan("") << 12;
}

void TestCredit::nothingToCompute()
{
    QFETCH(double, capital);
    QFETCH(double, taux);
    QFETCH(int, mois);
    QVERIFY(!CalculCredit(capital, taux, mois));
    // Whatever CalculCredit refuses, the schedule for the same input must be empty too.
    QVERIFY(TableauAmortissement(mois, taux, capital).isEmpty());
}

void TestCredit::scheduleRepaysTheCapital_data()
{
    QTest::addColumn<double>("capital");
    QTest::addColumn<double>("taux");
    QTest::addColumn<int>("mois");
    QTest::newRow("10000 at 5 %, 12 months") << 10000.0 << 5.0 << 12;
    QTest::newRow("rate 0") << 1000.0 << 0.0 << 3;
    QTest::newRow("one month") << 1000.0 << 12.0 << 1;
    QTest::newRow("250000 at 3.85 %, 25 years") << 250000.0 << 3.85 << 300;
}

void TestCredit::scheduleRepaysTheCapital()
{
    QFETCH(double, capital);
    QFETCH(double, taux);
    QFETCH(int, mois);
    const auto lignes = TableauAmortissement(mois, taux, capital);
    QCOMPARE(lignes.size(), mois);
    QCOMPARE(lignes.first().Mois, 1);
    QCOMPARE(Cents(lignes.first().Capital), Cents(capital));
    // The last remaining capital need only round to zero cents, so a tiny residue is allowed.
    QCOMPARE(Cents(lignes.last().CapitalRestant), qint64(0));
    // The interest paid is the cost of the credit.
    QCOMPARE(Cents(lignes.last().InteretsCumules), Cents(CalculCredit(capital, taux, mois)->Cout));
    // Each row starts from the previous row's remaining capital, compared exactly as doubles, so
    // rows must chain without being rounded in between.
    for (int i = 1; i < lignes.size(); ++i)
        QCOMPARE(lignes[i].Capital, lignes[i - 1].CapitalRestant);
}

// The payment found by the formula, carried month by month with plain
// arithmetic in cents-free doubles, leaves nothing due after 240 months.
void TestCredit::twentyYearsByPlainArithmetic()
{
    const double capital = 200000, taux = 3.6;
    const auto r = CalculCredit(capital, taux, 240);
    QVERIFY(r);
    double du = capital;
    // 3.6 % a year is 0.3 % a month, hence 0.003; each pass adds the month's interest and takes
    // off one payment.
    for (int i = 0; i < 240; ++i)
        du = du + du * 0.003 - double(r->Echeance);
    // Less than half a cent may remain after 240 months; on failure the message prints the
    // residue.
    QVERIFY2(std::fabs(du) < 0.005, qPrintable(QString::number(du)));
    QCOMPARE(Cents(r->Echeance), qint64(117022)); // 1 170.22 a month
}

void TestCredit::rowTextsAndCopy()
{
    const auto lignes = TableauAmortissement(12, 5.0, 10000);
    const QLocale fr(QLocale::French, QLocale::France);
    const QStringList premiere = AmortLigneTextes(lignes.first(), fr);
    // The fields are, in order: capital at the start, payment, interest of the month, interest so
    // far, capital repaid and capital left. The French locale uses a decimal comma and no
    // thousands separator. 856,07 - 41,67 gives 814,40, yet the row shows 814,41 because each
    // field is rounded on its own.
    QCOMPARE(premiere, (QStringList{"10000,00", "856,07", "41,67", "41,67", "814,41", "9185,59"}));
    // The last remaining capital is a rounding residue, shown as zero.
    QCOMPARE(AmortLigneTextes(lignes.last(), fr).last(), QStringLiteral("0,00"));
    // The C locale gives a decimal point instead.
    QCOMPARE(AmortLigneTextes(lignes.first(), QLocale::c()).first(), QStringLiteral("10000.00"));

    QList<QStringList> rows;
    for (int i : {0, 1})
        rows.append(QStringList{QString::number(lignes[i].Mois)} + AmortLigneTextes(lignes[i], fr));
    // Fields are joined by tabs and rows by CRLF, with no line break after the last row; row 2's
    // cumulative interest is 41,67 + 38,27 = 79,94.
    QCOMPARE(AmortCopieTexte(rows), QStringLiteral("1\t10000,00\t856,07\t41,67\t41,67\t814,41\t9185,59\r\n"
                                                   "2\t9185,59\t856,07\t38,27\t79,94\t817,80\t8367,79"));
    // An empty list of rows copies as an empty string.
    QCOMPARE(AmortCopieTexte({}), QString());
}

QTEST_GUILESS_MAIN(TestCredit)
#include "tst_unCredit.moc"
