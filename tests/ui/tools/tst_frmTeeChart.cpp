/*
 * Tests the statistics window over an account fixture: pie or bar charts of expenses or income by
 * category, or of one category by label, and a table of months and totals. They also cover the
 * rules tying the first and last month together, whole-year mode, year change and an empty period.
 * Each test fills TStatFixture's Ta_Mois, builds and shows TFormTeeChart, and drives its drop-down
 * lists by keyboard through Choose. PieValues reads the chart back as label → cents. Expected
 * figures are summed in the test from the fixture in euros and, in the francs row, multiplied by
 * the rate before being compared in cents. Screenshots are taken only when VESK_GRAB_DIR is set.
 */
#include "VeskTest.h"

#include "dmDataBase.h"
#include "tools/frmTeeChart.h"
#include "unDefinitionCompte.h"
#include "unRoutine.h"
#include "unStatistique.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPieSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {
// Cents of an amount held in a chart (a double at the display boundary).
qint64 Cents(double v) { return qint64(std::llround(v * 100)); }

// Chooses an item of a drop-down list as a person does: a click opens it,
// keys move to the item and Enter takes it.
void Choose(QComboBox* combo, const QString& text)
{
    // The item's index gives the number of Down presses after Home. For index 0, Home is followed
    // directly by Enter, while a missing text fails at once.
    const int target = combo->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    QTest::mouseClick(combo, Qt::LeftButton);
    // The click opens the popup, and focus moves to its list, where the keys must go.
    QWidget* popup = QApplication::focusWidget();
    QVERIFY(popup);
    QTest::keyClick(popup, Qt::Key_Home);
    for (int i = 0; i < target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), text);
}
// A click on the box of a check box (its right part is empty space).
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
} // namespace

// An account with, in the first quarter of 2011, debits in two categories
// (one with a quote in its name), credits, and a comment "X" of 99.00 that
// no figure may count.
struct TStatFixture {
    TTestEnv Env;
    TdtmVesk Store;
    TCompte Compte;

    // The 1234.56 balance reappears at the end of the foot text in periodWithoutOperations. The
    // year spin box is expected to start at 2009, the year of FirstDate.
    TStatFixture()
    {
        Compte.Solde = Eur(1234.56);
        Compte.Symbole = QStringLiteral("F");
        Compte.FirstDate = QDate(2009, 6, 1);
        // The data set is created before any Append.
        Store.Ta_Mois->CreateDataSet();
        Add(QDate(2011, 1, 5), "C", "Alimentation", "Marché", 12.50, "-");
        Add(QDate(2011, 1, 20), "C", "Alimentation", "Super", 40.25, "-");
        Add(QDate(2011, 2, 3), "C", "Alimentation", "Marché", 7.25, "-");
        // The "X" row must be left out of every figure, while the "U" Prime below is counted in
        // the 1700 of Salaire.
        Add(QDate(2011, 2, 10), "X", "Alimentation", "Note", 99.00, "-");
        Add(QDate(2011, 2, 28), "C", "Salaire", "Paie", 1500.00, "+");
        Add(QDate(2011, 3, 2), "C", "Loisirs d'été", "Cinéma", 9.00, "-");
        Add(QDate(2011, 3, 5), "U", "Salaire", "Prime", 200.00, "+");
        // Seen only when the year is switched to 2010, as 100000 cents.
        Add(QDate(2010, 12, 30), "C", "Alimentation", "Super", 1000.00, "-"); // another year
    }
    // Appends and posts one row. The amount is always positive, and RD gives the sign: "-" for a
    // debit, "+" for a credit.
    void Add(const QDate& d, const char* pointe, const QString& rub, const QString& lib, double montant, const char* rd)
    {
        TMyClientDataSet& m = *Store.Ta_Mois;
        m.Append();
        m.FieldByName(QStringLiteral("Date"))->SetAsDate(d);
        m.FieldByName(QStringLiteral("Pointe"))->SetAsString(QString::fromLatin1(pointe));
        m.FieldByName(QStringLiteral("Rubrique"))->SetAsString(rub);
        m.FieldByName(QStringLiteral("Libellé"))->SetAsString(lib);
        m.FieldByName(QStringLiteral("Montant"))->SetAsFloat(montant);
        m.FieldByName(QStringLiteral("RD"))->SetAsString(QString::fromLatin1(rd));
        m.Post();
    }
};

class TestFormTeeChart : public QObject {
    Q_OBJECT
private slots:
    void chartAndTableOfTheQuarter_data();
    void chartAndTableOfTheQuarter();
    void monthRangeAndWholeYear();
    void incomeAndExpensesApart_data();
    void incomeAndExpensesApart();
    void periodWithoutOperations();
    void screenshots();
};

// Slices of the visible pie: label head -> cents.
static QMap<QString, qint64> PieValues(QChartView* view)
{
    // An empty series list gives an empty map, which periodWithoutOperations expects.
    QMap<QString, qint64> values;
    const auto series = view->chart()->series();
    if (series.isEmpty())
        return values;
    // A bar chart is not a pie, so it also gives an empty map.
    auto* pie = qobject_cast<QPieSeries*>(series.first());
    if (!pie)
        return values;
    // Legend entries read "(index) label amount symbol"; the amount's
    // group separator is a (narrow) space.
    for (QPieSlice* s : pie->slices()) {
        // Example: "(1) Alimentation 60,00 F" becomes "Alimentation 60,00 F" after ") ", then
        // "Alimentation 60,00" once the symbol is cut. Chopping trailing digits, spaces, commas
        // and '-' then leaves "Alimentation". A name ending in a digit would lose it too.
        QString label = s->label().mid(s->label().indexOf(QStringLiteral(") ")) + 2);
        label.truncate(label.lastIndexOf(QLatin1Char(' '))); // the symbol
        while (!label.isEmpty() && (label.back().isDigit() || label.back().isSpace() || label.back() == QLatin1Char(',')
                                    || label.back() == QLatin1Char('-')))
            label.chop(1);
        values.insert(label, Cents(s->value()));
    }
    return values;
}

void TestFormTeeChart::chartAndTableOfTheQuarter_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<double>("rate");
    // The francs row turns on conversion and scales every expected amount by the rate.
    QTest::newRow("euros") << false << 1.0;
    QTest::newRow("francs") << true << 6.55957;
}

void TestFormTeeChart::chartAndTableOfTheQuarter()
{
    QFETCH(bool, local);
    QFETCH(double, rate);
    TStatFixture f;
    TFormTeeChart w(f.Store, f.Compte, Today());
    w.SetTeeMoneyChange(QStringLiteral("Franc français (FRF)"), QStringLiteral("F"));
    QCOMPARE(w.CB_Monnaie->text(), QStringLiteral("Statistique en Franc français (FRF)"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // January becomes the first month while the last month stays at index 2, March.
    Choose(w.CB_MoisD, NomMois(1)); // January .. March (the current month)
    QCOMPARE(w.CB_MoisF->currentIndex(), 2);
    // Ticking conversion only in the francs row; the check below holds for both rows.
    if (local)
        ClickBox(w.CB_Monnaie);
    QCOMPARE(w.CB_Monnaie->isChecked(), local);

    // Sums made here from the fixture, the comment left out.
    const double alimentation = 12.50 + 40.25 + 7.25, loisirs = 9.00, salaire = 1500.00 + 200.00;
    // Example: the 60.00 of Alimentation in francs gives 60 × 6.55957 = 393.5742, which rounds to
    // 39357 cents.
    auto conv = [rate](double euros) { return qint64(std::llround(euros * rate * 100)); };
    QCOMPARE(w.ComboBoxCodeRef->currentText(), QStringLiteral("Toutes les rubriques"));
    // With "Toutes les rubriques" the default direction shows expenses: Alimentation 60.00 and
    // Loisirs 9.00.
    QMap<QString, qint64> all = PieValues(w.DBChartRubrique); // the expenses
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.value("Alimentation"), conv(alimentation));
    QCOMPARE(all.value("Loisirs d'été"), conv(loisirs));
    Choose(w.CB_Sens, QStringLiteral("Recettes"));
    all = PieValues(w.DBChartRubrique);
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.value("Salaire"), conv(salaire));
    const QString foot = w.LabelFoot->text();
    QVERIFY2(amountDigits(foot).contains(amountDigits(QLocale().toString(conv(salaire) / 100.0, 'f', 2))), qPrintable(foot));
    QVERIFY2(foot.contains(local ? " F" : " €"), qPrintable(foot));

    // A single category splits its total by label: Marché 12.50 + 7.25, and Super 40.25.
    Choose(w.ComboBoxCodeRef, QStringLiteral("Alimentation"));
    QMap<QString, qint64> labels = PieValues(w.DBChartRubrique);
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels.value("Marché"), conv(12.50 + 7.25));
    QCOMPARE(labels.value("Super"), conv(40.25));
    QVERIFY(w.DBChartRubrique->chart()->title().contains("Alimentation"));
    QVERIFY(w.DBChartRubrique->chart()->title().contains(
        QStringLiteral("Mois de %1 à %2 2011").arg(NomMois(1), NomMois(3))));
    QVERIFY2(w.LabelFoot->text().startsWith("Total pour la rubrique = "), qPrintable(w.LabelFoot->text()));

    // The same figures in the bar chart.
    Choose(w.CB_Histo, QStringLiteral("Histogramme"));
    auto* bars = qobject_cast<QBarSeries*>(w.DBChartRubrique->chart()->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    qint64 sum = 0;
    for (QBarSet* set : bars->barSets())
        sum += Cents(set->at(0));
    QCOMPARE(sum, conv(alimentation));

    // The table: categories as rows, months then "Total" as columns.
    QTableWidget* t = w.sgStatistique;
    auto cell = [t](int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); };
    auto money = [conv](double euros) { return amountDigits(QLocale().toString(conv(euros) / 100.0, 'f', 2)); };
    QCOMPARE(cell(0, 0), QStringLiteral("Année 2011"));
    // A heading column, January to March, then Total.
    QCOMPARE(t->columnCount(), 5);
    QCOMPARE(cell(0, 1), NomMois(1));
    QCOMPARE(cell(0, 4), QStringLiteral("Total"));
    // Income, then expenses, each under its heading.
    QCOMPARE(t->rowCount(), 1 + 2 + 3 + 3);
    QStringList titles;
    for (int r = 1; r < t->rowCount(); ++r)
        titles << cell(r, 0);
    QCOMPARE(titles, (QStringList{"Recettes", "Salaire", "Dépenses", "Alimentation", "Loisirs d'été", "Débit", "Crédit", "SOLDE"}));
    // The Recettes and Dépenses heading rows carry no amounts.
    QCOMPARE(cell(1, 1), QString());
    QCOMPARE(cell(3, 1), QString());
    // For each table row, the expected January, February, March and Total. Example: the SOLDE for
    // January is 0 credit − 52.75 debit = −52.75.
    const QList<QPair<int, QList<double>>> expected{
        {2, {0, 1500.00, 200.00, salaire}},
        {4, {12.50 + 40.25, 7.25, 0, alimentation}},
        {5, {0, 0, 9.00, loisirs}},
        {6, {52.75, 7.25, 9.00, alimentation + loisirs}},
        {7, {0, 1500.00, 200.00, salaire}},
        {8, {-52.75, 1500.00 - 7.25, 200.00 - 9.00, salaire - alimentation - loisirs}},
    };
    for (const auto& [r, values] : expected)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(amountDigits(cell(r, c + 1)), money(values[c]));
    // A negative balance is red and a positive one black.
    QCOMPARE(t->item(8, 1)->foreground().color(), QColor(Qt::red)); // debits above credits
    QCOMPARE(t->item(8, 2)->foreground().color(), QColor(Qt::black));
}

void TestFormTeeChart::incomeAndExpensesApart_data()
{
    QTest::addColumn<QString>("rubrique");
    QTest::addColumn<QString>("sens"); // with "Toutes les rubriques"
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("slices");
    // The "one category" row leaves the direction empty, so the direction list is left untouched.
    QTest::newRow("expenses") << "Toutes les rubriques" << "Dépenses" << "Dépenses par rubrique"
                              << QStringList{"Alimentation", "Loisirs d'été"};
    QTest::newRow("income") << "Toutes les rubriques" << "Recettes" << "Recettes par rubrique" << QStringList{"Salaire"};
    QTest::newRow("one category") << "Alimentation" << QString() << "Volume par libellé pour la rubrique : Alimentation"
                                  << QStringList{"Marché", "Super"};
}

// Income and expenses are never slices of one pie: "Toutes les rubriques"
// shows one or the other, and the title says which; a single category shows
// its labels.
void TestFormTeeChart::incomeAndExpensesApart()
{
    QFETCH(QString, rubrique);
    QFETCH(QString, sens);
    QFETCH(QString, title);
    QFETCH(QStringList, slices);
    TStatFixture f;
    TFormTeeChart w(f.Store, f.Compte, Today());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Choose(w.CB_MoisD, NomMois(1));
    if (!sens.isEmpty())
        Choose(w.CB_Sens, sens);
    // The category is chosen only when it is not already current.
    if (rubrique != w.ComboBoxCodeRef->currentText())
        Choose(w.ComboBoxCodeRef, rubrique);
    // The direction list is enabled only for "Toutes les rubriques".
    QCOMPARE(w.CB_Sens->isEnabled(), !sens.isEmpty());
    // The title's first line names what is shown, and what follows "<br>" is the period.
    QVERIFY2(w.DBChartRubrique->chart()->title().startsWith(title + "<br>"), qPrintable(w.DBChartRubrique->chart()->title()));
    // QMap keys come out sorted, so each slices list is alphabetical.
    QCOMPARE(PieValues(w.DBChartRubrique).keys(), slices);
}

void TestFormTeeChart::monthRangeAndWholeYear()
{
    TStatFixture f;
    TFormTeeChart w(f.Store, f.Compte, Today());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The year range runs from the year of FirstDate to 2011.
    QCOMPARE(w.SE_Annee->minimum(), 2009);
    QCOMPARE(w.SE_Annee->maximum(), 2011);
    QCOMPARE(w.CB_MoisD->currentIndex(), 2);
    Choose(w.CB_MoisD, NomMois(5)); // May after March: the last month follows
    QCOMPARE(w.CB_MoisF->currentIndex(), 4);
    Choose(w.CB_MoisF, NomMois(2)); // February before May: the first month follows
    QCOMPARE(w.CB_MoisD->currentIndex(), 1);
    // Whole year: the months become January to December and are locked, and the table has 14
    // columns (heading, twelve months, Total).
    ClickBox(w.CB_Mois);
    QCOMPARE(w.CB_MoisD->currentIndex(), 0);
    QCOMPARE(w.CB_MoisF->currentIndex(), 11);
    QVERIFY(!w.CB_MoisD->isEnabled() && !w.CB_MoisF->isEnabled());
    QCOMPARE(w.sgStatistique->columnCount(), 14);
    QVERIFY(w.DBChartRubrique->chart()->title().contains("Année 2011"));
    // Unticking unlocks the lists but keeps January to December.
    ClickBox(w.CB_Mois);
    QVERIFY(w.CB_MoisD->isEnabled() && w.CB_MoisF->isEnabled());
    QCOMPARE(w.CB_MoisF->currentIndex(), 11);
    // 2010 holds only the December purchase.
    QTest::mouseClick(w.SE_Annee, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(w.SE_Annee->value(), 2010);
    // 1000.00 gives 100000 cents. The 2011 rows are not counted.
    QCOMPARE(PieValues(w.DBChartRubrique).value("Alimentation"), qint64(100000));
}

void TestFormTeeChart::periodWithoutOperations()
{
    TStatFixture f;
    TFormTeeChart w(f.Store, f.Compte, Today());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // First and last month set to January, then the first moved to April, which pushes the last
    // month to April too.
    Choose(w.CB_MoisD, NomMois(1));
    Choose(w.CB_MoisF, NomMois(1));
    Choose(w.CB_MoisD, NomMois(4)); // April 2011: nothing yet
    // Only the "Toutes les rubriques" entry is left.
    QCOMPARE(w.ComboBoxCodeRef->count(), 1);
    QVERIFY(PieValues(w.DBChartRubrique).isEmpty());
    const QString foot = w.LabelFoot->text();
    QVERIFY2(foot.contains(QStringLiteral("Crédit = 0,00")), qPrintable(foot));
    // The foot ends with the account balance 1234.56 even when the period has no operations.
    QVERIFY2(amountDigits(foot).endsWith(amountDigits(QLocale().toString(1234.56, 'f', 2))), qPrintable(foot));
    // Four rows, against nine for the quarter.
    QCOMPARE(w.sgStatistique->rowCount(), 4);
}

// Pictures of both tabs for the documentation (VESK_GRAB_DIR set).
void TestFormTeeChart::screenshots()
{
    const QString dir = qEnvironmentVariable("VESK_GRAB_DIR");
    if (dir.isEmpty())
        QSKIP("VESK_GRAB_DIR not set");
    TStatFixture f;
    // Twenty categories, to see that they stay legible.
    for (int i = 1; i <= 17; ++i)
        f.Add(QDate(2011, 1 + i % 3, 1 + i), "C", QStringLiteral("Rubrique %1").arg(i, 2, 10, QLatin1Char('0')),
              QStringLiteral("Achat"), 10.0 * i + 0.35, "-");
    TFormTeeChart w(f.Store, f.Compte, Today());
    w.SetTeeMoneyChange(QStringLiteral("Franc français (FRF)"), QStringLiteral("F"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Choose(w.CB_MoisD, NomMois(1));
    // Lets the charts finish drawing before the grab.
    QTest::qWait(200);
    QVERIFY(w.grab().save(dir + "/statistique-graphique.png"));
    // Page 1 is the table.
    w.pgStatistique->setCurrentIndex(1);
    QTest::qWait(100);
    QVERIFY(w.grab().save(dir + "/statistique-tableau.png"));
}

QTEST_MAIN(TestFormTeeChart)
#include "tst_frmTeeChart.moc"
