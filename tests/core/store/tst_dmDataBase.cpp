/*
 * Tests for the TdtmVesk data module: loading, saving and closing an account's operations table,
 * schedules, running balances, month states, filters, renames and the bank details table. In each
 * test, `init` builds a fresh test environment, store and account 1. The tests then drive the
 * store through the `Ta_Mois` table, using the anonymous-namespace helpers to add operations and
 * read balances by `IdData`. Expected dates rest on the current date the test environment
 * supplies. Only `newAccountOpeningRecord` moves that date, with `SetNow`.
 */
#include "VeskTest.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "dmDataBase.h"

#include <QFile>
#include <QTest>
#include <memory>

namespace {
// Name of the balance column, which several tests read and deliberately overwrite.
const QString KSolde = QStringLiteral("Solde");

// One operation to append. `Montant` is given positive and `RD` carries the sign ("+" or "-"). In
// `runningBalance`, a `Pointe` of "X" marks a comment that gets no balance.
struct TOp {
    QDate Date;
    QString Pointe;
    QString RD;
    double Montant;
    QString Rubrique = QStringLiteral("Divers");
    QString Libelle = QStringLiteral("Autre");
};

// Appends and posts one operation of account 1 and returns the `IdData` the table assigned on
// `Post`. Identifiers follow the opening record's 1, so the first added operation gets 2 (checked
// in `catchUpLoadGetsOpeningRecord`).
int AddOp(TMyClientDataSet* t, const TOp& op)
{
    t->Append();
    t->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(1);
    t->FieldByName(QStringLiteral("Date"))->SetAsDate(op.Date);
    t->FieldByName(QStringLiteral("Pointe"))->SetAsString(op.Pointe);
    t->FieldByName(QStringLiteral("RD"))->SetAsString(op.RD);
    t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(op.Montant);
    t->FieldByName(QStringLiteral("Rubrique"))->SetAsString(op.Rubrique);
    t->FieldByName(QStringLiteral("Libellé"))->SetAsString(op.Libelle);
    t->Post();
    return t->FieldByName(QStringLiteral("IdData"))->AsInteger();
}

// Scans every visible row by position rather than moving the cursor, so the current record is left
// alone. An unknown id yields the text "absent", which is neither null nor a number, so `isNull`
// fails on it.
QVariant SoldeOf(TMyClientDataSet* t, int id)
{
    for (int row = 0; row < t->RecordCount(); ++row)
        if (t->ValueAt(row, t->FieldIndex(QStringLiteral("IdData"))).toInt() == id)
            return t->ValueAt(row, t->FieldIndex(KSolde));
    return QStringLiteral("absent");
}

// Reads `IdData` of the current record, which the tests use to check where the cursor was left.
int CurrentId(TMyClientDataSet* t) { return t->FieldByName(QStringLiteral("IdData"))->AsInteger(); }

// Rebuilds `IXDate` as a descending index on `Date;IdData` under the same name, so code that looks
// for `IXDate` by name still finds it. The active index is cleared first so `IXDate` is not in use
// while it is deleted.
void MakeDescending(TMyClientDataSet* t)
{
    t->SetIndexName(QString());
    t->DeleteIndex(QStringLiteral("IXDate"));
    t->AddIndex(QStringLiteral("IXDate"), QStringLiteral("Date;IdData"), ixDescending);
    t->SetIndexName(QStringLiteral("IXDate"));
}
} // namespace

class TestDmDataBase : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TTestEnv> FEnv;
    std::unique_ptr<TdtmVesk> FStore;
    std::unique_ptr<TCompte> FCompte;
    // The operations table of the account currently loaded in the store.
    TMyClientDataSet* Mois() const { return FStore->Ta_Mois; }
    // An open account 1 whose opening balance is `solde` on 1 March 2011.
    void OpenNew(double solde)
    {
        // Passing true loads with the date check, the path `catchUpLoadGetsOpeningRecord`
        // contrasts with its false argument.
        FCompte->Solde = Eur(solde);
        QVERIFY(FStore->LoadDataCompte(FCompte.get(), true));
    }

private slots:
    void init()
    {
        FEnv = std::make_unique<TTestEnv>();
        FStore = std::make_unique<TdtmVesk>();
        FCompte = std::make_unique<TCompte>();
        FCompte->SetInternalNumber(1);
        FCompte->SetName(QStringLiteral("Courant"));
    }
    void cleanup()
    {
        // Store and account are released before the environment they were built under.
        FStore.reset();
        FCompte.reset();
        FEnv.reset();
    }

    void newStore()
    {
        // A freshly built store already has an open, empty bank details table.
        QVERIFY(FStore->Ta_Rib->Active());
        QVERIFY(FStore->Ta_Rib->IsEmpty());
    }

    void missingAccount()
    {
        // A null account is rejected with an exception on both load and save, rather than
        // returning false.
        QVERIFY_THROWS_EXCEPTION(EVeskError, FStore->LoadDataCompte(nullptr, true));
        QVERIFY_THROWS_EXCEPTION(EVeskError, FStore->SaveDataCompte(nullptr, false));
    }

    void newAccountOpeningRecord()
    {
        // A negative opening of -250.5 is stored as `Montant` 250.5 with `RD` "-", and as a
        // `Solde` of -250.5 and a `Débit` of 250.5. It is dated on the first of the current month,
        // with `LastDate` set to the current day.
        OpenNew(-250.5);
        QCOMPARE(Mois()->RecordCount(), 1);
        Mois()->First();
        QCOMPARE(CurrentId(Mois()), 1);
        QCOMPARE(Mois()->FieldByName(QStringLiteral("Pointe"))->AsString(), QStringLiteral("P"));
        QCOMPARE(Mois()->FieldByName(QStringLiteral("Rubrique"))->AsString(), QStringLiteral("Solde"));
        QCOMPARE(Mois()->FieldByName(QStringLiteral("Libellé"))->AsString(), QStringLiteral("Mise à jour"));
        QCOMPARE(Mois()->FieldByName(QStringLiteral("Date"))->AsDate(), QDate(2011, 3, 1));
        QCOMPARE(Mois()->FieldByName(QStringLiteral("Montant"))->AsFloat(), 250.5);
        QCOMPARE(Mois()->FieldByName(QStringLiteral("RD"))->AsString(), QStringLiteral("-"));
        QCOMPARE(Mois()->FieldByName(KSolde)->AsFloat(), -250.5);
        QCOMPARE(Mois()->FieldByName(QStringLiteral("Débit"))->AsFloat(), 250.5);
        QCOMPARE(FCompte->FirstDate, QDate(2011, 3, 1));
        QCOMPARE(FCompte->LastDate, QDate(2011, 3, 15));

        // Closed with nothing else: no operations file; next month starts anew.
        const QString file = DirData + QStringLiteral("Compte1.cds");
        // Saving with close when only the opening record exists writes the settings file but no
        // operations file, and closes the table.
        FStore->SaveDataCompte(FCompte.get(), true);
        QVERIFY(!Mois()->Active());
        QVERIFY(!QFile::exists(file));
        QVERIFY(QFile::exists(DirData + QStringLiteral("Vesk1.ini")));
        // Moving the clock to 2 April shows that the next opening record is dated on the first of
        // the new current month.
        FEnv->SetNow(QDateTime(QDate(2011, 4, 2), QTime(9, 0)));
        OpenNew(-250.5);
        Mois()->First();
        QCOMPARE(Mois()->FieldByName(QStringLiteral("Date"))->AsDate(), QDate(2011, 4, 1));
    }

    void catchUpLoadGetsOpeningRecord()
    {
        // Loaded by the catch-up (no date check): the table still begins with
        // its opening balance, dated at the last month brought up to date.
        FCompte->Solde = Eur(40);
        // With `Annee`/`Mois` set to January 2011, the opening is dated 1 January 2011, and the
        // positive 40 gives `RD` "+".
        FCompte->Annee = 2011;
        FCompte->Mois = 1;
        QVERIFY(FStore->LoadDataCompte(FCompte.get(), false));
        QCOMPARE(Mois()->RecordCount(), 1);
        Mois()->First();
        QCOMPARE(CurrentId(Mois()), 1);
        QCOMPARE(Mois()->FieldByName(QStringLiteral("Date"))->AsDate(), QDate(2011, 1, 1));
        QCOMPARE(Mois()->FieldByName(QStringLiteral("RD"))->AsString(), QStringLiteral("+"));
        QCOMPARE(AddOp(Mois(), {QDate(2011, 2, 3), "C", "-", 5}), 2);
    }

    void saveAndReload()
    {
        OpenNew(100);
        AddOp(Mois(), {QDate(2011, 3, 4), "C", "-", 10});
        // An operation dated February, before the March opening, still counts when `FirstDate` is
        // recomputed.
        AddOp(Mois(), {QDate(2011, 2, 20), "P", "+", 1});
        // A record without a date is dropped at the next load.
        Mois()->Append();
        Mois()->FieldByName(QStringLiteral("Montant"))->SetAsFloat(3);
        Mois()->Post();
        FStore->SaveDataCompte(FCompte.get(), true);
        QVERIFY(QFile::exists(DirData + QStringLiteral("Compte1.cds")));

        // The dates are cleared so the values checked next can only come from the reload. Four
        // records were saved and three come back, with `FirstDate` and `LastDate` taken from 20
        // Feb and 4 Mar.
        FCompte->FirstDate = FCompte->LastDate = QDate();
        QVERIFY(FStore->LoadDataCompte(FCompte.get(), true));
        QCOMPARE(Mois()->RecordCount(), 3);
        QCOMPARE(FCompte->FirstDate, QDate(2011, 2, 20));
        QCOMPARE(FCompte->LastDate, QDate(2011, 3, 4));
        QCOMPARE(Mois()->IndexName(), QStringLiteral("IXDate"));
    }

    void saveWithoutCloseKeepsState()
    {
        OpenNew(100);
        const int id = AddOp(Mois(), {QDate(2011, 3, 4), "C", "-", 10});
        AddOp(Mois(), {QDate(2011, 3, 5), "C", "-", 10});
        Mois()->SetFilter(QStringLiteral("Montant = 10"));
        Mois()->SetFiltered(true);
        Mois()->Locate(QStringLiteral("IdData"), id);
        // Saving without close writes the file, yet keeps the filter and the current record. Both
        // operations have `Montant` 10, so the filtered count is 2 and the opening (100) stays
        // hidden.
        FStore->SaveDataCompte(FCompte.get(), false);
        QVERIFY(QFile::exists(DirData + QStringLiteral("Compte1.cds")));
        QVERIFY(Mois()->Filtered());
        QCOMPARE(Mois()->RecordCount(), 2);
        QCOMPARE(CurrentId(Mois()), id);
    }

    // A save stopped after the old file went to ".bak" and before the new one
    // took its name: the next load takes the finished new file, never an
    // empty account whose next saves would push the real table out.
    void interruptedSaveIsTakenBack()
    {
        OpenNew(100);
        AddOp(Mois(), {QDate(2011, 3, 4), "C", "-", 10});
        // Two saves, so a `.bak` can exist next to the current file before the interruption is
        // staged.
        FStore->SaveDataCompte(FCompte.get(), false);
        AddOp(Mois(), {QDate(2011, 3, 5), "C", "-", 20});
        FStore->SaveDataCompte(FCompte.get(), false);
        QVERIFY(FStore->LoadDataEcheance(1));
        FStore->Ta_Echeance->Append();
        FStore->Ta_Echeance->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 3, 10));
        FStore->Ta_Echeance->FieldByName(QStringLiteral("Periode"))->SetAsInteger(1);
        FStore->Ta_Echeance->Post();
        FStore->SaveDataEcheance();
        // A new store forgets the open tables, so the next loads read the files. Each saved file
        // is renamed to `.new` to stage a save that stopped before the final rename.
        FStore = std::make_unique<TdtmVesk>();
        for (const char* name : {"Compte1.cds", "Echeance1.cds"}) {
            const QString file = DirData + QLatin1String(name);
            QVERIFY(QFile::rename(file, file + QStringLiteral(".new")));
        }

        // The load picks up the `.new` file and moves it back to the `.cds` name: three records,
        // the opening and two operations.
        QVERIFY(FStore->LoadDataCompte(FCompte.get(), true));
        QCOMPARE(Mois()->RecordCount(), 3);
        QVERIFY(QFile::exists(DirData + QStringLiteral("Compte1.cds")));
        QVERIFY(!QFile::exists(DirData + QStringLiteral("Compte1.cds.new")));
        QVERIFY(FStore->LoadDataEcheance(1));
        QCOMPARE(FStore->Ta_Echeance->RecordCount(), 1);

        // A new file left half written by a failed save is no table: ignored.
        FStore = std::make_unique<TdtmVesk>();
        // With no `.cds` or `.bak` left and only an unreadable `.new`, the load starts a new
        // account holding just the opening record.
        QFile::remove(DirData + QStringLiteral("Compte1.cds"));
        QFile::remove(DirData + QStringLiteral("Compte1.bak"));
        QFile broken(DirData + QStringLiteral("Compte1.cds.new"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("SQLite format 3");
        broken.close();
        QVERIFY(FStore->LoadDataCompte(FCompte.get(), true));
        QCOMPARE(Mois()->RecordCount(), 1);
    }

    void unreadableFile()
    {
        QFile f(DirData + QStringLiteral("Compte1.cds"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pas une table");
        f.close();
        // A `.cds` file with unreadable content makes the load return false, not throw.
        QVERIFY(!FStore->LoadDataCompte(FCompte.get(), true));
    }

    void schedules()
    {
        QVERIFY(FStore->LoadDataEcheance(1));
        TMyClientDataSet* e = FStore->Ta_Echeance;
        QVERIFY(e->Active());
        e->Append();
        e->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 3, 10));
        e->FieldByName(QStringLiteral("Periode"))->SetAsInteger(1);
        e->FieldByName(QStringLiteral("Montant"))->SetAsFloat(5);
        e->Post();
        FStore->SaveDataEcheance();
        QVERIFY(QFile::exists(DirData + QStringLiteral("Echeance1.cds")));
        // Closed and reloaded from disk. `Nombre` was never set and comes back null.
        e->Close();
        QVERIFY(FStore->LoadDataEcheance(1));
        QCOMPARE(e->RecordCount(), 1);
        QCOMPARE(e->FieldByName(QStringLiteral("Nombre"))->IsNull(), true);
    }

    void openingRecordGuard()
    {
        OpenNew(100);
        const int id = AddOp(Mois(), {QDate(2011, 3, 4), "C", "-", 10});
        // Record 1 is the opening balance. Its deletion throws `EVeskError` with the exact message
        // compared below, and the table is left with both records.
        Mois()->Locate(QStringLiteral("IdData"), 1);
        try {
            Mois()->Delete();
            QFAIL("deleted");
        } catch (const EVeskError& e) {
            QCOMPARE(e.Message(), QStringLiteral("On ne peut supprimer le premier enregistrement qui correspond au solde initial du compte"));
        }
        QCOMPARE(Mois()->RecordCount(), 2);
        QVERIFY(Mois()->Locate(QStringLiteral("IdData"), id));
        // Other records delete normally, leaving only the opening.
        Mois()->Delete();
        QCOMPARE(Mois()->RecordCount(), 1);
    }

    void runningBalance_data()
    {
        // Four rows: ascending or descending `IXDate`, and recomputation started from the opening
        // or from the first debit.
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("fromFirst");
        QTest::newRow("ascending, from the opening") << false << true;
        QTest::newRow("ascending, from the debit") << false << false;
        QTest::newRow("descending, from the opening") << true << true;
        QTest::newRow("descending, from the debit") << true << false;
    }
    void runningBalance()
    {
        QFETCH(bool, descending);
        QFETCH(bool, fromFirst);
        OpenNew(100);
        // Dates 2, 3 and 4 March put the records in the order opening (100), debit 10, comment 5,
        // credit 20. The expected balances are 100, 90, none for the comment, and 110.
        const int debit = AddOp(Mois(), {QDate(2011, 3, 2), "C", "-", 10});
        const int comment = AddOp(Mois(), {QDate(2011, 3, 3), "X", "-", 5});
        const int credit = AddOp(Mois(), {QDate(2011, 3, 4), "U", "+", 20});
        if (descending)
            MakeDescending(Mois());
        // Spoil the balances: everything from the start point is recomputed.
        for (int id : {1, debit, credit}) {
            Mois()->Locate(QStringLiteral("IdData"), id);
            Mois()->Edit();
            Mois()->FieldByName(KSolde)->SetAsFloat(-1);
            Mois()->Post();
        }
        // When starting from the debit, the opening serves as the base and must hold its true 100,
        // since the update leaves it alone.
        if (!fromFirst) {
            Mois()->Locate(QStringLiteral("IdData"), 1);
            Mois()->Edit();
            Mois()->FieldByName(KSolde)->SetAsFloat(100);
            Mois()->Post();
        }
        // The filter hides the 5-unit comment and the cursor sits on the credit. The checks after
        // the update show that filter, index name and filter text are kept, and that the cursor
        // ends on the start record, not the credit.
        Mois()->SetFilter(QStringLiteral("Montant > 6"));
        Mois()->SetFiltered(true);
        Mois()->Locate(QStringLiteral("IdData"), credit);
        const int start = fromFirst ? 1 : debit;
        FStore->UpdateSolde(start);

        QVERIFY(Mois()->Filtered());
        QCOMPARE(Mois()->Filter(), QStringLiteral("Montant > 6"));
        QCOMPARE(Mois()->IndexName(), QStringLiteral("IXDate"));
        QCOMPARE(CurrentId(Mois()), start);
        // Unfiltered so `SoldeOf` can reach the comment row.
        Mois()->SetFiltered(false);
        QCOMPARE(SoldeOf(Mois(), 1).toDouble(), 100.0);
        QCOMPARE(SoldeOf(Mois(), debit).toDouble(), 90.0);
        QVERIFY(SoldeOf(Mois(), comment).isNull());
        QCOMPARE(SoldeOf(Mois(), credit).toDouble(), 110.0);
    }

    void runningBalanceBaseAndOrder()
    {
        // Starting at 0, the date-then-id order is a (5 Mar, id 2), c (5 Mar, id 4), x (comment),
        // b (10 Mar, id 3). The balances run -10, then -10+100 = 90, none for x, then 90-5 = 85.
        OpenNew(0);
        const int a = AddOp(Mois(), {QDate(2011, 3, 5), "C", "-", 10});
        const int b = AddOp(Mois(), {QDate(2011, 3, 10), "C", "-", 5});
        // Recorded later with the date of an existing operation: after it.
        const int c = AddOp(Mois(), {QDate(2011, 3, 5), "C", "+", 100});
        const int x = AddOp(Mois(), {QDate(2011, 3, 5), "X", "+", 1000});
        FStore->UpdateSolde(1);
        QCOMPARE(SoldeOf(Mois(), a).toDouble(), -10.0);
        QCOMPARE(SoldeOf(Mois(), c).toDouble(), 90.0);
        QCOMPARE(SoldeOf(Mois(), b).toDouble(), 85.0);
        QVERIFY(SoldeOf(Mois(), x).isNull());

        // From an operation preceded by a comment: the base is the operation
        // before the comment; nothing before the base changes.
        Mois()->Locate(QStringLiteral("IdData"), a);
        Mois()->Edit();
        // With a wrong balance on a, `UpdateSolde(b)` takes c's 90 as its base, skipping comment
        // x, and yields 85. The -20 surviving on a shows nothing before the base is rewritten.
        Mois()->FieldByName(KSolde)->SetAsFloat(-20); // wrong on purpose
        Mois()->Post();
        FStore->UpdateSolde(b);
        QCOMPARE(SoldeOf(Mois(), a).toDouble(), -20.0);
        QCOMPARE(SoldeOf(Mois(), c).toDouble(), 90.0);
        QCOMPARE(SoldeOf(Mois(), b).toDouble(), 85.0);

        // An unknown identifier changes nothing and keeps the current record.
        Mois()->Locate(QStringLiteral("IdData"), c);
        // An id missing from the table is ignored, and the cursor stays on c.
        FStore->UpdateSolde(999);
        QCOMPARE(CurrentId(Mois()), c);
        QCOMPARE(SoldeOf(Mois(), a).toDouble(), -20.0);
    }

    // Balances already right are not rewritten: a saved table stays unchanged
    // and is not written again.
    void runningBalanceWritesOnlyChanges()
    {
        OpenNew(100);
        const int a = AddOp(Mois(), {QDate(2011, 3, 2), "C", "-", 10});
        const int b = AddOp(Mois(), {QDate(2011, 3, 3), "C", "-", 20});
        // Balances 100, then 90 after a, then 70 after b. After the save, repeating the update
        // from 1 or from b leaves `DataChanged` false, because equal values are not rewritten.
        FStore->UpdateSolde(1);
        FStore->SaveDataCompte(FCompte.get(), false);
        QVERIFY(!Mois()->DataChanged());
        FStore->UpdateSolde(1);
        FStore->UpdateSolde(b);
        QVERIFY(!Mois()->DataChanged());
        QCOMPARE(SoldeOf(Mois(), b).toDouble(), 70.0);

        Mois()->Locate(QStringLiteral("IdData"), a);
        Mois()->Edit();
        // Raising a's amount from 10 to 15 and updating from a gives 100-15 = 85, then 85-20 = 65
        // for b.
        Mois()->FieldByName(QStringLiteral("Montant"))->SetAsFloat(15);
        Mois()->Post();
        FStore->UpdateSolde(a);
        QCOMPARE(SoldeOf(Mois(), a).toDouble(), 85.0);
        QCOMPARE(SoldeOf(Mois(), b).toDouble(), 65.0);
    }

    void moisExists_data()
    {
        // Expected month states for the records added in `moisExists`. March and April hold only
        // "P" records and give `emArchi`, May holds a "C" record and gives `emExist`, and June and
        // January hold none and give `emNotExist`.
        QTest::addColumn<int>("annee");
        QTest::addColumn<int>("mois");
        QTest::addColumn<int>("etat");
        QTest::newRow("March 2010, archived") << 2010 << 3 << int(emArchi);
        QTest::newRow("April 2010, last archived") << 2010 << 4 << int(emArchi);
        QTest::newRow("May 2010") << 2010 << 5 << int(emExist);
        QTest::newRow("June 2010, empty") << 2010 << 6 << int(emNotExist);
        QTest::newRow("January 2010, empty and archived") << 2010 << 1 << int(emNotExist);
    }
    void moisExists()
    {
        QFETCH(int, annee);
        QFETCH(int, mois);
        QFETCH(int, etat);
        FCompte->AnneeP = 2009;
        FCompte->MoisP = 4;
        FCompte->Annee = 2010;
        FCompte->Mois = 2;
        // Catch-up load dated February 2010. `AnneeP`/`MoisP` (April 2009) are set before the
        // load.
        QVERIFY(FStore->LoadDataCompte(FCompte.get(), false));
        AddOp(Mois(), {QDate(2010, 3, 31), "P", "-", 1});
        AddOp(Mois(), {QDate(2010, 4, 1), "P", "-", 1});
        AddOp(Mois(), {QDate(2010, 4, 30), "P", "-", 1});
        const int last = AddOp(Mois(), {QDate(2010, 5, 1), "C", "-", 1});
        // The filter leaves only the May record visible. The checks after the call show that
        // `MoisExists` keeps that filter, the count of 1 and the current record.
        Mois()->SetFilter(QStringLiteral("Pointe = 'C'"));
        Mois()->SetFiltered(true);
        QCOMPARE(int(FStore->MoisExists(FCompte.get(), annee, mois)), etat);
        QCOMPARE(Mois()->Filter(), QStringLiteral("Pointe = 'C'"));
        QVERIFY(Mois()->Filtered());
        QCOMPARE(Mois()->RecordCount(), 1);
        QCOMPARE(CurrentId(Mois()), last);
    }

    void filterMois()
    {
        OpenNew(100);
        AddOp(Mois(), {QDate(2011, 3, 2), "C", "-", 10});
        const int b = AddOp(Mois(), {QDate(2011, 3, 3), "C", "-", 20});
        Mois()->SetFilter(QStringLiteral("Montant >= 10"));
        Mois()->SetFiltered(true);
        Mois()->Locate(QStringLiteral("IdData"), b);
        // Three failing cases: a filter that matches nothing, a malformed expression and an
        // unknown field. Each returns false and leaves the previous filter, its state and the
        // current record untouched.
        for (const char* f : {"Montant > 1000", "Montant >", "Inconnu = 1"}) {
            QVERIFY(!FStore->FilterMois(QString::fromLatin1(f), false));
            QCOMPARE(Mois()->Filter(), QStringLiteral("Montant >= 10"));
            QVERIFY(Mois()->Filtered());
            QCOMPARE(CurrentId(Mois()), b);
        }
        // With the second argument true the filter is accepted, returning true, yet the table
        // keeps its earlier filter.
        QVERIFY(FStore->FilterMois(QStringLiteral("Montant > 15"), true));
        QCOMPARE(Mois()->Filter(), QStringLiteral("Montant >= 10"));
        QCOMPARE(CurrentId(Mois()), b);
        // The March 2011 filter shows all three records and moves the cursor to the first one, the
        // opening.
        QVERIFY(FStore->FilterMois(FStore->MonthFilter(2011, 3), false));
        QCOMPARE(Mois()->RecordCount(), 3);
        QCOMPARE(CurrentId(Mois()), 1);
    }

    void controlDateIndex()
    {
        OpenNew(100);
        const int id = AddOp(Mois(), {QDate(2011, 3, 2), "C", "-", 10});
        Mois()->SetIndexName(QStringLiteral("IXMontant"));
        Mois()->Locate(QStringLiteral("IdData"), id);
        QString old;
        // With another index active, the call returns false, hands back the old index name in
        // `old`, switches to `IXDate` and keeps the current record. Once `IXDate` is active,
        // descending here, it returns true.
        QVERIFY(!FStore->ControlDateIndex(old));
        QCOMPARE(old, QStringLiteral("IXMontant"));
        QCOMPARE(Mois()->IndexName(), QStringLiteral("IXDate"));
        QCOMPARE(CurrentId(Mois()), id);
        MakeDescending(Mois());
        QVERIFY(FStore->ControlDateIndex(old));
    }

    void renameField()
    {
        OpenNew(0);
        const QString ete = QStringLiteral("Loisirs d'été");
        // Records a–d cover a `Libellé` in and out of the reference categories, a category name
        // with an apostrophe, and a `Libellé` with an apostrophe.
        const int a = AddOp(Mois(), {QDate(2011, 3, 2), "C", "-", 1, QStringLiteral("Auto"), QStringLiteral("Essence")});
        const int b = AddOp(Mois(), {QDate(2011, 3, 3), "C", "-", 1, QStringLiteral("Loisirs"), QStringLiteral("Essence")});
        const int c = AddOp(Mois(), {QDate(2011, 3, 4), "C", "-", 1, ete, QStringLiteral("Plage")});
        const int d = AddOp(Mois(), {QDate(2011, 3, 5), "C", "-", 1, ete, QStringLiteral("O'Neil")});
        Mois()->SetFilter(QStringLiteral("Montant = 1"));
        Mois()->SetFiltered(true);
        Mois()->SetIndexName(QStringLiteral("IXRubrique")); // the grid sorted by category
        Mois()->Locate(QStringLiteral("IdData"), b);

        const QStringList refs{QStringLiteral("Auto")};
        // With a list of categories, the rename applies to `Libellé` only in records of those
        // categories. So a's "Essence" changes and b's, under "Loisirs", does not.
        FStore->RenameField({QStringLiteral("Essence=Carburant")}, &refs);
        const QStringList refs2{ete};
        FStore->RenameField({QStringLiteral("O'Neil=Chez O'Neil")}, &refs2);
        // Without a list, the lines rename `Rubrique` values. A line naming no existing value
        // ("Inconnue") changes nothing.
        FStore->RenameField({ete + QStringLiteral("=Vacances"), QStringLiteral("Inconnue=Rien")});

        // Filter, index and current record survive the renames.
        QCOMPARE(Mois()->Filter(), QStringLiteral("Montant = 1"));
        QCOMPARE(Mois()->IndexName(), QStringLiteral("IXRubrique"));
        QCOMPARE(CurrentId(Mois()), b);
        // Lines apply in their order: a name renamed twice ends with the last.
        FStore->RenameField({QStringLiteral("Auto=Voiture"), QStringLiteral("Voiture=Véhicule")});
        auto value = [&](int id, const char* field) {
            Mois()->Locate(QStringLiteral("IdData"), id);
            return Mois()->FieldByName(QString::fromUtf8(field))->AsString();
        };
        QCOMPARE(value(a, "Libellé"), QStringLiteral("Carburant"));
        QCOMPARE(value(a, "Rubrique"), QStringLiteral("Véhicule"));
        QCOMPARE(value(b, "Libellé"), QStringLiteral("Essence"));
        QCOMPARE(value(c, "Rubrique"), QStringLiteral("Vacances"));
        QCOMPARE(value(d, "Rubrique"), QStringLiteral("Vacances"));
        QCOMPARE(value(d, "Libellé"), QStringLiteral("Chez O'Neil"));
        QCOMPARE(value(b, "Rubrique"), QStringLiteral("Loisirs"));
    }

    void fillRib()
    {
        TRIB& r = FCompte->RIB;
        r.Genre = QStringLiteral("M");
        r.Titulaire = QStringLiteral("Jean Dupont");
        r.Iban = QStringLiteral("FR76");
        r.Banque = QStringLiteral("30003");
        r.Agence = QStringLiteral("01234");
        r.Compte = QStringLiteral("00012345678");
        r.Cle = QStringLiteral("91");
        r.CPTitulaire = QStringLiteral("75001");
        r.VilleTitulaire = QStringLiteral("Paris");
        r.TelBanque = QStringLiteral("01 02 03 04 05");
        r.Nom = QString(80, QLatin1Char('B'));
        // The second fill replaces the table's content, so the count stays at 3 instead of 6.
        FStore->FillRIB(FCompte.get());
        FStore->FillRIB(FCompte.get()); // refilled, not added to
        TMyClientDataSet* t = FStore->Ta_Rib;
        QCOMPARE(t->RecordCount(), 3);
        t->Last();
        // The IBAN prefix followed by bank, branch, account and key forms 27 characters, printed
        // in groups of four: FR76 3000 3012 3400 0123 4567 891. The 80-character bank name is cut
        // to 50.
        QCOMPARE(t->FieldByName(QStringLiteral("Iban"))->AsString(), QStringLiteral("FR76 3000 3012 3400 0123 4567 891"));
        QCOMPARE(t->FieldByName(QStringLiteral("Titulaire"))->AsString(), QStringLiteral("M Jean Dupont"));
        QCOMPARE(t->FieldByName(QStringLiteral("CPVilleTitulaire"))->AsString(), QStringLiteral("75001 Paris"));
        QCOMPARE(t->FieldByName(QStringLiteral("TelBanque"))->AsString(), QStringLiteral("Tél. : 01 02 03 04 05"));
        QCOMPARE(t->FieldByName(QStringLiteral("NomBanque"))->AsString(), QString(50, QLatin1Char('B')));
        QCOMPARE(t->FieldByName(QStringLiteral("Date"))->AsDate(), QDate(2011, 3, 15));

        // One more character makes 28, seven full groups, and the expected text then ends with
        // "7891" followed by a space.
        r.Iban = QStringLiteral("FR76X");
        FStore->FillRIB(FCompte.get());
        t->First();
        QVERIFY(t->FieldByName(QStringLiteral("Iban"))->AsString().endsWith(QStringLiteral("7891 ")));
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestDmDataBase)
#include "tst_dmDataBase.moc"
