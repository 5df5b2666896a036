// French bank days: the public holidays of several years against the dates
// of the published calendars, and dates moved off weekends and holidays.
#include "VeskTest.h"

#include "unJoursFeries.h"

#include <QTest>

class TestJoursFeries : public QObject {
    Q_OBJECT
private slots:
    // Each row holds the four movable days of one year, and easterDays builds the eight fixed ones
    // itself.
    void easterDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("goodFriday");
        QTest::addColumn<QDate>("easterMonday");
        QTest::addColumn<QDate>("ascension");
        QTest::addColumn<QDate>("whitMonday");
        QTest::newRow("2024") << 2024 << QDate(2024, 3, 29) << QDate(2024, 4, 1) << QDate(2024, 5, 9) << QDate(2024, 5, 20);
        QTest::newRow("2025") << 2025 << QDate(2025, 4, 18) << QDate(2025, 4, 21) << QDate(2025, 5, 29) << QDate(2025, 6, 9);
        QTest::newRow("2026") << 2026 << QDate(2026, 4, 3) << QDate(2026, 4, 6) << QDate(2026, 5, 14) << QDate(2026, 5, 25);
        QTest::newRow("2027") << 2027 << QDate(2027, 3, 26) << QDate(2027, 3, 29) << QDate(2027, 5, 6) << QDate(2027, 5, 17);
        QTest::newRow("2028") << 2028 << QDate(2028, 4, 14) << QDate(2028, 4, 17) << QDate(2028, 5, 25) << QDate(2028, 6, 5);
        QTest::newRow("2029") << 2029 << QDate(2029, 3, 30) << QDate(2029, 4, 2) << QDate(2029, 5, 10) << QDate(2029, 5, 21);
        QTest::newRow("2030") << 2030 << QDate(2030, 4, 19) << QDate(2030, 4, 22) << QDate(2030, 5, 30) << QDate(2030, 6, 10);
    }
    void easterDays()
    {
        QFETCH(int, year);
        QFETCH(QDate, goodFriday);
        QFETCH(QDate, easterMonday);
        QFETCH(QDate, ascension);
        QFETCH(QDate, whitMonday);
        // The fixed holidays of any year. With the three movable ones, they make the eleven days
        // of the general list.
        const QList<QDate> fixed{QDate(year, 1, 1),  QDate(year, 5, 1),   QDate(year, 5, 8),   QDate(year, 7, 14),
                                 QDate(year, 8, 15), QDate(year, 11, 1), QDate(year, 11, 11), QDate(year, 12, 25)};
        QList<QDate> expected = fixed;
        expected << easterMonday << ascension << whitMonday;
        std::sort(expected.begin(), expected.end());
        // JoursFeries returns the days sorted by date. A true second argument adds the Friday
        // before Easter Monday and the day after Christmas, and EstFerie counts those two only
        // when its flag is true.
        QCOMPARE(JoursFeries(year, false), expected);
        expected << goodFriday << QDate(year, 12, 26);
        std::sort(expected.begin(), expected.end());
        QCOMPARE(JoursFeries(year, true), expected);

        for (const QDate& d : expected)
            QVERIFY2(EstFerie(d, true), qPrintable(d.toString(Qt::ISODate)));
        QVERIFY(!EstFerie(goodFriday, false));
        QVERIFY(!EstFerie(QDate(year, 12, 26), false));
        // The Sunday itself and the days around the holidays are not holidays.
        QVERIFY(!EstFerie(easterMonday.addDays(1), true));
        QVERIFY(!EstFerie(ascension.addDays(1), true));
        QVERIFY(!EstFerie(QDate(year, 7, 13), true));
        // Counting every day of the year checks that no other day is flagged, since 8 fixed plus 3
        // movable make 11.
        int count = 0;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
            count += EstFerie(d, false) ? 1 : 0;
        QCOMPARE(count, 11);
    }

    void ascensionOnFirstOfMay()
    {
        // Easter 2008 was on 23 March: Ascension fell on 1 May, listed once.
        QCOMPARE(Paques(2008), QDate(2008, 3, 23));
        // When a movable and a fixed holiday coincide the list holds the day once, giving 10 days
        // instead of 11.
        const QList<QDate> days = JoursFeries(2008, false);
        QCOMPARE(days.size(), 10);
        QCOMPARE(days.count(QDate(2008, 5, 1)), 1);
    }

    void bankDays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("rule");
        QTest::addColumn<bool>("alsace");
        QTest::addColumn<QDate>("expected");
        // The rule is passed as its stored integer and turned back with DecalageFromInt, as it
        // would be when read from a file.
        const int none = int(TDecalage::Aucun), prev = int(TDecalage::Precedent), next = int(TDecalage::Suivant);
        // Next moves past the weekend to the Monday, and previous moves back to the Friday. None
        // keeps the date even when it is not a bank day.
        QTest::newRow("Saturday 1 May, next") << QDate(2027, 5, 1) << next << false << QDate(2027, 5, 3);
        QTest::newRow("Saturday 1 May, previous") << QDate(2027, 5, 1) << prev << false << QDate(2027, 4, 30);
        QTest::newRow("Saturday 1 May, none") << QDate(2027, 5, 1) << none << false << QDate(2027, 5, 1);
        QTest::newRow("Sunday 31 May, next") << QDate(2026, 5, 31) << next << false << QDate(2026, 6, 1);
        QTest::newRow("Sunday 31 May, previous") << QDate(2026, 5, 31) << prev << false << QDate(2026, 5, 29);
        QTest::newRow("a bank day stays") << QDate(2026, 6, 2) << prev << true << QDate(2026, 6, 2);
        QTest::newRow("Whit Monday, next") << QDate(2026, 5, 25) << next << false << QDate(2026, 5, 26);
        // Previous from the Monday holiday also skips the weekend before it, landing on the Friday
        // three days earlier.
        QTest::newRow("Whit Monday, previous over a weekend") << QDate(2026, 5, 25) << prev << false << QDate(2026, 5, 22);
        QTest::newRow("Ascension, next") << QDate(2026, 5, 14) << next << false << QDate(2026, 5, 15);
        QTest::newRow("Easter Monday, previous") << QDate(2026, 4, 6) << prev << false << QDate(2026, 4, 3);
        // With the flag the Friday is a holiday too, so the move goes one day further, to the
        // Thursday.
        QTest::newRow("Easter Monday, previous, Alsace") << QDate(2026, 4, 6) << prev << true << QDate(2026, 4, 2);
        QTest::newRow("Christmas, next") << QDate(2025, 12, 25) << next << false << QDate(2025, 12, 26);
        // With the flag the day after Christmas is also a holiday, and the weekend after it is
        // skipped, giving the Monday four days later.
        QTest::newRow("Christmas, next, Alsace") << QDate(2025, 12, 25) << next << true << QDate(2025, 12, 29);
        QTest::newRow("Sunday 14 July, next") << QDate(2024, 7, 14) << next << false << QDate(2024, 7, 15);
        QTest::newRow("Saturday 1 January, previous") << QDate(2028, 1, 1) << prev << false << QDate(2027, 12, 31);
        QTest::newRow("Saturday 1 January, next") << QDate(2028, 1, 1) << next << false << QDate(2028, 1, 3);
        QTest::newRow("Tuesday 11 November, previous") << QDate(2025, 11, 11) << prev << false << QDate(2025, 11, 10);
        QTest::newRow("Saturday 1 November, previous") << QDate(2025, 11, 1) << prev << false << QDate(2025, 10, 31);
        QTest::newRow("Sunday 8 May, next") << QDate(2022, 5, 8) << next << false << QDate(2022, 5, 9);
    }
    void bankDays()
    {
        QFETCH(QDate, date);
        QFETCH(int, rule);
        QFETCH(bool, alsace);
        QFETCH(QDate, expected);
        QCOMPARE(DecaleDate(date, DecalageFromInt(rule), alsace), expected);
        // A moved date must be a bank day. With no move the date may stay on a weekend or holiday.
        QVERIFY(rule == int(TDecalage::Aucun) || EstJourOuvre(expected, alsace));
    }

    void storedRule()
    {
        // Stored values 0, 1 and 2 map to the three rules in that order, and any other value,
        // negative ones included, gives no move.
        QCOMPARE(DecalageFromInt(0), TDecalage::Aucun);
        QCOMPARE(DecalageFromInt(1), TDecalage::Precedent);
        QCOMPARE(DecalageFromInt(2), TDecalage::Suivant);
        // A value written by a later version reads as no move.
        QCOMPARE(DecalageFromInt(7), TDecalage::Aucun);
        QCOMPARE(DecalageFromInt(-1), TDecalage::Aucun);
    }
};

QTEST_GUILESS_MAIN(TestJoursFeries)
#include "tst_unJoursFeries.moc"
