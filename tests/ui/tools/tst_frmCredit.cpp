/*
 * Drives the loan-cost dialog TFormCredit by typing into its fields as a person does. Capital,
 * yearly rate and months give the payment, the yearly sum, the total and the cost, recomputed on
 * each key. A loan too large shows an error label instead of figures, months and years follow each
 * other, and the amortization window TFormAmort lists the months and copies them to the clipboard.
 * The tests also cover the currency switch at rate 6.55957 and the loan kept in the ini file for
 * the next dialog. init gives each test a fresh TTestEnv and cleanup deletes it; the ini path lies
 * under its Root.
 */
#include "VeskTest.h"

#include "IniFile.h"
#include "controls/EditBtnMath.h"
#include "tools/frmAmortissement.h"
#include "tools/frmCredit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>
#include <cmath>

// Rounds to a whole number of cents, so 856.0748 gives 85607 and comparisons are free of
// floating-point noise.
static qint64 Cents(double v) { return qint64(std::llround(v * 100.0)); }

// Gives the focus by a click, selects everything and types.
static void typeInto(QWidget* w, const QString& text)
{
    // The click may hand focus to an inner widget, for example a spin box's line edit, so the keys
    // go to the focus widget. Ctrl+A then Delete empties it before typing.
    QTest::mouseClick(w, Qt::LeftButton);
    QWidget* f = QApplication::focusWidget();
    QVERIFY(f);
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f, Qt::Key_Delete);
    typeText(f, text);
}

class TestFormCredit : public QObject {
    Q_OBJECT
private slots:
    void init() { FEnv = new TTestEnv; }
    void cleanup()
    {
        delete FEnv;
        FEnv = nullptr;
    }
    void resultsAsTheUserTypes();
    void resultTooLargeIsSaid();
    void monthsAndYearsFollowEachOther_data();
    void monthsAndYearsFollowEachOther();
    void tableAndCopy();
    void otherCurrencyConvertsResults();
    void loanRemembered();
    void loanRememberedInEachCurrency_data();
    void loanRememberedInEachCurrency();
    void screenshots();

private:
    TTestEnv* FEnv = nullptr;
};

void TestFormCredit::resultsAsTheUserTypes()
{
    TFormCredit f(FEnv->Root() + "Vesk.ini");
    QVERIFY(f.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(f.windowTitle(), QStringLiteral("Calcul du coût d'un crédit"));
    f.SetMoney("F", true, 6.55957);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    typeInto(f.Ed_Capital->Edit(), "10000");
    typeInto(f.Ed_Taux, "5");
    typeInto(f.Ed_Mois, "12");
    // 10000 at 5 % a year over 12 months gives 856.07 a month.
    QCOMPARE(Cents(f.Ed_Echeance->Value().ToDouble()), qint64(85607));
    QCOMPARE(Cents(f.Ed_annualite->Value().ToDouble()), Cents(12 * f.Ed_Echeance->Value().ToDouble()));
    // The total comes from the unrounded payment: 856.0748 × 12 = 10272.898, so 1027290 cents, not
    // 12 × 856.07 = 10272.84. The cost is total less capital, 272.90.
    QCOMPARE(Cents(f.Ed_Total->Value().ToDouble()), qint64(1027290));
    QCOMPARE(Cents(f.Ed_Cout->Value().ToDouble()), qint64(27290));
    QCOMPARE(f.Ed_Cout->Text(), QStringLiteral("272,90"));
    // A rate of 0 repays the capital in equal parts.
    typeInto(f.Ed_Taux, "0");
    // With no interest the payment is 10000 / 12 = 833.33.
    QCOMPARE(Cents(f.Ed_Echeance->Value().ToDouble()), qint64(83333));
    QCOMPARE(Cents(f.Ed_Cout->Value().ToDouble()), qint64(0));
}

// A loan whose figures the program cannot hold says so and shows none,
// rather than capped ones; a possible loan shows its figures again.
void TestFormCredit::resultTooLargeIsSaid()
{
    TFormCredit f(FEnv->Root() + "Vesk.ini");
    f.SetMoney("F", true, 6.55957);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // 900 000 000 at 50 % over 600 months goes past the 999 999 999,99 limit, so the label shows
    // and the results are zero rather than capped.
    typeInto(f.Ed_Capital->Edit(), "900000000");
    typeInto(f.Ed_Taux, "50");
    typeInto(f.Ed_Mois, "600");
    QVERIFY(f.LabelErreur->isVisible());
    QCOMPARE(f.LabelErreur->text(), QStringLiteral("Résultat trop grand : un montant dépasserait 999 999 999,99."));
    QVERIFY(f.Ed_Total->Value().IsZero());
    QVERIFY(f.Ed_Echeance->Value().IsZero());
    typeInto(f.Ed_Capital->Edit(), "10000");
    typeInto(f.Ed_Taux, "5");
    typeInto(f.Ed_Mois, "12");
    // A loan that fits hides the label again.
    QVERIFY(!f.LabelErreur->isVisible());
    QCOMPARE(Cents(f.Ed_Total->Value().ToDouble()), qint64(1027290));
    // No capital, no figure left from before.
    typeInto(f.Ed_Capital->Edit(), "0");
    QVERIFY(f.Ed_Total->Value().IsZero());
}

void TestFormCredit::monthsAndYearsFollowEachOther_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("annees");
    // Years follow months by whole years, so 30 months give 2. Typing 3 years gives 36 months.
    QTest::newRow("24 months") << "Ed_Mois" << "24" << 24 << 2;
    QTest::newRow("30 months") << "Ed_Mois" << "30" << 30 << 2;
    QTest::newRow("3 years") << "Ed_Annee" << "3" << 36 << 3;
}

void TestFormCredit::monthsAndYearsFollowEachOther()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, mois);
    QFETCH(int, annees);
    TFormCredit f(FEnv->Root() + "Vesk.ini");
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The field is picked by its object name, taken from the data row.
    typeInto(f.findChild<QSpinBox*>(field), typed);
    QCOMPARE(f.Ed_Mois->value(), mois);
    QCOMPARE(f.Ed_Annee->value(), annees);
}

void TestFormCredit::tableAndCopy()
{
    TFormCredit f(FEnv->Root() + "Vesk.ini");
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    typeInto(f.Ed_Capital->Edit(), "10000");
    typeInto(f.Ed_Taux, "5");
    typeInto(f.Ed_Mois, "12");
    QTest::mouseClick(f.ButtonTableau, Qt::LeftButton);
    QVERIFY(f.FormAmort && f.FormAmort->isVisible());
    QCOMPARE(f.FormAmort->windowTitle(), QStringLiteral("Tableau d'amortissement"));
    QTreeWidget* list = f.FormAmort->ListAmort;
    // One row per month. The last row's remaining capital (column 6) is 0,00, and row 0 shows the
    // 856,07 payment.
    QCOMPARE(list->topLevelItemCount(), 12);
    QCOMPARE(list->topLevelItem(11)->text(6), QStringLiteral("0,00"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("856,07"));

    // The shortcuts below must reach the table's window, so it is made active first.
    QApplication::setActiveWindow(f.FormAmort); // the person clicks into the table's window
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    QCOMPARE(lines.size(), 12);
    // Month 1: interest 10000 × 5 % / 12 = 41,67, capital repaid 856,07 − 41,67 = 814,41,
    // remaining 9185,59. Fields are tab-separated, lines end in CRLF, and there is no header line,
    // as the count of 12 shows.
    QCOMPARE(lines.first(), QStringLiteral("1\t10000,00\t856,07\t41,67\t41,67\t814,41\t9185,59"));
    QVERIFY(FEnv->Prompt.LastText().startsWith("Données transférées dans le presse-papiers."));

    // Closing hides the table; the same window serves the next time.
    TFormAmort* table = f.FormAmort;
    QTest::mouseClick(table->ButtonFermer, Qt::LeftButton);
    QVERIFY(!table->isVisible());
    QApplication::setActiveWindow(&f);
    typeInto(f.Ed_Mois, "24");
    QTest::mouseClick(f.ButtonTableau, Qt::LeftButton);
    // The same TFormAmort object is shown again and refilled for the 24 months.
    QCOMPARE(f.FormAmort, table);
    QCOMPARE(table->ListAmort->topLevelItemCount(), 24);
}

void TestFormCredit::otherCurrencyConvertsResults()
{
    TFormCredit f(FEnv->Root() + "Vesk.ini");
    f.SetMoney("F", true, 6.55957);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    typeInto(f.Ed_Capital->Edit(), "10000");
    typeInto(f.Ed_Taux, "5");
    typeInto(f.Ed_Mois, "12");
    const double euros = f.Ed_Echeance->Value().ToDouble();
    const bool local = f.Ed_Capital->LocalMoney();
    // The capital's button switches capital and results together, so the payment is divided or
    // multiplied by 6.55957 according to the side it was on.
    QTest::mouseClick(f.Ed_Capital->Button(), Qt::LeftButton);
    QCOMPARE(f.Ed_Capital->LocalMoney(), !local);
    QCOMPARE(f.Ed_Echeance->LocalMoney(), !local);
    QCOMPARE(Cents(f.Ed_Echeance->Value().ToDouble()), Cents(local ? euros / 6.55957 : euros * 6.55957));
}

void TestFormCredit::loanRemembered()
{
    const QString ini = FEnv->Root() + "Vesk.ini";
    {
        // This dialog is destroyed at the closing brace, before g reads the same ini file.
        TFormCredit f(ini);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        typeInto(f.Ed_Capital->Edit(), "15000");
        typeInto(f.Ed_Taux, "4,5");
        typeInto(f.Ed_Mois, "48");
    }
    TFormCredit g(ini);
    // g is never shown: the saved values are there from its construction.
    QCOMPARE(g.Ed_Capital->Value().ToDouble(), 15000.0);
    QCOMPARE(g.Ed_Mois->value(), 48);
    QCOMPARE(g.Ed_Taux->ValFloat(), 4.5);
    QVERIFY(g.Ed_Echeance->Value().ToDouble() > 0);
}

// Reopened on the same account, the loan shows as it was typed: the saved
// capital is not converted again once the dialog learns its currency.
void TestFormCredit::loanRememberedInEachCurrency_data()
{
    QTest::addColumn<bool>("euro");
    QTest::addColumn<bool>("typedInOther");
    QTest::newRow("euro account") << true << false;
    QTest::newRow("account in francs") << false << false;
    QTest::newRow("euro account, typed in francs") << true << true;
}

void TestFormCredit::loanRememberedInEachCurrency()
{
    QFETCH(bool, euro);
    QFETCH(bool, typedInOther);
    const QString ini = FEnv->Root() + "Vesk.ini";
    QString capital, echeance;
    {
        TFormCredit f(ini);
        f.SetMoney("F", euro, 6.55957);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // When set, the currency is switched before typing, so the capital is entered in the other
        // currency.
        if (typedInOther)
            QTest::mouseClick(f.Ed_Capital->Button(), Qt::LeftButton);
        typeInto(f.Ed_Capital->Edit(), "12345,67");
        typeInto(f.Ed_Taux, "4,5");
        typeInto(f.Ed_Mois, "84");
        capital = f.Ed_Capital->Text();
        echeance = f.Ed_Echeance->Text();
        // Thousands are grouped with a narrow no-break space, U+202F.
        QCOMPARE(capital, QStringLiteral("12\u202F345,67"));
    }
    TFormCredit g(ini);
    // g gets the same currency setup and the same switch. Matching texts show the saved capital
    // was not converted a second time.
    g.SetMoney("F", euro, 6.55957);
    if (typedInOther)
        QTest::mouseClick(g.Ed_Capital->Button(), Qt::LeftButton);
    QCOMPARE(g.Ed_Capital->Text(), capital);
    QCOMPARE(g.Ed_Echeance->Text(), echeance);
}

// Pictures for the documentation (VESK_GRAB_DIR set).
void TestFormCredit::screenshots()
{
    const QString dir = qEnvironmentVariable("VESK_GRAB_DIR");
    if (dir.isEmpty())
        QSKIP("VESK_GRAB_DIR not set");
    TFormCredit f(FEnv->Root() + "Vesk.ini");
    f.SetMoney("F", true, 6.55957);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    typeInto(f.Ed_Capital->Edit(), "150000");
    typeInto(f.Ed_Taux, "3,6");
    typeInto(f.Ed_Annee, "20");
    QTest::mouseClick(f.ButtonTableau, Qt::LeftButton);
    // Gives the table window time to paint before it is grabbed.
    QTest::qWait(200);
    QVERIFY(f.grab().save(dir + "/credit.png"));
    QVERIFY(f.FormAmort->grab().save(dir + "/amortissement.png"));
}

QTEST_MAIN(TestFormCredit)
#include "tst_frmCredit.moc"
