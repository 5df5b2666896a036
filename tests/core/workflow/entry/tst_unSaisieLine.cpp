// Where Enter goes in the entry line, and the amounts a line accepts.
#include "VeskTest.h"

#include "unSaisieLine.h"

#include <QTest>

// These declarations let both enums and the line struct be used as QTest columns and QFETCH types.
Q_DECLARE_METATYPE(TSaisieField)
Q_DECLARE_METATYPE(TSaisieLine)

namespace {
// The date is fixed, so only the four tested fields vary between rows. Amounts are in cents: 1250
// is 12.50, and 0 counts as no amount.
TSaisieLine Line(const QString& rubrique, const QString& libelle, const QString& trans, qint64 cents)
{
    TSaisieLine l;
    l.Date = QDate(2026, 11, 5);
    l.Rubrique = rubrique;
    l.Libelle = libelle;
    l.Trans = trans;
    l.Montant = TMoney::FromCents(cents);
    return l;
}
} // namespace

class TestSaisieLine : public QObject {
    Q_OBJECT
private slots:
    // Rows pair a line and the field Enter was pressed in with the expected completeness and next
    // field. An empty label does not make a line incomplete, yet from the category Enter still
    // stops on the label. From the amount, an empty category is found by going back to the start.
    // On a complete line the starting field is returned.
    void nextEmptyField_data()
    {
        QTest::addColumn<TSaisieLine>("line");
        QTest::addColumn<TSaisieField>("from");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<TSaisieField>("next");
        const TSaisieLine full = Line("Alimentation", "Courses", "CB", 1250);
        QTest::newRow("complete") << full << sfDate << true << sfDate;
        QTest::newRow("no label is complete") << Line("Alimentation", "", "CB", 1250) << sfRubrique << true << sfLibelle;
        QTest::newRow("amount missing") << Line("Alimentation", "Courses", "CB", 0) << sfRubrique << false << sfMontant;
        QTest::newRow("label then amount") << Line("Alimentation", "", "CB", 0) << sfRubrique << false << sfLibelle;
        QTest::newRow("past the label") << Line("Alimentation", "", "CB", 0) << sfLibelle << false << sfMontant;
        QTest::newRow("back to the category")
            << Line("", "Courses", "CB", 1250) << sfMontant << false << sfRubrique;
        QTest::newRow("kind missing") << Line("Alimentation", "Courses", "", 1250) << sfDate << false << sfTrans;
        QTest::newRow("only the amount, from it") << Line("Alimentation", "Courses", "CB", 0) << sfMontant << false
                                                  << sfMontant;
    }
    void nextEmptyField()
    {
        QFETCH(TSaisieLine, line);
        QFETCH(TSaisieField, from);
        QFETCH(bool, complete);
        QFETCH(TSaisieField, next);
        QCOMPARE(LineComplete(line), complete);
        QCOMPARE(NextEmptyField(line, from), next);
    }

    void commentNeedsNoKind()
    {
        // The kind is left empty on purpose: the comment flag alone makes the line complete.
        TSaisieLine l = Line("Notes", "Mémo", "", 100);
        l.IsTransComment = true;
        QVERIFY(LineComplete(l));
    }

    // The bound is ±99,999,999,999 cents in both directions; one cent beyond it, either way, is
    // refused. MontantRefuse returns an empty text when the amount is accepted.
    void amountLimit_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("largest") << qint64(99999999999) << true;
        QTest::newRow("largest debit") << qint64(-99999999999) << true;
        QTest::newRow("one cent more") << qint64(100000000000) << false;
        QTest::newRow("one cent less") << qint64(-100000000000) << false;
    }
    void amountLimit()
    {
        QFETCH(qint64, cents);
        QFETCH(bool, accepted);
        QCOMPARE(MontantRefuse(TMoney::FromCents(cents)).isEmpty(), accepted);
    }
};

QTEST_MAIN(TestSaisieLine)
#include "tst_unSaisieLine.moc"
