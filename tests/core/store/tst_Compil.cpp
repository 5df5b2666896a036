/*
 * Exercises the compilation routines. They read an account's operations table and build from it a
 * listing, a category statement, a month-by-category money table and credit and debit totals.
 * TTables builds Ta_Mois and three snapshot tables with its schema, then a TDataBaseCompil over
 * all four. Each test appends operations with Add, calls one routine, and checks its output and
 * that Ta_Mois keeps its filter, index, current record and enabled controls. The last tests call
 * the same operations as members of TdtmVesk. With one fixed seed, they check that sums over
 * 100,000 rows stay exact.
 */
#include "VeskTest.h"

#include "unException.h"
#include "unRoutine.h"
#include "dmDataBase.h"
#include "dmDataBaseCompil.h"
#include "unSchemas.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {
// The store's tables for one account, built by the schema factories.
struct TTables {
    // Owner is declared first so it exists before the tables made with it as parent, and it
    // outlives every member below it.
    QObject Owner;
    TMyClientDataSet* Mois = CreateTaMois(&Owner);
    // Each snapshot table takes its structure from Mois under its own name.
    TMyClientDataSet* Compil = CreateTaSnapshot(&Owner, QStringLiteral("Ta_Compil"), Mois);
    TMyClientDataSet* Search = CreateTaSnapshot(&Owner, QStringLiteral("Ta_Search"), Mois);
    TMyClientDataSet* Tableau = CreateTaSnapshot(&Owner, QStringLiteral("Ta_Tableau"), Mois);
    // Declared after the four table pointers, so it is built once they are set.
    TDataBaseCompil Compilation{*Mois, *Compil, *Search, *Tableau};

    // Only Ta_Mois is opened here; the routines under test fill the other tables.
    TTables() { Mois->CreateDataSet(); }

    // Appends one operation and returns its IdData. A line lettered "X" gets no balance, so its
    // Solde stays null.
    int Add(const QDate& date, const QString& pointe, const QString& rub, const QString& lib, double montant,
            const QString& rd, double solde = 0)
    {
        TMyClientDataSet& t = *Mois;
        t.Append();
        t.FieldByName(QStringLiteral("Date"))->SetAsDate(date);
        t.FieldByName(QStringLiteral("Pointe"))->SetAsString(pointe);
        t.FieldByName(QStringLiteral("Rubrique"))->SetAsString(rub);
        t.FieldByName(QStringLiteral("Libellé"))->SetAsString(lib);
        t.FieldByName(QStringLiteral("Montant"))->SetAsFloat(montant);
        t.FieldByName(QStringLiteral("RD"))->SetAsString(rd);
        if (pointe != QLatin1String("X"))
            t.FieldByName(QStringLiteral("Solde"))->SetAsFloat(solde);
        t.Post();
        return t.FieldByName(QStringLiteral("IdData"))->AsInteger();
    }
};

// Reads IdData row by row by position, without moving the cursor.
QList<int> Ids(TMyClientDataSet& t)
{
    QList<int> l;
    for (int i = 0; i < t.RecordCount(); ++i)
        l << t.ValueAt(i, t.FieldIndex(QStringLiteral("IdData"))).toInt();
    return l;
}

// "Rubrique|Libellé|Montant|RD" per visible row, the amount as displayed.
QStringList Rows(TMyClientDataSet& t)
{
    QStringList l;
    t.First();
    while (!t.Eof()) {
        l << QStringList{t.FieldByName(QStringLiteral("Rubrique"))->AsString(),
                         t.FieldByName(QStringLiteral("Libellé"))->AsString(),
                         t.FieldByName(QStringLiteral("Montant"))->DisplayText(),
                         t.FieldByName(QStringLiteral("RD"))->AsString()}
                 .join(QLatin1Char('|'));
        t.Next();
    }
    return l;
}

QDate D(int y, int m, int d) { return QDate(y, m, d); }

// A month-by-category table from euros, or zeroed.
TMoneyTable Table(std::initializer_list<std::initializer_list<double>> rows)
{
    TMoneyTable t;
    for (const auto& r : rows) {
        t.emplace_back();
        for (double v : r)
            t.back().push_back(TMoney::FromDouble(v));
    }
    return t;
}
// Builds rows × cols zero amounts, the empty table MakeCompilTableau adds into.
TMoneyTable Zeros(int rows, int cols) { return TMoneyTable(size_t(rows), std::vector<TMoney>(size_t(cols))); }
} // namespace

class TestCompil : public QObject {
    Q_OBJECT
private slots:
    void makeCompilPeriod_data();
    void makeCompilPeriod();
    void makeCompilConverts();
    void fillcdsCompilRestoresMois();
    void makeCompilRubrique_data();
    void makeCompilRubrique();
    void makeCompilRubriqueKeepsMois();
    void makeCompilTableau();
    void makeCompilTableauBadSize();
    void makeCumul_data();
    void makeCumul();
    void storeMembers();
    void equalTotalsCompareEqual();
    void sumOfManyOperationsIsExact();
};

void TestCompil::makeCompilPeriod_data()
{
    QTest::addColumn<bool>("byMonths");
    QTest::addColumn<QDate>("from"); // by months: year and first month
    QTest::addColumn<QDate>("to");   // by months: last month
    QTest::addColumn<bool>("comment");
    QTest::addColumn<QList<int>>("ids");
    // Operations 1..8: 31/12/2009, 01/01/2010, 15/06/2010 (X), 31/12/2010,
    // 01/01/2011, 01/03/2011, 31/03/2011 (X), 01/04/2011.
    QTest::newRow("year 2010, comments") << true << D(2010, 1, 1) << D(2010, 12, 1) << true << QList<int>{2, 3, 4};
    QTest::newRow("year 2010, no comment") << true << D(2010, 1, 1) << D(2010, 12, 1) << false << QList<int>{2, 4};
    // By months, the last day of the month is included: 31 March, an "X" line, is in when comments
    // are asked for.
    QTest::newRow("march 2011 by months") << true << D(2011, 3, 1) << D(2011, 3, 1) << true << QList<int>{6, 7};
    QTest::newRow("1 to 31 march, comments") << false << D(2011, 3, 1) << D(2011, 3, 31) << true << QList<int>{6, 7};
    QTest::newRow("1 to 31 march, no comment") << false << D(2011, 3, 1) << D(2011, 3, 31) << false << QList<int>{6};
    // A one-day range includes that day: both ends count.
    QTest::newRow("one day") << false << D(2011, 1, 1) << D(2011, 1, 1) << true << QList<int>{5};
}

void TestCompil::makeCompilPeriod()
{
    QFETCH(bool, byMonths);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, comment);
    QFETCH(QList<int>, ids);
    TTestEnv env;
    TTables t;
    t.Add(D(2009, 12, 31), "C", "A", "a", 1, "-");
    t.Add(D(2010, 1, 1), "C", "A", "a", 2, "-");
    t.Add(D(2010, 6, 15), "X", "A", "a", 3, "-");
    t.Add(D(2010, 12, 31), "C", "A", "a", 4, "-");
    t.Add(D(2011, 1, 1), "C", "A", "a", 5, "-");
    t.Add(D(2011, 3, 1), "C", "A", "a", 6, "-");
    t.Add(D(2011, 3, 31), "X", "A", "a", 7, "-");
    t.Add(D(2011, 4, 1), "C", "A", "a", 8, "-");
    // By months the call takes the year, the first month, the last month, euro and comments;
    // otherwise it takes the two dates.
    if (byMonths)
        t.Compilation.MakeCompil(from.year(), from.month(), to.month(), true, comment);
    else
        t.Compilation.MakeCompil(from, to, true, comment);
    QCOMPARE(Ids(*t.Compil), ids);
    // The cursor is left on the first row, or at 0 when nothing was copied.
    QCOMPARE(t.Compil->RecNo(), ids.isEmpty() ? 0 : 1);
    // Ta_Mois itself loses no row.
    QCOMPARE(t.Mois->RecordCount(), 8);
}

void TestCompil::makeCompilConverts()
{
    TTestEnv env;
    TTables t;
    t.Add(D(2011, 3, 2), "C", "A", "a", 10.0, "-", -10.0);
    t.Add(D(2011, 3, 3), "X", "A", "note", 5.0, "-");

    // euro false converts: 10 × 6.55957 = 65.5957 shows as 65,60, and the Débit column carries the
    // same amount.
    t.Compilation.MakeCompil(2011, 3, 3, false, true);
    QCOMPARE(t.Compil->RecordCount(), 2);
    t.Compil->First();
    QCOMPARE(t.Compil->FieldByName(QStringLiteral("Montant"))->DisplayText(), QStringLiteral("65,60"));
    QCOMPARE(t.Compil->FieldByName(QStringLiteral("Débit"))->DisplayText(), QStringLiteral("65,60"));
    // The stored balance of -10 is converted too.
    QCOMPARE(t.Compil->FieldByName(QStringLiteral("Solde"))->DisplayText(), QStringLiteral("-65,60"));
    t.Compil->Next();
    QVERIFY(t.Compil->FieldByName(QStringLiteral("Solde"))->IsNull()); // a comment's empty balance stays empty
    t.Mois->First();
    // Ta_Mois keeps its stored, unconverted amounts.
    QCOMPARE(t.Mois->FieldByName(QStringLiteral("Montant"))->AsFloat(), 10.0);
    QCOMPARE(t.Mois->FieldByName(QStringLiteral("Solde"))->AsFloat(), -10.0);

    // euro true keeps the stored amounts
    t.Compilation.MakeCompil(2011, 3, 3, true, true);
    t.Compil->First();
    QCOMPARE(t.Compil->FieldByName(QStringLiteral("Montant"))->AsFloat(), 10.0);
}

void TestCompil::fillcdsCompilRestoresMois()
{
    TTestEnv env;
    TTables t;
    t.Add(D(2011, 2, 1), "C", "A", "a", 1, "-");
    const int current = t.Add(D(2011, 3, 5), "C", "A", "b", 2, "-");
    t.Add(D(2011, 3, 9), "C", "A", "c", 3, "-");
    // Ta_Mois is filtered to March and placed on the 5 March operation, the state that check()
    // expects back after each call.
    const QString monthFilter = QStringLiteral("Date >= '01/03/2011' and Date < '01/04/2011'");
    t.Mois->SetFilter(monthFilter);
    t.Mois->SetFiltered(true);
    QVERIFY(t.Mois->Locate(QStringLiteral("IdData"), current));
    // Counts the table's change notifications during the calls below.
    QSignalSpy changed(t.Mois, &TMyClientDataSet::Changed);

    auto check = [&] {
        QCOMPARE(t.Mois->Filter(), monthFilter);
        QVERIFY(t.Mois->Filtered());
        QCOMPARE(t.Mois->IndexName(), QStringLiteral("IXDate"));
        QCOMPARE(t.Mois->RecordCount(), 2);
        QCOMPARE(t.Mois->FieldByName(QStringLiteral("IdData"))->AsInteger(), current);
        QVERIFY(!t.Mois->ControlsDisabled());
    };

    // The forecast's way of getting an empty Ta_Compil with the full schema.
    t.Compilation.FillcdsCompil(QStringLiteral("IdData<0"), *t.Compil);
    // A filter that matches nothing still leaves the target active, with its 16 columns and no
    // row.
    QVERIFY(t.Compil->Active());
    QCOMPARE(t.Compil->RecordCount(), 0);
    QCOMPARE(t.Compil->FieldCount(), 16);
    check();
    QCOMPARE(changed.count(), 1); // one refresh at the end of the walk, none per step

    // The March filter on Ta_Mois does not limit the copy: all three "A" lines, February's
    // included, reach Ta_Search.
    t.Compilation.FillcdsCompil(QStringLiteral("Rubrique = 'A'"), *t.Search);
    QCOMPARE(t.Search->RecordCount(), 3);
    check();

    // A filter the table cannot evaluate: the error reaches the caller and
    // Ta_Mois is as it was.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t.Compilation.FillcdsCompil(QStringLiteral("Inconnu = 1"), *t.Compil));
    check();
    // An unfinished filter text fails the same way and also leaves Ta_Mois as it was.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t.Compilation.FillcdsCompil(QStringLiteral("Date >= '"), *t.Compil));
    check();
}

void TestCompil::makeCompilRubrique_data()
{
    QTest::addColumn<bool>("euro");
    QTest::addColumn<QStringList>("ops"); // "Pointe|Rubrique|Libellé|Montant|RD", all in March 2011
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("rubrique");

    // The label rows come first, each adding its amounts. Then comes one total per category,
    // written as "Toutes les rubriques|category|total|direction".
    QTest::newRow("labels grouped, one total per category")
        << false << QStringList{"C|A|a|8|-", "C|A|a|12|-", "C|A|b|20|-"}
        << QStringList{"A|a|20,00|-", "A|b|20,00|-", "Toutes les rubriques|A|40,00|-"}
        << QStringList{"Toutes les rubriques", "A"};
    // The apostrophe in the category must survive, and the "P" line counts with the "C" one: 3 + 4
    // = 7.
    QTest::newRow("category with a quote")
        << false << QStringList{"C|Frais d'agence|Tenue|3|-", "P|Frais d'agence|Tenue|4|-", "C|Frais d'agence|Carte|40|-"}
        << QStringList{"Frais d'agence|Tenue|7,00|-", "Frais d'agence|Carte|40,00|-",
                       "Toutes les rubriques|Frais d'agence|47,00|-"}
        << QStringList{"Toutes les rubriques", "Frais d'agence"};
    // The categories come out with É after B and before S, and the "X" line of 1000 is not
    // counted.
    QTest::newRow("categories sorted, comments left out")
        << false << QStringList{"C|Santé|Pharmacie|5|-", "C|Auto|Essence|50|-", "X|Auto|Essence|1000|-",
                                "C|Épargne|Livret|100|+", "C|Banque|Frais|2|-"}
        << QStringList{"Santé|Pharmacie|5,00|-", "Auto|Essence|50,00|-", "Épargne|Livret|100,00|+",
                       "Banque|Frais|2,00|-", "Toutes les rubriques|Auto|50,00|-",
                       "Toutes les rubriques|Banque|2,00|-", "Toutes les rubriques|Épargne|100,00|+",
                       "Toutes les rubriques|Santé|5,00|-"}
        << QStringList{"Toutes les rubriques", "Auto", "Banque", "Épargne", "Santé"};
    // A label row whose category differs only by letter case still counts in
    // its category's total.
    QTest::newRow("letter case ignored")
        << false << QStringList{"C|Alim|Pain|2|-", "C|alim|PAIN|3|-", "C|ALIM|Lait|1|-"}
        << QStringList{"Alim|Pain|5,00|-", "ALIM|Lait|1,00|-", "Toutes les rubriques|Alim|6,00|-"}
        << QStringList{"Toutes les rubriques", "Alim"};
    // Converted, 10 gives 65,60, 20 gives 131,19 and their total 196,79.
    QTest::newRow("converted") << true << QStringList{"C|A|a|10|-", "C|A|b|20|-"}
                               << QStringList{"A|a|65,60|-", "A|b|131,19|-", "Toutes les rubriques|A|196,79|-"}
                               << QStringList{"Toutes les rubriques", "A"};
    // Amounts are added whatever their direction, 30 + 10 = 40, and the total takes the last
    // label's "-".
    QTest::newRow("total takes the direction of the last label")
        << false << QStringList{"C|Divers|Remboursement|30|+", "C|Divers|Achat|10|-"}
        << QStringList{"Divers|Remboursement|30,00|+", "Divers|Achat|10,00|-", "Toutes les rubriques|Divers|40,00|-"}
        << QStringList{"Toutes les rubriques", "Divers"};
    // An empty month gives no row and a list holding only its head.
    QTest::newRow("empty period") << false << QStringList{} << QStringList{}
                                  << QStringList{"Toutes les rubriques"};
}

void TestCompil::makeCompilRubrique()
{
    QFETCH(bool, euro);
    QFETCH(QStringList, ops);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, rubrique);
    TTestEnv env;
    TTables t;
    // These two operations fall just outside March and check the period limits.
    t.Add(D(2011, 2, 28), "C", "A", "a", 1000, "-"); // outside the period
    t.Add(D(2011, 4, 1), "C", "A", "a", 1000, "-");
    int day = 1;
    for (const QString& op : ops) {
        const QStringList f = op.split(QLatin1Char('|'));
        t.Add(D(2011, 3, day++), f[0], f[1], f[2], f[3].toDouble(), f[4]);
    }
    // The list's old content must be replaced, not added to.
    QStringList list{"old content"};
    t.Compilation.MakeCompilRubrique(2011, 3, 3, euro, list);
    QCOMPARE(list, rubrique);
    QVERIFY(!t.Compil->Filtered());
    QVERIFY(!t.Compil->ControlsDisabled());
    QCOMPARE(Rows(*t.Compil), rows);
    // Label rows carry no date, letter or balance.
    t.Compil->First();
    while (!t.Compil->Eof()) {
        QVERIFY(t.Compil->FieldByName(QStringLiteral("Date"))->IsNull());
        QVERIFY(t.Compil->FieldByName(QStringLiteral("Pointe"))->AsString().isEmpty());
        QVERIFY(t.Compil->FieldByName(QStringLiteral("Solde"))->IsNull());
        t.Compil->Next();
    }
    // The statistics' grand total: every amount counted twice.
    TMoney credit, debit;
    // "Compil" counts label rows and total rows alike.
    t.Compilation.MakeCumul(QStringLiteral("Compil"), credit, debit);
    double c2 = 0, d2 = 0;
    for (const QString& r : rows) {
        const QStringList f = r.split(QLatin1Char('|'));
        (f[3] == QLatin1String("+") ? c2 : d2) += QLocale().toDouble(f[2]);
    }
    // (the expected sums add displayed, rounded amounts)
    QVERIFY2(qAbs(credit.ToDouble() - c2) < 0.02, qPrintable(MoneyText(credit)));
    QVERIFY2(qAbs(debit.ToDouble() - d2) < 0.02, qPrintable(MoneyText(debit)));
}

// The grid may show Ta_Mois in another order and filtered to a month: the
// compilation still follows the chronological order, and Ta_Mois is left
// as it was shown.
void TestCompil::makeCompilRubriqueKeepsMois()
{
    TTestEnv env;
    TTables t;
    // In date order the 30 "+" comes before the 10 "-". Under IXMontant the 10 would come first
    // and the total would take "+".
    t.Add(D(2011, 3, 1), "C", "Divers", "Remboursement", 30, "+");
    t.Add(D(2011, 3, 2), "C", "Divers", "Achat", 10, "-");
    const int current = t.Add(D(2011, 4, 2), "C", "Divers", "Achat", 5, "-");
    t.Add(D(2011, 4, 3), "C", "Divers", "Achat", 1, "-");
    const QString april = QStringLiteral("Date >= '01/04/2011' and Date < '01/05/2011'");
    t.Mois->SetIndexName(QStringLiteral("IXMontant"));
    t.Mois->SetFilter(april);
    t.Mois->SetFiltered(true);
    QVERIFY(t.Mois->Locate(QStringLiteral("IdData"), current));
    // The current record is the 5 on 2 April, which is second in the April window sorted by
    // amount.
    QCOMPARE(t.Mois->RecNo(), 2);

    QStringList list;
    t.Compilation.MakeCompilRubrique(2011, 3, 3, false, list);
    QCOMPARE(Rows(*t.Compil), (QStringList{"Divers|Remboursement|30,00|+", "Divers|Achat|10,00|-",
                                           "Toutes les rubriques|Divers|40,00|-"}));
    QCOMPARE(t.Mois->IndexName(), QStringLiteral("IXMontant"));
    QCOMPARE(t.Mois->Filter(), april);
    QVERIFY(t.Mois->Filtered());
    QCOMPARE(t.Mois->RecNo(), 2);
    QCOMPARE(t.Mois->FieldByName(QStringLiteral("IdData"))->AsInteger(), current);
    QVERIFY(!t.Mois->ControlsDisabled());
}

void TestCompil::makeCompilTableau()
{
    TTestEnv env;
    TTables t;
    // The list's head names the total, and categories A and B follow.
    const QStringList rubrique{"Toutes les rubriques", "A", "B"};
    t.Add(D(2011, 2, 10), "C", "B", "b", 50.0, "-");
    // Not counted: outside the period, a comment, an unlisted category, the
    // list's head used as a category.
    t.Add(D(2010, 12, 31), "C", "A", "a", 7, "-");
    t.Add(D(2011, 4, 1), "C", "A", "a", 7, "-");
    t.Add(D(2011, 1, 5), "X", "A", "a", 7, "-");
    t.Add(D(2011, 1, 6), "C", "Z", "z", 7, "-");
    t.Add(D(2011, 1, 7), "C", "Toutes les rubriques", "z", 7, "-");
    // The width is one column per category (the head excluded) plus three total columns; the
    // height is one row per month plus a totals row.
    const int months = 3, cols = int(rubrique.size()) - 1 + 3;
    TMoneyTable tab = Zeros(months + 1, cols);
    t.Compilation.MakeCompilTableau(2011, 1, 3, true, rubrique, tab);
    // The rows are January to March, then totals. The columns are A, B, debits, credits, and
    // credits minus debits. Only February's 50 on B counts.
    const TMoneyTable expected = Table({{0, 0, 0, 0, 0}, {0, 50, 50, 0, -50}, {0, 0, 0, 0, 0}, {0, 50, 50, 0, -50}});
    QCOMPARE(tab, expected);

    // Credits, several categories, letter case of the category ignored; no
    // conversion whatever `euro` says.
    t.Add(D(2011, 3, 1), "C", "a", "salaire", 100.0, "+");
    t.Add(D(2011, 3, 2), "U", "B", "b", 20.0, "-");
    TMoneyTable tab2 = Zeros(months + 1, cols);
    t.Compilation.MakeCompilTableau(2011, 1, 3, false, rubrique, tab2);
    // In March, "a" counts as A with a credit of 100, and the "U" line adds 20 of debit on B, so
    // the balance is 80. The totals row adds both months: debits 70, credits 100, balance 30.
    const TMoneyTable expected2 = Table({{0, 0, 0, 0, 0}, {0, 50, 50, 0, -50}, {100, 20, 20, 100, 80}, {100, 70, 70, 100, 30}});
    QCOMPARE(tab2, expected2);
    QVERIFY(!t.Tableau->ControlsDisabled());
}

void TestCompil::makeCompilTableauBadSize()
{
    TTestEnv env;
    TTables t;
    t.Add(D(2011, 2, 10), "C", "B", "b", 50.0, "-");
    t.Add(D(2011, 2, 11), "C", "A", "a", 10.0, "-");
    // A list longer than the table is wide: a category without a column is
    // left out like an unlisted one, never written into the total columns.
    const QStringList rubrique{"Toutes les rubriques", "A", "B"};
    // A width of 4 leaves one category column, so only A is kept: A 10, debits 10, credits 0,
    // balance -10. B's 50 appears nowhere.
    TMoneyTable narrow = Zeros(2, 4); // room for one category
    t.Compilation.MakeCompilTableau(2011, 2, 2, true, rubrique, narrow);
    QCOMPARE(narrow, Table({{10, 10, 0, -10}, {10, 10, 0, -10}}));

    TMoneyTable empty;
    // A table with no rows, or with a row narrower than the others, is refused with an exception.
    QVERIFY_THROWS_EXCEPTION(EVeskError, t.Compilation.MakeCompilTableau(2011, 1, 3, true, rubrique, empty));
    TMoneyTable ragged = Table({{0, 0, 0, 0, 0}, {0, 0}});
    QVERIFY_THROWS_EXCEPTION(EVeskError, t.Compilation.MakeCompilTableau(2011, 1, 1, true, rubrique, ragged));
}

void TestCompil::makeCumul_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter"); // on the table named
    QTest::addColumn<double>("credit");
    QTest::addColumn<double>("debit");
    QTest::addColumn<bool>("error");
    // March 2011: +100 (P), -30 (C), -20 (X), -5 (no letter), +7 (U);
    // April: -40 (C).
    const QString march = QStringLiteral("Date >= '01/03/2011' and Date < '01/04/2011'");
    // In March, credits are 100 + 7 and debits 30 + 5. The "X" 20 is left out, and the line with
    // no letter counts.
    QTest::newRow("Mois filtered to March") << "Mois" << march << 107.0 << 35.0 << false;
    // Unfiltered, April's 40 joins the debits: 75.
    QTest::newRow("Mois unfiltered") << "Mois" << QString() << 107.0 << 75.0 << false;
    QTest::newRow("Search") << "Search" << QStringLiteral("RD = '-'") << 0.0 << 75.0 << false;
    // Montant > 6 drops the 5, so debits are 30 + 40 = 70.
    QTest::newRow("Compil") << "Compil" << QStringLiteral("Montant > 6") << 107.0 << 70.0 << false;
    QTest::newRow("Tableau") << "Tableau" << QString() << 0.0 << 0.0 << true;
    // Names are matched exactly, so "Tableau", "mois" and an empty name are all refused.
    QTest::newRow("lower case") << "mois" << QString() << 0.0 << 0.0 << true;
    QTest::newRow("empty name") << "" << QString() << 0.0 << 0.0 << true;
}

void TestCompil::makeCumul()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(double, credit);
    QFETCH(double, debit);
    QFETCH(bool, error);
    TTestEnv env;
    TTables t;
    t.Add(D(2011, 3, 1), "P", "Salaire", "Paie", 100, "+");
    const int current = t.Add(D(2011, 3, 2), "C", "Auto", "Essence", 30, "-");
    t.Add(D(2011, 3, 3), "X", "Auto", "Note", 20, "-");
    t.Add(D(2011, 3, 4), "", "Divers", "Sans lettre", 5, "-");
    t.Add(D(2011, 3, 5), "U", "Divers", "Remboursement", 7, "+");
    t.Add(D(2011, 4, 1), "C", "Auto", "Péage", 40, "-");
    // Ta_Compil and Ta_Search both receive all six operations.
    t.Compilation.FillcdsCompil(QStringLiteral("IdData > 0"), *t.Compil);
    t.Compilation.FillcdsCompil(QStringLiteral("IdData > 0"), *t.Search);
    TMyClientDataSet* table = name == QLatin1String("Search") ? t.Search
                              : name == QLatin1String("Compil") ? t.Compil
                                                                : t.Mois;
    if (!filter.isEmpty()) {
        table->SetFilter(filter);
        table->SetFiltered(true);
    }
    // Only the "Mois" rows need the located current record; for the others the second condition
    // holds.
    QVERIFY(t.Mois->Locate(QStringLiteral("IdData"), current) || name != QLatin1String("Mois"));
    const int recNo = table->RecNo();

    // Starting at -1 shows that the outputs get written: even a refused name leaves them at zero,
    // as the error rows expect.
    TMoney c = Eur(-1), d = Eur(-1);
    if (error) {
        try {
            t.Compilation.MakeCumul(name, c, d);
            QFAIL("no error");
        } catch (const EVeskError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Pas de dataset"));
        }
    } else {
        t.Compilation.MakeCumul(name, c, d);
    }
    QCOMPARE(c, Eur(credit));
    QCOMPARE(d, Eur(debit));
    // The cursor and the controls must be given back as they were found.
    QCOMPARE(table->RecNo(), recNo);
    QVERIFY(!table->ControlsDisabled());
}

// The store's own operations work on its tables.
void TestCompil::storeMembers()
{
    TTestEnv env;
    TdtmVesk dtm;
    dtm.Ta_Mois->CreateDataSet();
    // The opening record holds 500 and is dated 1 January 2011.
    dtm.AddFirstRecord(dtm.Ta_Mois, 1, D(2011, 1, 1), Eur(500.0));
    TMyClientDataSet& m = *dtm.Ta_Mois;
    auto add = [&m](const QDate& d, const QString& pointe, const QString& rub, const QString& lib, double montant,
                    const QString& rd) {
        m.Append();
        m.FieldByName(QStringLiteral("Date"))->SetAsDate(d);
        m.FieldByName(QStringLiteral("Pointe"))->SetAsString(pointe);
        m.FieldByName(QStringLiteral("Rubrique"))->SetAsString(rub);
        m.FieldByName(QStringLiteral("Libellé"))->SetAsString(lib);
        m.FieldByName(QStringLiteral("Montant"))->SetAsFloat(montant);
        m.FieldByName(QStringLiteral("RD"))->SetAsString(rd);
        m.Post();
    };
    add(D(2011, 3, 1), "C", "Frais d'agence", "Tenue", 3, "-");
    add(D(2011, 3, 2), "C", "Frais d'agence", "Tenue", 4, "-");
    add(D(2011, 3, 3), "X", "Frais d'agence", "Note", 50, "-");
    add(D(2011, 3, 4), "P", "Salaire", "Paie", 1000, "+");
    // Ta_Mois is filtered to March and keeps that filter through every call below.
    QVERIFY(dtm.FilterMois(TdtmVesk::MonthFilter(2011, 3), false));

    TMoney credit, debit;
    dtm.MakeCumul(QStringLiteral("Mois"), credit, debit);
    // The "X" 50 is left out of the debits: 3 + 4 = 7.
    QCOMPARE(credit, Eur(1000.0));
    QCOMPARE(debit, Eur(7.0));
    // A name the store does not handle raises EVeskError.
    QVERIFY_THROWS_EXCEPTION(EVeskError, dtm.MakeCumul(QStringLiteral("Echeance"), credit, debit));

    QStringList rubrique;
    dtm.MakeCompilRubrique(2011, 3, 3, false, rubrique);
    // Only the March categories are listed; the opening record's category is not.
    QCOMPARE(rubrique, (QStringList{"Toutes les rubriques", "Frais d'agence", "Salaire"}));
    QCOMPARE(Rows(*dtm.Ta_Compil), (QStringList{"Frais d'agence|Tenue|7,00|-", "Salaire|Paie|1 000,00|+",
                                                "Toutes les rubriques|Frais d'agence|7,00|-",
                                                "Toutes les rubriques|Salaire|1 000,00|+"}));
    // Four rows (January to March, then totals) by the list size plus 2 columns: two categories
    // and three totals.
    TMoneyTable tab = Zeros(4, int(rubrique.size() + 2));
    dtm.MakeCompilTableau(2011, 1, 3, false, rubrique, tab);
    QCOMPARE(tab.back(), Table({{7, 1000, 7, 1000, 993}}).front()); // "Solde" (opening balance) is not listed

    dtm.MakeCompil(2011, 3, 3, false, false);
    // March without comments: the two Tenue lines and the Paie line.
    QCOMPARE(dtm.Ta_Compil->RecordCount(), 3);
    dtm.MakeCompil(D(2011, 1, 1), D(2011, 3, 31), true, true);
    // With comments and from 1 January: the opening record and all four March lines.
    QCOMPARE(dtm.Ta_Compil->RecordCount(), 5);
    // QuoteFilterValue lets the apostrophe in the category sit inside the filter. The three "Frais
    // d'agence" lines are copied, the note included.
    dtm.FillcdsCompil(QStringLiteral("Rubrique = ") + QuoteFilterValue(QStringLiteral("Frais d'agence")), dtm.Ta_Search);
    QCOMPARE(dtm.Ta_Search->RecordCount(), 3);
    dtm.MakeCumul(QStringLiteral("Search"), credit, debit);
    // The note's 50 is not counted, so the debits stay at 7.
    QCOMPARE(debit, Eur(7.0));
    QCOMPARE(dtm.Ta_Mois->Filter(), QStringLiteral("Date >= '01/03/2011' and Date < '01/04/2011'"));
    QCOMPARE(dtm.Ta_Mois->RecordCount(), 4);
}

// The main function only needs the class declaration, so the slots defined below still run as part
// of this test.
QTEST_GUILESS_MAIN(TestCompil)
// Credits of 0.10 and 0.20 against a debit of 0.30: the totals line shows
// them balanced, so they must compare equal.
void TestCompil::equalTotalsCompareEqual()
{
    TTestEnv env;
    TTables t;
    t.Add(D(2011, 3, 1), "C", "A", "a", 0.1, "+");
    t.Add(D(2011, 3, 2), "C", "A", "b", 0.2, "+");
    t.Add(D(2011, 3, 3), "C", "B", "c", 0.3, "-");
    TMoney credit, debit;
    t.Compilation.MakeCumul(QStringLiteral("Mois"), credit, debit);
    // As doubles, 0.1 + 0.2 is not 0.3, but as money the two sides are equal.
    QCOMPARE(credit, debit);
    QVERIFY((credit - debit).IsZero());

    const QStringList rubrique{"Toutes les rubriques", "A", "B"};
    // One row for March and the totals row; column 4 is credits minus debits.
    TMoneyTable tab = Zeros(2, 5);
    t.Compilation.MakeCompilTableau(2011, 3, 3, true, rubrique, tab);
    QCOMPARE(tab[1][4], TMoney()); // credits minus debits
}

// 100,000 operations of random cents: the totals are the integer sums of
// those cents, and so is the last running balance.
void TestCompil::sumOfManyOperationsIsExact()
{
    TTestEnv env;
    const quint32 seed = 20110315;
    QRandomGenerator rng(seed);
    const QByteArray where = "seed " + QByteArray::number(seed);
    TdtmVesk dtm;
    dtm.Ta_Mois->CreateDataSet();
    // With a zero opening balance, the last running balance should be credits minus debits.
    dtm.AddFirstRecord(dtm.Ta_Mois, 1, D(2000, 1, 1), TMoney());
    TMyClientDataSet& m = *dtm.Ta_Mois;
    TField* date = m.FieldByName(QStringLiteral("Date"));
    TField* pointe = m.FieldByName(QStringLiteral("Pointe"));
    TField* montant = m.FieldByName(QStringLiteral("Montant"));
    TField* rd = m.FieldByName(QStringLiteral("RD"));
    qint64 credit = 0, debit = 0;
    // Controls are off for the bulk insert and back on before the totals are taken.
    m.DisableControls();
    for (int i = 0; i < 100000; ++i) {
        // Each operation draws up to 9,999,999 cents in a random direction, and the integer sums
        // are kept alongside.
        const qint64 cents = qint64(rng.bounded(10000000)); // up to 99,999.99
        const bool plus = rng.bounded(2) == 0;
        (plus ? credit : debit) += cents;
        m.Append();
        // Thirty operations share each day, so the dates rise in steps.
        date->SetAsDate(D(2000, 1, 2).addDays(i / 30));
        pointe->SetAsString(QStringLiteral("C"));
        montant->SetAsFloat(double(cents) / 100);
        rd->SetAsString(plus ? QStringLiteral("+") : QStringLiteral("-"));
        m.Post();
    }
    m.EnableControls();
    TMoney c, d;
    dtm.MakeCumul(QStringLiteral("Mois"), c, d);
    QVERIFY2(c == TMoney::FromCents(credit), where);
    QVERIFY2(d == TMoney::FromCents(debit), where);

    // UpdateSolde(1) fills the running balances read below.
    dtm.UpdateSolde(1);
    QString oldIndex;
    // When ControlDateIndex returns true, the latest operation is taken from the first row;
    // otherwise it is taken from the last.
    const bool desc = dtm.ControlDateIndex(oldIndex);
    desc ? m.First() : m.Last();
    // That balance must equal the integer credits minus debits, with no drift after 100,000 rows.
    QVERIFY2(m.FieldByName(QStringLiteral("Solde"))->AsMoney() == TMoney::FromCents(credit - debit), where);
}

#include "tst_Compil.moc"
