/*
 * Checks that the table model follows its dataset: columns and formatted cells, the current row in
 * both directions, sorting through the table's indexes, a single reset for a batch made with
 * controls disabled, and filtering, editing, deleting and closing. QAbstractItemModelTester checks
 * every change along the way.
 */
#include "VeskTest.h"

#include "controls/DataSetModel.h"
#include "unSchemas.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <memory>

class TestDataSetModel : public QObject {
    Q_OBJECT
private slots:
    void modelFollowsTable();
};

static void AddOp(TMyClientDataSet& t, int day, const QString& rub, double m, const QString& rd)
{
    // Each call appends and posts one January operation, so the model sees the rows arrive one by
    // one.
    t.Append();
    t.FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 1, day));
    t.FieldByName(QStringLiteral("Rubrique"))->SetAsString(rub);
    t.FieldByName(QStringLiteral("Montant"))->SetAsFloat(m);
    t.FieldByName(QStringLiteral("RD"))->SetAsString(rd);
    t.Post();
}

void TestDataSetModel::modelFollowsTable()
{
    TTestEnv env;
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->CreateDataSet();
    TDataSetModel model(t.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The IdData column is flagged false and is not counted, so the columns are Date, Rubrique,
    // Crédit and Débit at indexes 0 to 3.
    model.SetColumns({{QStringLiteral("Date"), QStringLiteral("Date"), 70, true},
                      {QStringLiteral("IdData"), QString(), 40, false},
                      {QStringLiteral("Rubrique"), QStringLiteral("Rubrique"), 120, true},
                      {QStringLiteral("Crédit"), QStringLiteral("Crédit"), 80, true},
                      {QStringLiteral("Débit"), QStringLiteral("Débit"), 80, true}});
    model.SetCellParams([&model](int row, const TColumnDef& c, TCellStyle& s) {
        if (c.FieldName == QLatin1String("Rubrique") && model.FieldValue(row, QStringLiteral("RD")).toString() == QLatin1String("+"))
            s.Foreground = Qt::blue;
    });
    QTableView view;
    view.setModel(&model);
    view.show();
    AddOp(*t, 3, QStringLiteral("Banane"), 12.5, QStringLiteral("+"));
    AddOp(*t, 1, QStringLiteral("abricot"), 3, QStringLiteral("-"));
    AddOp(*t, 2, QStringLiteral("Cerise"), 4, QStringLiteral("-"));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rubrique"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), 120);
    // Rows appear in date order, not insertion order: abricot (1st), Cerise (2nd), Banane (3rd).
    // Row 2 is therefore Banane, a "+" of 12.5 shown under Crédit with Débit empty.
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("01/01/2011"));
    QCOMPARE(model.data(model.index(2, 2)).toString(), QStringLiteral("12,50"));
    QCOMPARE(model.data(model.index(2, 3)).toString(), QString());
    QCOMPARE(model.data(model.index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    QVERIFY(!model.data(model.index(0, 1), Qt::ForegroundRole).isValid());

    // Current row both ways.
    QSignalSpy current(&model, &TDataSetModel::CurrentRowChanged);
    // Moving the table's cursor signals the new row, and SetCurrentRow moves the cursor the other
    // way.
    t->First();
    QCOMPARE(current.last().at(0).toInt(), 0);
    model.SetCurrentRow(2);
    QCOMPARE(t->FieldByName(QStringLiteral("Rubrique"))->AsString(), QStringLiteral("Banane"));
    QCOMPARE(model.CurrentRow(), 2);

    // Sorting through the table's indexes.
    model.sort(1, Qt::AscendingOrder);
    QCOMPARE(t->IndexName(), QStringLiteral("IXRubrique"));
    // The test expects lowercase abricot before Banane despite the capital B; Banane then sits at
    // row 1, between abricot and Cerise.
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("abricot"));
    QCOMPARE(model.CurrentRow(), 1); // still on "Banane"
    model.sort(1, Qt::DescendingOrder);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Cerise"));
    model.sort(0, Qt::AscendingOrder);
    QCOMPARE(t->IndexName(), QStringLiteral("IXDate"));

    // No reset per record while controls are disabled, one at the end.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    t->DisableControls();
    // Twenty rows appended with controls disabled give 3 + 20 = 23 rows and exactly one reset when
    // controls come back.
    for (int i = 0; i < 20; ++i)
        AddOp(*t, 10 + i, QStringLiteral("X"), i, QStringLiteral("-"));
    QCOMPARE(resets.count(), 0);
    t->EnableControls();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 23);

    // Filter and edits go through the model tester's checks.
    t->SetFilter(QStringLiteral("RD = '+'"));
    t->SetFiltered(true);
    // Only Banane has RD "+", so the filter leaves one row; its new Montant of 20 is then shown as
    // "20,00" under Crédit.
    QCOMPARE(model.rowCount(), 1);
    t->Edit();
    t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(20);
    t->Post();
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("20,00"));
    t->Delete();
    QCOMPARE(model.rowCount(), 0);
    // Closing the dataset must leave the model with no rows.
    t->Close();
    QCOMPARE(model.rowCount(), 0);
}

QTEST_MAIN(TestDataSetModel)
#include "tst_DataSetModel.moc"
