// Dates as people type them: the short forms take the month and year of the
// reference date; impossible dates are refused, never moved to another day.
#include "VeskTest.h"

#include "unDateText.h"

#include <QTest>

// Every row is read against one reference date, whose month and year fill in the parts left out.
class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::newRow("full") << "5/11/2026" << QDate(2026, 11, 5);
        QTest::newRow("two-digit year") << "05/11/26" << QDate(2026, 11, 5);
        QTest::newRow("day and month") << "5/11" << QDate(2026, 11, 5);
        // A day alone takes the month and year of the reference date, and a day with a month takes
        // its year.
        QTest::newRow("day alone") << "5" << QDate(2026, 9, 5);
        // Without separators, eight digits split as day, month and four-digit year, six as day,
        // month and two-digit year, and four as day and month. Five digits fit none of these.
        QTest::newRow("digits only") << "05112026" << QDate(2026, 11, 5);
        QTest::newRow("six digits") << "051126" << QDate(2026, 11, 5);
        QTest::newRow("four digits") << "0511" << QDate(2026, 11, 5);
        QTest::newRow("dots") << "5.11.2026" << QDate(2026, 11, 5);
        QTest::newRow("dashes") << "5-11-26" << QDate(2026, 11, 5);
        QTest::newRow("trailing separator") << "5/11/" << QDate(2026, 11, 5);
        QTest::newRow("spaces around") << " 5/11 " << QDate(2026, 11, 5);
        QTest::newRow("29 February of a leap year") << "29/02/2028" << QDate(2028, 2, 29);
        // Impossible dates are refused rather than rolled over into the next month.
        QTest::newRow("31 February") << "31/02" << QDate();
        QTest::newRow("31 November") << "31/11" << QDate();
        QTest::newRow("day 0") << "00/05" << QDate();
        QTest::newRow("month 13") << "5/13/2026" << QDate();
        QTest::newRow("29 February of 2026") << "29/02/2026" << QDate();
        // A year must have two or four digits; three are refused.
        QTest::newRow("three-digit year") << "5/11/202" << QDate();
        QTest::newRow("letters") << "5/nov" << QDate();
        QTest::newRow("five digits") << "51126" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("four parts") << "1/2/3/4" << QDate();
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const TDateText r = ReadDateText(text, QDate(2026, 9, 20));
        QCOMPARE(r.Date, expected);
        // An error message is set exactly when no valid date results, so Error and Date never
        // disagree.
        QCOMPARE(r.Error.isEmpty(), expected.isValid());
    }

    // The message names what is wrong, in a few French words.
    void messages()
    {
        const QDate ref(2026, 9, 20);
        QCOMPARE(ReadDateText(QStringLiteral("31/02"), ref).Error,
                 QStringLiteral("Le 31 février 2026 n'existe pas : ce mois a 28 jours."));
        QCOMPARE(ReadDateText(QStringLiteral("00/05"), ref).Error, QStringLiteral("Le jour 00 n'existe pas."));
        QCOMPARE(ReadDateText(QStringLiteral("5/13"), ref).Error, QStringLiteral("Le mois 13 n'existe pas."));
    }
};

QTEST_MAIN(TestDateText)
#include "tst_unDateText.moc"
