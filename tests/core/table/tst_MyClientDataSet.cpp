/*
 * Exercises the table class that the store is built on. It covers auto-numbering, the Crédit/Débit
 * fields calculated from RD and Montant, cursor and edit states, Locate and bookmarks, parsing of
 * filter expressions and their errors, indexes kept sorted while records change, in-place writes
 * and bulk PutRecords, saving and loading with backups and recovery, snapshots, Duplicate and the
 * schema factories. Each test creates its own TTestEnv and mostly works on a month table from
 * CreateTaMois, made active by NewMois and filled through AddOp. Many checks compare an order
 * maintained through a series of changes with the same order sorted again from scratch, or compare
 * a bulk operation with the same result reached one record at a time.
 */
#include "VeskTest.h"

#include "unGlobals.h"
#include "MyClientDataSet.h"
#include "unSchemas.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <random>

namespace {
// Appends and posts one operation, leaving the cursor on it so callers can read its IdData at
// once. Pointe is always "C". An omitted Libellé is a null QString, which the table stores as
// null.
void AddOp(TMyClientDataSet& t, const QDate& d, const QString& rub, double montant, const QString& rd,
           const QString& lib = QString())
{
    t.Append();
    t.FieldByName(QStringLiteral("Date"))->SetAsDate(d);
    t.FieldByName(QStringLiteral("Rubrique"))->SetAsString(rub);
    t.FieldByName(QStringLiteral("Libellé"))->SetAsString(lib);
    t.FieldByName(QStringLiteral("Montant"))->SetAsFloat(montant);
    t.FieldByName(QStringLiteral("RD"))->SetAsString(rd);
    t.FieldByName(QStringLiteral("Pointe"))->SetAsString(QStringLiteral("C"));
    t.Post();
}

// Walks from First in the current order, so the result reflects the active index and filter; the
// cursor is left at Eof.
QList<int> Ids(TMyClientDataSet& t)
{
    QList<int> l;
    t.First();
    while (!t.Eof()) {
        l << t.FieldByName(QStringLiteral("IdData"))->AsInteger();
        t.Next();
    }
    return l;
}

std::unique_ptr<TMyClientDataSet> NewMois()
{
    // CreateDataSet activates an empty table with the schema's indexes, with IXDate current
    // (afterOpenIndexes checks this).
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->CreateDataSet();
    return t;
}
} // namespace

class TestMyClientDataSet : public QObject {
    Q_OBJECT
private slots:
    void numbering();
    void numberingMin();
    void calcFields_data();
    void calcFields();
    void cursorAndEdit();
    void locateAndBookmarks();
    void filter_data();
    void filter();
    void filterErrors_data();
    void filterErrors();
    void filterFollowsChanges();
    void quoteFilterValue();
    void indexes_data();
    void indexes();
    void indexRange_data();
    void indexRange();
    void indexUpdatesInPlace();
    void inPlaceWriteKeepsOrders_data();
    void inPlaceWriteKeepsOrders();
    void inPlaceWriteSavesAndRecalculates();
    void inPlaceWriteSignals();
    void putRecordsEqualsOneByOne_data();
    void putRecordsEqualsOneByOne();
    void putRecordsRules();
    void afterOpenIndexes();
    void addIndexHelpers();
    void saveAndLoad();
    void closeWritesOnlyWhenChanged();
    void recoveryFromBackup();
    void unreadableWithoutBackup_data();
    void unreadableWithoutBackup();
    void snapshotCopiesFilteredRecords();
    void duplicate();
    void controlsSignals();
    void schemas();
};

void TestMyClientDataSet::numbering()
{
    TTestEnv env;
    auto t = NewMois();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 1, QStringLiteral("+"));
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 1);
    t->Append();
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 2);
    // Cancelling the insert gives back the number the Append had reserved.
    t->Cancel(); // the number goes back
    t->Append();
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 2);
    t->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 1, 2));
    t->Post();
    QCOMPARE(t->RecordCount(), 2);
    // Deleting the highest number does not give it back.
    QVERIFY(t->Locate(QStringLiteral("IdData"), 2));
    t->Delete();
    AddOp(*t, QDate(2011, 1, 3), QStringLiteral("B"), 1, QStringLiteral("-"));
    // Number 2 was deleted, yet the new record gets 3: the counter only ever rises.
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 3);
    QCOMPARE(t->GetAutoIncField(), QStringLiteral("IdData"));
}

void TestMyClientDataSet::numberingMin()
{
    TTestEnv env;
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    // AutoIncMin must be set before CreateDataSet; numbering then starts at 100 instead of 1.
    t->AutoIncMin = 100;
    t->CreateDataSet();
    t->Append();
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 100);
    t->Cancel();
    // With AutoInc off and the table created again, Append leaves IdData null.
    t->AutoInc = false;
    t->Close();
    t->CreateDataSet();
    t->Append();
    QVERIFY(t->FieldByName(QStringLiteral("IdData"))->IsNull());
    t->Cancel();
}

void TestMyClientDataSet::calcFields_data()
{
    QTest::addColumn<QString>("rd");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("debit");
    // Display uses a comma decimal and two decimals. An empty RD counts as a debit, like "-".
    QTest::newRow("credit") << "+" << "12,50" << "";
    QTest::newRow("debit") << "-" << "" << "12,50";
    QTest::newRow("empty RD") << "" << "" << "12,50";
}

void TestMyClientDataSet::calcFields()
{
    QFETCH(QString, rd);
    QFETCH(QString, credit);
    QFETCH(QString, debit);
    TTestEnv env;
    auto t = NewMois();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 12.5, rd);
    QCOMPARE(t->FieldByName(QStringLiteral("Crédit"))->DisplayText(), credit);
    QCOMPARE(t->FieldByName(QStringLiteral("Débit"))->DisplayText(), debit);
    // Changing RD while editing recomputes at once.
    t->Edit();
    // Flips the direction: "+" becomes "-", and anything else becomes "+".
    t->FieldByName(QStringLiteral("RD"))->SetAsString(rd == QLatin1String("+") ? QStringLiteral("-") : QStringLiteral("+"));
    // After the flip, Crédit is null exactly when it had a value before, so the calculation ran
    // without a Post.
    QCOMPARE(t->FieldByName(QStringLiteral("Crédit"))->IsNull(), !credit.isEmpty());
    t->Cancel();
    // Cancel brings back both the old RD and the old calculated value.
    QCOMPARE(t->FieldByName(QStringLiteral("Crédit"))->DisplayText(), credit);
    QCOMPARE(t->FieldByName(QStringLiteral("Montant"))->DisplayText(), QStringLiteral("12,50"));
}

void TestMyClientDataSet::cursorAndEdit()
{
    TTestEnv env;
    auto t = NewMois();
    // An empty table is at Bof and Eof together, with RecNo 0.
    QVERIFY(t->Bof() && t->Eof());
    QCOMPARE(t->RecNo(), 0);
    AddOp(*t, QDate(2011, 3, 1), QStringLiteral("C"), 3, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 1, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 2, 1), QStringLiteral("B"), 2, QStringLiteral("-"));
    // IXDate orders by date; the cursor stays on the posted record.
    QCOMPARE(t->RecNo(), 2);
    // Dates March, January and February give the order 2 (January), 3 (February), 1 (March).
    QCOMPARE(Ids(*t), (QList<int>{2, 3, 1}));
    t->Last();
    // As in Delphi-style datasets, Last sets Eof although the cursor sits on the last record,
    // record 1 with "C".
    QVERIFY(t->Eof());
    QCOMPARE(t->FieldByName(QStringLiteral("Rubrique"))->AsString(), QStringLiteral("C"));
    t->Prior();
    QCOMPARE(t->RecNo(), 2);
    // Setting a value outside edit state is refused.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t->FieldByName(QStringLiteral("Rubrique"))->SetAsString(QStringLiteral("x")));
    // Editing the date moves the record in the index.
    t->Edit();
    t->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2012, 1, 1));
    t->Post();
    // The 2012 date sends record 1 to the end: RecNo 3, order 2, 1, 3.
    QCOMPARE(t->RecNo(), 3);
    QCOMPARE(Ids(*t), (QList<int>{2, 1, 3}));
    // Strings are cut to their size; empty text is empty.
    t->Edit();
    t->FieldByName(QStringLiteral("Pointe"))->SetAsString(QStringLiteral("PX"));
    t->FieldByName(QStringLiteral("Libellé"))->SetAsString(QString());
    t->Post();
    // Pointe holds one character, so "PX" is cut to "P".
    QCOMPARE(t->FieldByName(QStringLiteral("Pointe"))->AsString(), QStringLiteral("P"));
    QVERIFY(t->FieldByName(QStringLiteral("Libellé"))->IsNull());
    // Insert state then navigation posts the pending record.
    t->Append();
    t->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2010, 1, 1));
    // First posts the pending record. It gets number 4, and its 2010 date sorts it first, so the
    // cursor lands on it.
    t->First();
    QCOMPARE(t->RecordCount(), 4);
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 4);
    // Delete moves to the next record.
    t->Delete();
    // Deleting record 4 leaves the cursor on record 2, now the first one.
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 2);
    QVERIFY(t->DataChanged());
}

void TestMyClientDataSet::locateAndBookmarks()
{
    TTestEnv env;
    auto t = NewMois();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("Alimentation"), 1, QStringLiteral("-"), QStringLiteral("Épicerie"));
    AddOp(*t, QDate(2011, 1, 2), QStringLiteral("Auto"), 2, QStringLiteral("-"), QStringLiteral("Essence"));
    AddOp(*t, QDate(2011, 1, 3), QStringLiteral("Salaire"), 3, QStringLiteral("+"));
    // Locate is case-sensitive unless loCaseInsensitive is given.
    QVERIFY(!t->Locate(QStringLiteral("Rubrique"), QStringLiteral("auto")));
    QVERIFY(t->Locate(QStringLiteral("Rubrique"), QStringLiteral("auto"), loCaseInsensitive));
    QCOMPARE(t->RecNo(), 2);
    // Several fields are joined by ";" and matched against a QVariantList of values in the same
    // order.
    QVERIFY(t->Locate(QStringLiteral("Rubrique;Libellé"), QVariantList{QStringLiteral("Alimentation"), QStringLiteral("Épicerie")}));
    QCOMPARE(t->RecNo(), 1);
    // loPartialKey matches on a prefix, so "Sal" finds "Salaire".
    QVERIFY(t->Locate(QStringLiteral("Rubrique"), QStringLiteral("Sal"), loPartialKey));
    const TBookmark b = t->GetBookmark();
    t->First();
    t->GotoBookmark(b);
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 3);
    QVERIFY(t->Locate(QStringLiteral("Date"), QDate(2011, 1, 2)));
    // A value that cannot be converted to the field's type makes Locate return false instead of
    // throwing.
    QVERIFY(!t->Locate(QStringLiteral("IdData"), QStringLiteral("pas un nombre")));
    t->GotoBookmark(b);
    t->Delete();
    // Once its record is deleted, the bookmark is invalid and jumping to it throws.
    QVERIFY(!t->BookmarkValid(b));
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t->GotoBookmark(b));
}

void TestMyClientDataSet::filter_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QList<int>>("ids");
    // Records: 1 Alimentation 10 - 01/01/2011; 2 Auto 20 - 15/01/2011;
    // 3 Salaire 1000 + 01/02/2011; 4 O'Neil 5.5 - 28/02/2011; 5 alimentation 30 - 01/03/2011 (no Pointe)
    QTest::newRow("month") << "Date >= '01/02/2011' and Date < '01/03/2011'" << QList<int>{3, 4};
    QTest::newRow("date equal by day") << "Date = '15/01/2011'" << QList<int>{2};
    // Text equality is case-sensitive, so record 5, "alimentation", is not matched.
    QTest::newRow("exact case") << "Rubrique = 'Alimentation'" << QList<int>{1};
    // The bracketed form is used here for a field name that contains an accent.
    QTest::newRow("bracketed accent") << "[Libellé] = 'Épicerie'" << QList<int>{1};
    QTest::newRow("doubled quote") << "Rubrique = 'O''Neil'" << QList<int>{4};
    // Numbers are written with a point in filters; 1000 and 30 are above 20.
    QTest::newRow("number") << "Montant > 20.000000" << QList<int>{3, 5};
    QTest::newRow("number le") << "Montant <= 5.500000" << QList<int>{4};
    QTest::newRow("ne") << "RD <> '-'" << QList<int>{3};
    QTest::newRow("parens or") << "(IdData = 1 or IdData = 5) and RD = '-'" << QList<int>{1, 5};
    QTest::newRow("not") << "not (RD = '-')" << QList<int>{3};
    // The null Pointe of record 5 is equal to '' and is different from 'C'.
    QTest::newRow("empty text is ''") << "Pointe = ''" << QList<int>{5};
    QTest::newRow("empty text differs") << "Pointe <> 'C'" << QList<int>{5};
    QTest::newRow("none") << "IdData < 0" << QList<int>{};
    QTest::newRow("literal first") << "'01/03/2011' <= Date" << QList<int>{5};
    // Field names and keywords are matched without regard to case.
    QTest::newRow("bare name case") << "rubrique = 'Auto' AND montant = 20" << QList<int>{2};
}

void TestMyClientDataSet::filter()
{
    QFETCH(QString, expr);
    QFETCH(QList<int>, ids);
    TTestEnv env;
    auto t = NewMois();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("Alimentation"), 10, QStringLiteral("-"), QStringLiteral("Épicerie"));
    AddOp(*t, QDate(2011, 1, 15), QStringLiteral("Auto"), 20, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 2, 1), QStringLiteral("Salaire"), 1000, QStringLiteral("+"));
    AddOp(*t, QDate(2011, 2, 28), QStringLiteral("O'Neil"), 5.5, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 3, 1), QStringLiteral("alimentation"), 30, QStringLiteral("-"));
    // After the last AddOp the cursor is on record 5, so only record 5 loses its Pointe.
    t->Edit();
    t->FieldByName(QStringLiteral("Pointe"))->Clear();
    t->Post();
    t->SetFilter(expr);
    t->SetFiltered(true);
    QCOMPARE(Ids(*t), ids);
    // While the filter is on, RecordCount counts only the visible records.
    QCOMPARE(t->RecordCount(), ids.size());
    t->SetFiltered(false);
    QCOMPARE(t->RecordCount(), 5);
}

void TestMyClientDataSet::filterErrors_data()
{
    QTest::addColumn<QString>("expr");
    QTest::newRow("unterminated") << "Rubrique = 'abc";
    QTest::newRow("no operator") << "Rubrique 'abc'";
    QTest::newRow("unknown field") << "Inconnu = 1";
    // 31 February does not exist, so the date cannot be read.
    QTest::newRow("bad date") << "Date = '31/02/2011'";
    QTest::newRow("bad number") << "Montant = 'abc'";
    QTest::newRow("dangling and") << "IdData = 1 and";
    QTest::newRow("unbalanced") << "(IdData = 1";
    // Text left after a complete expression is refused.
    QTest::newRow("junk") << "IdData = 1 ; drop";
}

void TestMyClientDataSet::filterErrors()
{
    QFETCH(QString, expr);
    TTestEnv env;
    auto t = NewMois();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 1, QStringLiteral("-"));
    try {
        t->SetFilter(expr);
        // The error may come from SetFilter or from SetFiltered; the try block covers both.
        t->SetFiltered(true);
        QFAIL("no error");
    } catch (const EDataSetError& e) {
        QVERIFY(e.Message().contains(QStringLiteral("ltre")));
    }
    // A refused filter leaves every record visible.
    QCOMPARE(t->RecordCount(), 1);
}

void TestMyClientDataSet::filterFollowsChanges()
{
    TTestEnv env;
    auto t = NewMois();
    t->SetFilter(QStringLiteral("RD = '+'"));
    t->SetFiltered(true);
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 1, QStringLiteral("-"));
    // A filter set before any data also applies to records posted later.
    QCOMPARE(t->RecordCount(), 0);
    AddOp(*t, QDate(2011, 1, 2), QStringLiteral("B"), 2, QStringLiteral("+"));
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("C"), 3, QStringLiteral("+"));
    // In IXDate order, record 3 (1 January) comes before record 2 (2 January).
    QCOMPARE(Ids(*t), (QList<int>{3, 2}));
    t->First();
    t->Edit();
    t->FieldByName(QStringLiteral("RD"))->SetAsString(QStringLiteral("-"));
    t->Post();
    // The edited record no longer matches and disappears; the cursor moves to record 2.
    QCOMPARE(t->RecordCount(), 1);
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 2);
    t->SetFiltered(false);
    QCOMPARE(Ids(*t), (QList<int>{1, 3, 2}));
}

void TestMyClientDataSet::quoteFilterValue()
{
    // Quotes inside the value are doubled and the whole value is wrapped in quotes; a null string
    // gives ''.
    QCOMPARE(QuoteFilterValue(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    QCOMPARE(QuoteFilterValue(QString()), QStringLiteral("''"));
    TTestEnv env;
    auto t = NewMois();
    const QString nasty = QStringLiteral("x' or 'a'='a");
    AddOp(*t, QDate(2011, 1, 1), nasty, 1, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("a"), 1, QStringLiteral("-"));
    t->SetFilter(QStringLiteral("Rubrique = ") + QuoteFilterValue(nasty));
    t->SetFiltered(true);
    // The whole string is read as one literal, so only record 1 matches, not every record.
    QCOMPARE(Ids(*t), QList<int>{1});
}

void TestMyClientDataSet::indexes_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QList<int>>("ids");
    // 1 "banane" 5 ; 2 "Abricot" 5 ; 3 "abricot" 1 ; 4 "Écrou" 3 ; 5 empty 2
    QTest::newRow("case sensitive") << "Rubrique" << 0 << "" << QList<int>{5, 3, 2, 1, 4};
    QTest::newRow("case insensitive stable") << "Rubrique" << int(ixCaseInsensitive) << "" << QList<int>{5, 2, 3, 1, 4};
    QTest::newRow("descending") << "Montant" << int(ixDescending) << "" << QList<int>{1, 2, 4, 5, 3};
    // The third argument lists the fields sorted descending: amounts rise, and the tie at 5 puts 2
    // before 1.
    QTest::newRow("desc field") << "Montant;IdData" << 0 << "IdData" << QList<int>{3, 5, 4, 2, 1};
    QTest::newRow("two fields") << "Montant;Rubrique" << int(ixCaseInsensitive) << "" << QList<int>{3, 5, 4, 2, 1};
}

void TestMyClientDataSet::indexes()
{
    QFETCH(QString, fields);
    QFETCH(int, options);
    QFETCH(QString, desc);
    QFETCH(QList<int>, ids);
    TTestEnv env;
    auto t = NewMois();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("banane"), 5, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("Abricot"), 5, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("abricot"), 1, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("Écrou"), 3, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 1), QString(), 2, QStringLiteral("-"));
    t->AddIndex(QStringLiteral("IXTest"), fields, options, desc);
    t->SetIndexName(QStringLiteral("IXTest"));
    QCOMPARE(Ids(*t), ids);
    // The same order kept up to date by posts: rebuild from scratch and compare.
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("abricot"), 4, QStringLiteral("-"));
    const QList<int> incremental = Ids(*t);
    // The index is unselected and deleted before being defined again, so the second pass sorts
    // from scratch.
    t->SetIndexName(QString());
    t->DeleteIndex(QStringLiteral("IXTest"));
    t->AddIndex(QStringLiteral("IXTest"), fields, options, desc);
    t->SetIndexName(QStringLiteral("IXTest"));
    QCOMPARE(Ids(*t), incremental);
}

void TestMyClientDataSet::indexRange_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QVariantList>("low");
    QTest::addColumn<QVariantList>("high");
    QTest::addColumn<QList<int>>("ids");
    // 1 "-" 5 on 3/1 ; 2 "+" 5 on 1/1 ; 3 "-" 5 on 2/1 ; 4 "-" 4.99 ; 5 "-" 5.01 ; 6 "-" 7 (filtered out)
    const QVariantList debit5{QStringLiteral("-"), 5.0};
    // Bounds are prefixes of the index fields and are inclusive at both ends. "- 5" then gives
    // records 3 and 1, ordered by their dates 2/1 and 3/1.
    QTest::newRow("direction and amount, date order") << "IXCreditDebit" << debit5 << debit5 << QList<int>{3, 1};
    // The bounds 4.995 to 5.015 take in 5 and 5.01 but not 4.99.
    QTest::newRow("amount between") << "IXCreditDebit" << QVariantList{QStringLiteral("-"), 4.995} << QVariantList{QStringLiteral("-"), 5.015}
                                    << QList<int>{3, 1, 5};
    QTest::newRow("direction only") << "IXCreditDebit" << QVariantList{QStringLiteral("+")} << QVariantList{QStringLiteral("+")} << QList<int>{2};
    QTest::newRow("no such amount") << "IXCreditDebit" << QVariantList{QStringLiteral("-"), 6.0} << QVariantList{QStringLiteral("-"), 6.5}
                                    << QList<int>{};
    QTest::newRow("dates, both ends in") << "IXDate" << QVariantList{QDate(2011, 1, 2)} << QVariantList{QDate(2011, 1, 3)}
                                         << QList<int>{3, 6, 1};
    // In a descending index the low bound is the larger amount. The tie at 5 is ordered by
    // descending IdData: 3, 2, 1.
    QTest::newRow("descending amounts") << "IXDesc" << QVariantList{5.01} << QVariantList{4.99} << QList<int>{5, 3, 2, 1, 4};
}

// Looks only at the index: the filter does not narrow it.
void TestMyClientDataSet::indexRange()
{
    QFETCH(QString, index);
    QFETCH(QVariantList, low);
    QFETCH(QVariantList, high);
    QFETCH(QList<int>, ids);
    TTestEnv env;
    auto t = NewMois();
    AddOp(*t, QDate(2011, 1, 3), QStringLiteral("a"), 5, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("b"), 5, QStringLiteral("+"));
    AddOp(*t, QDate(2011, 1, 2), QStringLiteral("c"), 5, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("d"), 4.99, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("e"), 5.01, QStringLiteral("-"));
    AddOp(*t, QDate(2011, 1, 2), QStringLiteral("f"), 7, QStringLiteral("-"));
    t->AddIndex(QStringLiteral("IXCreditDebit"), QStringLiteral("RD;Montant;Date;IdData"));
    t->AddIndex(QStringLiteral("IXDesc"), QStringLiteral("Montant;IdData"), ixDescending);
    t->SetFilter(QStringLiteral("Rubrique='f'"));
    t->SetFiltered(true);
    QList<int> got;
    const int fId = t->FieldIndex(QStringLiteral("IdData"));
    // IndexRange yields record pointers; RecordValue reads a field of a record by the field's
    // position.
    for (const TDataRecord* r : t->IndexRange(index, low, high))
        got << t->RecordValue(r, fId).toInt();
    QCOMPARE(got, ids);
    // An index name that does not exist is refused with an error.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t->IndexRange(QStringLiteral("IXNone"), {}, {}));
}

void TestMyClientDataSet::indexUpdatesInPlace()
{
    TTestEnv env;
    auto t = NewMois();
    for (int i = 0; i < 50; ++i)
        AddOp(*t, QDate(2011, 1, 1).addDays((i * 37) % 60), QStringLiteral("R%1").arg(i % 7), i, QStringLiteral("-"));
    t->AddIndex(QStringLiteral("IXRub"), QStringLiteral("Rubrique;Date;IdData"), ixCaseInsensitive);
    t->SetIndexName(QStringLiteral("IXRub"));
    // After this call IXRub is built but not current.
    t->SetIndexName(QStringLiteral("IXDate")); // IXRub stays built and must follow the changes
    for (int i = 0; i < 20; ++i) {
        // The position is 1-based and wraps over the current count, which shrinks as records are
        // deleted.
        t->SetRecNo(1 + (i * 13) % t->RecordCount());
        t->Edit();
        t->FieldByName(QStringLiteral("Rubrique"))->SetAsString(QStringLiteral("R%1").arg((i * 5) % 9));
        t->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 2, 1).addDays(i % 4));
        t->Post();
        // Every third pass deletes the record that was just posted.
        if (i % 3 == 0)
            t->Delete();
    }
    t->SetIndexName(QStringLiteral("IXRub"));
    const QList<int> kept = Ids(*t);
    // SetIndexFieldNames sorts again from scratch and clears the index name.
    t->SetIndexFieldNames(QStringLiteral("Rubrique;Date;IdData"));
    QCOMPARE(Ids(*t), kept);
    QCOMPARE(t->IndexName(), QString());
}

void TestMyClientDataSet::inPlaceWriteKeepsOrders_data()
{
    QTest::addColumn<bool>("active"); // the order on "Solde" is the current one
    QTest::addColumn<bool>("batch");  // all writes at once (the order is sorted again)
    QTest::newRow("current, one by one") << true << false;
    QTest::newRow("current, batch") << true << true;
    QTest::newRow("other built, one by one") << false << false;
    QTest::newRow("other built, batch") << false << true;
}

void TestMyClientDataSet::inPlaceWriteKeepsOrders()
{
    QFETCH(bool, active);
    QFETCH(bool, batch);
    TTestEnv env;
    auto t = NewMois();
    for (int i = 0; i < 60; ++i)
        AddOp(*t, QDate(2011, 1, 1).addDays((i * 37) % 60), QStringLiteral("R"), i, QStringLiteral("-"));
    const int solde = t->FieldIndex(QStringLiteral("Solde"));
    t->AddIndex(QStringLiteral("IXBal"), QStringLiteral("Solde;IdData"));
    t->SetIndexName(QStringLiteral("IXBal")); // built
    if (!active)
        t->SetIndexName(QStringLiteral("IXDate"));
    // Remembers the current record so the test can check that the writes do not move the cursor.
    const int current = t->FieldByName(QStringLiteral("IdData"))->AsInteger();
    std::vector<TRecordWrite> writes;
    for (int i = 0; i < 40; ++i) {
        // Records taken from the order being changed; some values repeat, some are cleared.
        const TDataRecord* rec = t->RecordAt((i * 23) % t->RecordCount());
        // Values run from −15 to 15 and repeat; when i mod 9 is 4 (i = 4, 13, 22, 31) the value is
        // cleared.
        const QVariant v = i % 9 == 4 ? QVariant() : QVariant(double((i * 7919) % 31) - 15);
        if (batch)
            writes.push_back({rec, v});
        else
            t->SetRecordValue(rec, solde, v);
    }
    if (batch)
        t->SetRecordValues(solde, writes);
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), current); // the cursor stays
    t->SetIndexName(QStringLiteral("IXBal"));
    const QList<int> kept = Ids(*t);
    t->SetIndexFieldNames(QStringLiteral("Solde;IdData")); // sorted from scratch
    QCOMPARE(Ids(*t), kept);
}

void TestMyClientDataSet::inPlaceWriteSavesAndRecalculates()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte1.cds");
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->FileName = file;
    t->CreateDataSet();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 10, QStringLiteral("+"));
    AddOp(*t, QDate(2011, 1, 2), QStringLiteral("B"), 20, QStringLiteral("-"));
    t->Close();
    // Closing and reopening starts from the saved file, with DataChanged false.
    t->Open();
    const int solde = t->FieldIndex(QStringLiteral("Solde"));
    const int montant = t->FieldIndex(QStringLiteral("Montant"));
    t->SetRecordValue(t->RecordAt(0), solde, QVariant()); // already empty: no change
    QVERIFY(!t->DataChanged());
    QCOMPARE(t->RecordValue(t->RecordAt(1), t->FieldIndex(QStringLiteral("Débit"))).toDouble(), 20.0);
    t->SetRecordValue(t->RecordAt(1), solde, 5.5);
    // The integer 25 is written into the float field Montant.
    t->SetRecordValue(t->RecordAt(1), montant, 25);
    QVERIFY(t->DataChanged());
    // Calculated fields follow the new amount.
    QCOMPARE(t->RecordValue(t->RecordAt(1), t->FieldIndex(QStringLiteral("Débit"))).toDouble(), 25.0);
    // A calculated field cannot be written in place.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t->SetRecordValue(t->RecordAt(1), t->FieldIndex(QStringLiteral("Débit")), 1));
    t->Edit();
    // In-place writes are refused while the table is in edit state.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t->SetRecordValue(t->RecordAt(1), solde, 1));
    t->Cancel();
    t->Close(); // saved
    t->Open();
    QCOMPARE(t->RecordValue(t->RecordAt(1), solde).toDouble(), 5.5);
    QCOMPARE(t->RecordValue(t->RecordAt(1), montant).toDouble(), 25.0);
    // A Solde that was never set is still an invalid QVariant after the reload.
    QVERIFY(!t->RecordValue(t->RecordAt(0), solde).isValid());
}

void TestMyClientDataSet::inPlaceWriteSignals()
{
    TTestEnv env;
    auto t = NewMois();
    for (int i = 0; i < 5; ++i)
        AddOp(*t, QDate(2011, 1, 1).addDays(i), QStringLiteral("A"), i, QStringLiteral("+"));
    t->SetIndexName(QStringLiteral("IXDate"));
    const int solde = t->FieldIndex(QStringLiteral("Solde"));
    QSignalSpy changed(t.get(), &TMyClientDataSet::Changed);
    QSignalSpy record(t.get(), &TMyClientDataSet::RecordChanged);
    // A single write emits RecordChanged with the record's row and does not emit Changed.
    t->SetRecordValue(t->RecordAt(3), solde, 1.0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(record.count(), 1);
    // The row is the position in IXDate, the current order.
    QCOMPARE(record.at(0).at(0).toInt(), 3);
    // Several records: one reload of the views.
    std::vector<TRecordWrite> writes;
    for (int row = 0; row < 5; ++row)
        writes.push_back({t->RecordAt(row), 2.0 + row});
    t->SetRecordValues(solde, writes);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(record.count(), 1);
    // Suspended views hear nothing until resumed, then once.
    t->DisableControls();
    t->SetRecordValue(t->RecordAt(0), solde, 9.0);
    t->SetRecordValues(solde, writes);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(record.count(), 1);
    t->EnableControls();
    // Resuming emits one Changed and no RecordChanged, even for the single write made while
    // suspended.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(record.count(), 1);
}

namespace {
// What PutRecords promises, done the long way: locate, edit or append, post, delete.
void PutOneByOne(TMyClientDataSet& t, const TRecordPut& p)
{
    const QString id = QStringLiteral("IdData");
    // An identifier above the counter has never been given out, so the lookup is skipped; for the
    // others, RecordById finds the record or returns null.
    const TDataRecord* r = p.Id > t.AutoValue() ? nullptr : t.RecordById(p.Id);
    // A removal deletes the record if it is present; an absent identifier is ignored.
    if (!p.Exists) {
        if (r && t.Locate(id, p.Id))
            t.Delete();
        return;
    }
    if (r && t.Locate(id, p.Id)) {
        t.Edit();
    } else {
        // Appending under a given identifier raises the counter to the larger of itself and that
        // identifier. A number below the counter, such as a deleted one, is reused without
        // lowering the counter.
        const int counter = t.AutoValue();
        t.Append();
        t.FieldByName(id)->SetValue(p.Id);
        t.SetAutoValue(int(std::max<qint64>(counter, p.Id)));
    }
    // Values are applied in the order given, and Post then recalculates the calculated fields.
    for (const auto& [f, v] : p.Values)
        t.Fields(f)->SetValue(v);
    t.Post();
}

// Comparing the saved bytes covers the record order and every stored value at once. A file that
// cannot be read back yields an empty array.
QByteArray SavedBytes(TMyClientDataSet& t, const QString& file)
{
    t.SaveToFile(file);
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

void TestMyClientDataSet::putRecordsEqualsOneByOne_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("index");  // current order while writing (built)
    QTest::addColumn<QString>("filter"); // filter of the written table
    QTest::newRow("by date") << 1 << QStringLiteral("IXDate") << QString();
    QTest::newRow("by category, filtered") << 2 << QStringLiteral("IXRubrique") << QStringLiteral("Montant > 20");
    QTest::newRow("by amount and credit") << 3 << QStringLiteral("IXCreditDebit") << QString();
    QTest::newRow("insertion order") << 4 << QString() << QString();
}

void TestMyClientDataSet::putRecordsEqualsOneByOne()
{
    QFETCH(int, seed);
    QFETCH(QString, index);
    QFETCH(QString, filter);
    TTestEnv env;
    auto one = NewMois(), bulk = NewMois();
    // Both tables get the same 300 records, numbered 1 to 300.
    for (TMyClientDataSet* t : {one.get(), bulk.get()})
        for (int i = 0; i < 300; ++i)
            AddOp(*t, QDate(2010, 1, 1).addDays((i * 61) % 365), QStringLiteral("R%1").arg(i % 7), i % 50, i % 3 ? QStringLiteral("-")
                                                                                                   : QStringLiteral("+"),
                  QStringLiteral("L%1").arg(i % 11));
    // Orders built before: the current one and another; the rest is built afterwards.
    for (TMyClientDataSet* t : {one.get(), bulk.get()}) {
        // IXLibellé is built first, then the order under test is made current; the remaining
        // orders are built only when they are compared later.
        t->SetIndexName(QStringLiteral("IXLibellé"));
        t->First();
        t->SetIndexName(index);
    }
    // Only the bulk table is filtered, so PutRecords must reach records whatever their visibility.
    if (!filter.isEmpty()) {
        bulk->SetFilter(filter);
        bulk->SetFiltered(true);
    }
    const int date = bulk->FieldIndex(QStringLiteral("Date")), rub = bulk->FieldIndex(QStringLiteral("Rubrique")),
              lib = bulk->FieldIndex(QStringLiteral("Libellé")), montant = bulk->FieldIndex(QStringLiteral("Montant")),
              rd = bulk->FieldIndex(QStringLiteral("RD")), comment = bulk->FieldIndex(QStringLiteral("Comment"));
    // New records (also numbers given back below the counter), changes of
    // keys and texts, deletions of old, new and absent records, a record
    // changed twice.
    std::mt19937 rng{quint32(seed)};
    // The generator is seeded per row, so each run produces the same writes.
    std::vector<TRecordPut> puts;
    qint64 top = 300;
    for (int i = 0; i < 400; ++i) {
        TRecordPut p;
        const int kind = int(rng() % 10);
        // Kinds 0 to 3 (four in ten) append new numbers above "top". Kind 4 picks from 2 to 21,
        // numbers that are likely deleted earlier. Kinds 5 to 9 pick from 2 up to top + 6, so with
        // top at 300 anything from 2 to 306, which may not exist.
        p.Id = kind < 4 ? ++top : kind == 4 ? qint64(rng() % 20) + 2 : qint64(rng() % quint32(top + 5)) + 2;
        // Kind 9 always removes, and kind 4 removes only on odd passes; on even passes it can
        // bring back a deleted number.
        if (kind == 9 || (kind == 4 && i % 2)) {
            p.Exists = false;
        } else {
            // New records always get a date, a category and an amount; other puts change a random
            // subset of fields.
            if (kind < 4 || rng() % 2)
                p.Values.emplace_back(date, QDate(2010, 1, 1).addDays(rng() % 400));
            if (kind < 4 || rng() % 3 == 0)
                p.Values.emplace_back(rub, QStringLiteral("R%1").arg(rng() % 9));
            if (rng() % 2)
                p.Values.emplace_back(lib, rng() % 4 ? QVariant(QStringLiteral("L%1").arg(rng() % 13)) : QVariant());
            if (kind < 4 || rng() % 2)
                p.Values.emplace_back(montant, double(rng() % 6000) / 100.0);
            if (rng() % 3 == 0)
                p.Values.emplace_back(rd, rng() % 2 ? QStringLiteral("+") : QStringLiteral("-"));
            if (rng() % 5 == 0)
                p.Values.emplace_back(comment, QStringLiteral("note %1").arg(i));
        }
        puts.push_back(p);
    }
    for (const TRecordPut& p : puts)
        PutOneByOne(*one, p);
    bulk->PutRecords(puts);

    // The filter is turned off so that the counts compare every record.
    bulk->SetFiltered(false);
    QCOMPARE(bulk->RecordCount(), one->RecordCount());
    QCOMPARE(bulk->AutoValue(), one->AutoValue());
    // Every order, built before or not, and the calculated fields.
    for (const QString& ix : {QStringLiteral("IXDate"), QStringLiteral("IXRubrique"), QStringLiteral("IXLibellé"),
                              QStringLiteral("IXCreditDebit"), QStringLiteral("IXMontant")}) {
        one->SetIndexName(ix);
        bulk->SetIndexName(ix);
        QCOMPARE(Ids(*bulk), Ids(*one));
    }
    // ValueAt reads by row in the current order, so the calculated fields are compared record by
    // record.
    for (int row = 0; row < one->RecordCount(); ++row)
        for (const QString& f : {QStringLiteral("Crédit"), QStringLiteral("Débit")})
            QCOMPARE(bulk->ValueAt(row, bulk->FieldIndex(f)), one->ValueAt(row, one->FieldIndex(f)));
    bulk->SetIndexName(index);
    one->SetIndexName(index);
    QCOMPARE(SavedBytes(*bulk, DirData + QStringLiteral("Bulk.cds")), SavedBytes(*one, DirData + QStringLiteral("One.cds")));
    // And the table goes on as before.
    for (TMyClientDataSet* t : {one.get(), bulk.get()})
        AddOp(*t, QDate(2010, 6, 1), QStringLiteral("R1"), 1, QStringLiteral("-"));
    QCOMPARE(Ids(*bulk), Ids(*one));
}

void TestMyClientDataSet::putRecordsRules()
{
    TTestEnv env;
    auto t = NewMois();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 10, QStringLiteral("+"));
    AddOp(*t, QDate(2011, 1, 2), QStringLiteral("B"), 20, QStringLiteral("-"));
    int deleting = 0;
    // The handler records which identifier is being deleted and refuses the deletion of record 1.
    t->BeforeDelete = [&](TMyClientDataSet& d) {
        deleting = d.FieldByName(QStringLiteral("IdData"))->AsInteger();
        if (deleting == 1)
            throw EDataSetError(QStringLiteral("non"));
    };
    QList<std::pair<qint64, int>> writes;
    t->OnRecordWrite = [&](const TDataRecord* r, int field) {
        // When no record pointer is passed, the identifier is read from the current record.
        writes << std::make_pair(r ? t->RecordValue(r, 0).toLongLong() : t->FieldByName(QStringLiteral("IdData"))->Value().toLongLong(), field);
    };
    const int montant = t->FieldIndex(QStringLiteral("Montant"));
    std::vector<TRecordPut> puts(3);
    puts[0] = {2, false, {}};
    puts[1] = {9, true, {{montant, 5.0}, {t->FieldIndex(QStringLiteral("Date")), QDate(2011, 1, 3)}}};
    puts[2] = {1, true, {{montant, 7.0}}};
    t->PutRecords(puts);
    QCOMPARE(deleting, 2);
    // There is one call per put: −1 for deleting 2, −2 for appending 9 and −1 for changing 1.
    QCOMPARE(writes, (QList<std::pair<qint64, int>>{{2, -1}, {9, -2}, {1, -1}}));
    QCOMPARE(Ids(*t), (QList<int>{1, 9}));
    // Appending 9 raised the counter to 9.
    QCOMPARE(t->AutoValue(), 9);
    t->First();
    // In IXDate, record 1 (1/1) comes before 9 (1/3); with RD "+" its new amount 7 shows as
    // Crédit.
    QCOMPARE(t->FieldByName(QStringLiteral("Crédit"))->AsFloat(), 7.0); // computed again
    QVERIFY(t->DataChanged());
    // A refused deletion stops there; what came before it stays.
    puts = {{9, true, {{montant, 6.0}}}, {1, false, {}}, {9, true, {{montant, 8.0}}}};
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t->PutRecords(puts));
    // The first put (9 to amount 6) stays applied, the refused deletion keeps record 1, and the
    // third put is never reached.
    QCOMPARE(Ids(*t), (QList<int>{1, 9}));
    t->Last();
    QCOMPARE(t->FieldByName(QStringLiteral("Montant"))->AsFloat(), 6.0);
    // Calculated fields are not written; edit state is refused.
    puts = {{1, true, {{t->FieldIndex(QStringLiteral("Débit")), 1.0}}}};
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t->PutRecords(puts));
    t->Edit();
    // Even an empty list is refused while the table is in edit state.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t->PutRecords({}));
    t->Cancel();
}

void TestMyClientDataSet::afterOpenIndexes()
{
    TTestEnv env;
    auto t = NewMois();
    // Each line reads "name: fields", with a bracketed note for case-insensitive orders.
    const QStringList text = t->IndexDefsText();
    QVERIFY(text.contains(QStringLiteral("IXDate: Date;IdData")));
    QVERIFY(text.contains(QStringLiteral("IXRubrique: Rubrique;Date;IdData [insensible à la casse]")));
    QVERIFY(text.contains(QStringLiteral("IXBanque libellé: Banque libellé;Date;IdData [insensible à la casse]")));
    QVERIFY(text.contains(QStringLiteral("IXCreditDebit: RD;Montant;Date;IdData")));
    QVERIFY(text.contains(QStringLiteral("IXSolde: Solde;Date;IdData [insensible à la casse]")));
    // Crédit, Comment and Banque pointage get no index.
    QVERIFY(!text.join(QLatin1Char('\n')).contains(QStringLiteral("IXCrédit")));
    QVERIFY(!text.join(QLatin1Char('\n')).contains(QStringLiteral("IXComment")));
    QVERIFY(!text.join(QLatin1Char('\n')).contains(QStringLiteral("IXBanque pointage")));
    QCOMPARE(t->IndexName(), QStringLiteral("IXDate"));
    // Same definition again: nothing changes; another definition: refused.
    const int n = t->IndexDefs().size();
    t->AddIndex(QStringLiteral("IXCreditDebit"), QStringLiteral("RD;Montant;Date;IdData"));
    QCOMPARE(t->IndexDefs().size(), n);
    QVERIFY_THROWS_EXCEPTION(EDataSetError, t->AddIndex(QStringLiteral("IXCreditDebit"), QStringLiteral("RD")));

    // The schedule table is created with the month table passed in; its indexes differ, with
    // IXPeriode present and IXCreditDebit absent.
    std::unique_ptr<TMyClientDataSet> ech(CreateTaEcheance(nullptr, t.get()));
    ech->CreateDataSet();
    const QStringList e = ech->IndexDefsText();
    QVERIFY(e.contains(QStringLiteral("IXPeriode: Periode;Date [insensible à la casse]")));
    QVERIFY(!e.join(QLatin1Char('\n')).contains(QStringLiteral("IXCreditDebit")));
}

void TestMyClientDataSet::addIndexHelpers()
{
    TTestEnv env;
    TMyClientDataSet t;
    t.AddFieldDef(QStringLiteral("Id"), TFieldType::ftAutoInc);
    t.AddFieldDef(QStringLiteral("Nom"), TFieldType::ftString, 20);
    t.AddFieldDef(QStringLiteral("Quand"), TFieldType::ftDate);
    t.AddFieldDef(QStringLiteral("Texte"), TFieldType::ftMemo);
    t.AddFieldDef(QStringLiteral("Calc"), TFieldType::ftFloat, 0, true);
    t.CreateDataSet();
    // AddIndexAutoInc adds an index on the auto-increment field and returns that field's name.
    QCOMPARE(t.AddIndexAutoInc(), QStringLiteral("Id"));
    // The result has one index per remaining plain field, with Quand appended after Nom. No index
    // is added for the memo or the calculated field, and Id keeps only IXId.
    t.AddIndexTable(QStringLiteral("Quand"));
    QCOMPARE(t.IndexDefsText(), (QStringList{QStringLiteral("IXId: Id"),
                                             QStringLiteral("IXNom: Nom;Quand [insensible à la casse]"),
                                             QStringLiteral("IXQuand: Quand [insensible à la casse]")}));
    // Of the two names given, only one adds an index.
    t.AddIndexOnField(QStringList{QStringLiteral("Texte"), QStringLiteral("Absent")});
    QCOMPARE(t.IndexDefs().size(), 4);
    // ClearIndexDataSet closes the table and removes its index definitions.
    t.ClearIndexDataSet();
    QVERIFY(!t.Active());
    QVERIFY(t.IndexDefs().isEmpty());
    TMyClientDataSet none;
    none.AddFieldDef(QStringLiteral("Nom"), TFieldType::ftString, 20);
    // A table with no auto-increment field gets no index and an empty name.
    QCOMPARE(none.AddIndexAutoInc(), QString());
    QVERIFY(none.IndexDefs().isEmpty());
}

void TestMyClientDataSet::saveAndLoad()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte3.cds");
    {
        auto t = NewMois();
        t->FileName = file;
        AddOp(*t, QDate(2011, 1, 1), QStringLiteral("Épargne"), 12.5, QStringLiteral("+"), QStringLiteral("Livret «A»"));
        t->Edit();
        t->FieldByName(QStringLiteral("Comment"))->SetAsString(QStringLiteral("ligne 1\nligne 2"));
        t->FieldByName(QStringLiteral("Banque pointage"))->SetAsBoolean(true);
        t->Post();
        AddOp(*t, QDate(2011, 1, 2), QStringLiteral("B"), 3, QStringLiteral("-"));
        t->Append();
        // The pending append is cancelled, so Close saves only the two posted records.
        t->Cancel();
        t->Close();
    }
    QVERIFY(QFile::exists(file));
    // The file is written for the first time, so there is no earlier generation to back up.
    QVERIFY(!QFile::exists(DirData + QStringLiteral("Compte3.bak")));
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->FileName = file;
    t->Open();
    QVERIFY(!t->DataChanged());
    // The month schema has 16 fields, with Libellé at position 7 and a calculated field at
    // position 11.
    QCOMPARE(t->FieldDefs().size(), 16);
    QCOMPARE(t->FieldDefs()[7].Name, QStringLiteral("Libellé"));
    QVERIFY(t->FieldDefs()[11].Calculated);
    QCOMPARE(t->RecordCount(), 2);
    t->First();
    QCOMPARE(t->FieldByName(QStringLiteral("Rubrique"))->AsString(), QStringLiteral("Épargne"));
    QCOMPARE(t->FieldByName(QStringLiteral("Libellé"))->AsString(), QStringLiteral("Livret «A»"));
    QCOMPARE(t->FieldByName(QStringLiteral("Comment"))->AsString(), QStringLiteral("ligne 1\nligne 2"));
    QCOMPARE(t->FieldByName(QStringLiteral("Date"))->AsDate(), QDate(2011, 1, 1));
    QCOMPARE(t->FieldByName(QStringLiteral("Crédit"))->AsFloat(), 12.5);
    QVERIFY(t->FieldByName(QStringLiteral("Banque pointage"))->AsBoolean());
    QVERIFY(t->FieldByName(QStringLiteral("Banque date"))->IsNull());
    // Indexes come back from the schema on Open; they are not read from the file.
    QVERIFY(t->IndexDefsText().contains(QStringLiteral("IXCreditDebit: RD;Montant;Date;IdData")));
    t->Append();
    // The counter is restored from the file, so the next number is 3.
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 3);
    t->Cancel();
}

void TestMyClientDataSet::closeWritesOnlyWhenChanged()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte1.cds");
    const QString bak = DirData + QStringLiteral("Compte1.bak");
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->FileName = file;
    t->CreateDataSet();
    t->Close(); // nothing changed: nothing written
    QVERIFY(!QFile::exists(file));
    t->CreateDataSet();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 1, QStringLiteral("+"));
    t->Close();
    QVERIFY(QFile::exists(file));
    QVERIFY(!QFile::exists(bak));
    t->Open();
    AddOp(*t, QDate(2011, 1, 2), QStringLiteral("B"), 2, QStringLiteral("+"));
    t->Close(); // the previous generation becomes the backup
    QVERIFY(QFile::exists(bak));
    {
        TMyClientDataSet b;
        b.LoadFromFile(true, bak);
        QCOMPARE(b.RecordCount(), 1);
    }
    const QDateTime bakTime = QFileInfo(bak).lastModified();
    // Keeps the bytes of the second generation to check that an unchanged Close leaves them alone.
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    t->Open();
    t->Close(); // unchanged: the file and its backup stay as they were
    QCOMPARE(QFileInfo(bak).lastModified(), bakTime);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // No name, nothing written.
    auto anon = NewMois();
    AddOp(*anon, QDate(2011, 1, 1), QStringLiteral("A"), 1, QStringLiteral("+"));
    // The table has no FileName, so Close writes nothing and the folder still holds only
    // Compte1.cds and its .bak.
    anon->Close();
    QCOMPARE(QDir(DirData).entryList(QDir::Files).size(), 2);
}

void TestMyClientDataSet::recoveryFromBackup()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte2.cds");
    const QString bak = DirData + QStringLiteral("Compte2.bak");
    {
        std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
        t->FileName = file;
        t->CreateDataSet();
        AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 1, QStringLiteral("+"));
        t->Close();
        t->Open();
        AddOp(*t, QDate(2011, 1, 2), QStringLiteral("B"), 2, QStringLiteral("+"));
        t->Close();
    }
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Overwrites the current generation with text that is not a table, while the .bak still holds
    // the first generation.
    damaged.write("ceci n'est pas une table");
    damaged.close();
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->FileName = file;
    // Loads from FileName, since no path is given here.
    t->LoadFromFile(true);
    // The engine reports the recovery; the store tells the user.
    QVERIFY(env.Prompt.Texts().isEmpty());
    QVERIFY(t->LastLoad().FromBackup);
    // The backup held the first generation, which has one record.
    QCOMPARE(t->RecordCount(), 1);
    QVERIFY(QFile::exists(file));
    QVERIFY(!QFile::exists(bak));
    // The backup takes the main name, and the unreadable file is kept aside with ".damaged"
    // appended.
    QVERIFY(QFile::exists(file + QStringLiteral(".damaged")));
}

void TestMyClientDataSet::unreadableWithoutBackup_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("backup");
    QTest::newRow("garbage, no backup") << QByteArray("xxxx") << QByteArray();
    QTest::newRow("garbage, garbage backup") << QByteArray("xxxx") << QByteArray("yyyy");
    QTest::newRow("empty file") << QByteArray("") << QByteArray();
}

void TestMyClientDataSet::unreadableWithoutBackup()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, backup);
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte4.cds");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    // A null array means no backup; QByteArray("") is not null, so the "empty file" row still
    // writes an empty main file.
    if (!backup.isNull()) {
        QFile b(DirData + QStringLiteral("Compte4.bak"));
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(backup);
    }
    TMyClientDataSet t;
    try {
        t.LoadFromFile(true, file);
        QFAIL("no error");
    } catch (const EDataSetError& e) {
        // The message names the file only by its file name.
        QCOMPARE(e.Message(), QStringLiteral("Impossible de lire le fichier de donnée <Compte4.cds>.\rEssayez de faire une restauration des bases ..."));
    }
    // After the failure the table is left inactive.
    QVERIFY(!t.Active());
}

void TestMyClientDataSet::snapshotCopiesFilteredRecords()
{
    TTestEnv env;
    auto mois = NewMois();
    AddOp(*mois, QDate(2011, 1, 1), QStringLiteral("A"), 1, QStringLiteral("+"));
    AddOp(*mois, QDate(2011, 2, 1), QStringLiteral("B"), 2, QStringLiteral("-"));
    // The snapshot copies the records of the month table, as that table shows them, at each Open.
    std::unique_ptr<TMyClientDataSet> compil(CreateTaSnapshot(nullptr, QStringLiteral("Ta_Compil"), mois.get()));
    // The filter is set before Open, so the copy is empty but keeps the schema, its calculated
    // fields and IXDate.
    mois->SetFilter(QStringLiteral("IdData<0"));
    mois->SetFiltered(true);
    compil->Open();
    QCOMPARE(compil->RecordCount(), 0);
    QCOMPARE(compil->FieldDefs().size(), 16);
    QVERIFY(compil->FindField(QStringLiteral("Débit"))->Calculated());
    QCOMPARE(compil->IndexName(), QStringLiteral("IXDate"));
    compil->Close();
    mois->SetFilter(QStringLiteral("RD = '-'"));
    // Reopening applies the current filter: only record 2, the debit, is copied.
    compil->Open();
    QCOMPARE(compil->RecordCount(), 1);
    QCOMPARE(compil->FieldByName(QStringLiteral("IdData"))->AsInteger(), 2);
    QCOMPARE(compil->FieldByName(QStringLiteral("Débit"))->AsFloat(), 2.0);
    compil->Append(); // free additions, never written back
    compil->Post();
    mois->SetFiltered(false);
    // The month table still has its two records.
    QCOMPARE(mois->RecordCount(), 2);
}

void TestMyClientDataSet::duplicate()
{
    TTestEnv env;
    auto t = NewMois();
    AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), 7, QStringLiteral("+"), QStringLiteral("L"));
    int before = 0, after = 0;
    t->BeforeDuplicate = [&](TMyClientDataSet&) { ++before; };
    t->AfterDuplicate = [&](TMyClientDataSet&) { ++after; };
    // This call leaves a posted copy with the next number, 2, carrying the same texts and amount.
    t->Duplicate(true, true);
    QCOMPARE(t->RecordCount(), 2);
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 2);
    QCOMPARE(t->FieldByName(QStringLiteral("Libellé"))->AsString(), QStringLiteral("L"));
    QCOMPARE(t->FieldByName(QStringLiteral("Crédit"))->AsFloat(), 7.0);
    // This call leaves the copy in insert state, not posted.
    t->Duplicate(false, false);
    QCOMPARE(t->State(), TDataSetState::dsInsert);
    t->Cancel();
    // Each Duplicate calls both hooks once.
    QCOMPARE(before, 2);
    QCOMPARE(after, 2);
}

void TestMyClientDataSet::controlsSignals()
{
    TTestEnv env;
    auto t = NewMois();
    QSignalSpy changed(t.get(), &TMyClientDataSet::Changed);
    t->DisableControls();
    // Suspensions nest, so resuming once does not yet notify.
    t->DisableControls();
    for (int i = 0; i < 5; ++i)
        AddOp(*t, QDate(2011, 1, 1), QStringLiteral("A"), i, QStringLiteral("+"));
    t->EnableControls();
    QCOMPARE(changed.count(), 0);
    t->EnableControls();
    // The outer EnableControls emits a single Changed for all five appends.
    QCOMPARE(changed.count(), 1);
    // A Before* handler throwing EAbort cancels the deletion.
    t->BeforeDelete = [](TMyClientDataSet&) { throw EAbort(); };
    QVERIFY_THROWS_EXCEPTION(EAbort, t->Delete());
    QCOMPARE(t->RecordCount(), 5);
}

void TestMyClientDataSet::schemas()
{
    TTestEnv env;
    std::unique_ptr<TMyClientDataSet> rib(CreateTaRib(nullptr));
    rib->CreateDataSet();
    QCOMPARE(rib->FieldCount(), 15);
    QCOMPARE(rib->FieldByName(QStringLiteral("Titulaire"))->Size(), 60);
    QVERIFY(rib->IndexDefs().isEmpty());
    std::unique_ptr<TMyClientDataSet> old(CreateTransfertEcheance(nullptr));
    std::unique_ptr<TMyClientDataSet> cur(CreateTransfertEcheanceNew(nullptr));
    // The new schedule layout has two more fields: "Nombre" at position 4 and "Decalage" last.
    QCOMPARE(old->FieldDefs().size() + 2, cur->FieldDefs().size());
    QCOMPARE(cur->FieldDefs()[4].Name, QStringLiteral("Nombre"));
    QCOMPARE(cur->FieldDefs().last().Name, QStringLiteral("Decalage"));
    std::unique_ptr<TMyClientDataSet> lect(CreateTaLecture(nullptr));
    // The reading table is created with AutoMergeChange set.
    QVERIFY(lect->AutoMergeChange);
    QCOMPARE(lect->FieldDefs().size(), 12);
    std::unique_ptr<TMyClientDataSet> cds(CreateTransfertCdsNew(nullptr));
    QVERIFY(cds->FieldDefs().isEmpty());
}

QTEST_GUILESS_MAIN(TestMyClientDataSet)
#include "tst_MyClientDataSet.moc"
