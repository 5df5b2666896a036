// Opening-balance change and account addition.
#include "VeskTest.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "dmDataBase.h"
#include "unCompilCompte.h"
#include "unInitialSolde.h"

#include <QTest>
#include <memory>

namespace {
// Bundles a test environment, a store and account 1 loaded with the given opening balance. SoldeR
// is set to 7 so the tests can check that an opening-balance change leaves it alone. After
// loading, the month table holds the opening record with IdData 1, dated 1 March 2011, which the
// tests read and change.
struct TAccount {
    TTestEnv Env;
    TdtmVesk Store;
    TCompte Compte;
    explicit TAccount(double solde)
    {
        Compte.SetInternalNumber(1);
        Compte.Solde = Eur(solde);
        Compte.SoldeI = Eur(solde);
        Compte.SoldeR = Eur(7);
        if (!Store.LoadDataCompte(&Compte, true))
            qFatal("not loaded");
    }
    TMyClientDataSet* Mois() const { return Store.Ta_Mois; }
    // Reads the new row's IdData right after Append, before Post. The row gets letter C, and
    // UpdateSolde is called with its id so its Solde is filled before the id is returned.
    int Put(const QDate& date, double montant, const QString& rd = QStringLiteral("-"))
    {
        Mois()->Append();
        const int id = Mois()->FieldByName("IdData")->AsInteger();
        Mois()->FieldByName("Date")->SetAsDate(date);
        Mois()->FieldByName("Pointe")->SetAsString("C");
        Mois()->FieldByName("RD")->SetAsString(rd);
        Mois()->FieldByName("Montant")->SetAsFloat(montant);
        Mois()->Post();
        Store.UpdateSolde(id);
        return id;
    }
    // Takes IdData to be column 0 and scans raw rows, so the cursor does not move. Returns
    // "absent" when no row has the id.
    QVariant Value(int id, const char* field) const
    {
        for (int row = 0; row < Mois()->RecordCount(); ++row)
            if (Mois()->ValueAt(row, 0).toInt() == id)
                return Mois()->ValueAt(row, Mois()->FieldIndex(QString::fromUtf8(field)));
        return QStringLiteral("absent");
    }
};
} // namespace

class TestInitialSolde : public QObject {
    Q_OBJECT
private slots:
    void changeOpeningBalance_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("rd");
        // Shift is the new balance minus the old 100, and every later running balance must move by
        // it. Example: 250 gives 70 + 150 = 220 for the operation on the 5th.
        QTest::addColumn<double>("shift");
        QTest::newRow("100 -> 250") << 250.0 << "+" << 150.0;
        QTest::newRow("100 -> -40") << -40.0 << "-" << -140.0;
        QTest::newRow("unchanged") << 100.0 << "+" << 0.0;
        QTest::newRow("100 -> 0") << 0.0 << "+" << -100.0;
    }
    void changeOpeningBalance()
    {
        QFETCH(double, montant);
        QFETCH(QString, rd);
        QFETCH(double, shift);
        TAccount a(100);
        const int x = a.Put(QDate(2011, 3, 5), 30);
        const int y = a.Put(QDate(2011, 3, 9), 20, "+");
        // A letter and a running balance gone wrong are put right all the same.
        a.Mois()->Locate("IdData", 1);
        a.Mois()->Edit();
        a.Mois()->FieldByName("Pointe")->SetAsString("C");
        a.Mois()->Post();
        a.Mois()->Locate("IdData", y);
        a.Mois()->Edit();
        a.Mois()->FieldByName("Solde")->SetAsFloat(0);
        a.Mois()->Post();
        a.Compte.Solde = Eur(90); // 100 - 30 + 20
        a.Compte.SoldeI = Eur(90);

        TInitialSolde dialog(a.Store, a.Compte);
        QVERIFY(dialog.Initialise());
        QCOMPARE(dialog.Date(), QDate(2011, 3, 1));
        QCOMPARE(dialog.Solde(), Eur(100.0));
        QCOMPARE(dialog.FirstDate(), QDate(2011, 3, 5));
        QVERIFY(dialog.RecordCount());
        // OK with an earlier date and a signed amount. The opening record takes letter P and the
        // date; Montant holds the absolute value, RD the sign, and Solde the signed value.
        QVERIFY(dialog.Close(true, QDate(2011, 2, 20), Eur(montant)));

        QCOMPARE(a.Value(1, "Pointe").toString(), QStringLiteral("P"));
        QCOMPARE(a.Value(1, "Date").toDate(), QDate(2011, 2, 20));
        QCOMPARE(a.Value(1, "RD").toString(), rd);
        QCOMPARE(a.Value(1, "Montant").toDouble(), qAbs(montant));
        QCOMPARE(a.Value(1, "Solde").toDouble(), montant);
        QCOMPARE(a.Value(x, "Solde").toDouble(), 70.0 + shift);
        QCOMPARE(a.Value(y, "Solde").toDouble(), 90.0 + shift);
        QCOMPARE(a.Compte.Solde, Eur(90.0 + shift));
        QCOMPARE(a.Compte.SoldeI, Eur(90.0 + shift));
        // SoldeR is not touched by the change.
        QCOMPARE(a.Compte.SoldeR, Eur(7.0));
        QCOMPARE(a.Compte.FirstDate, QDate(2011, 2, 20));
    }

    // The correction is one step of the journal: on the disk before any
    // save (a kill loses nothing of it) and taken back whole by an undo.
    void correctionIsJournaledAndUndone()
    {
        TAccount a(100);
        const int x = a.Put(QDate(2011, 3, 5), 30);
        a.Compte.Solde = Eur(70);
        a.Compte.SoldeI = Eur(70);
        TInitialSolde dialog(a.Store, a.Compte);
        QVERIFY(dialog.Initialise());
        QVERIFY(dialog.Close(true, QDate(2011, 2, 20), Eur(250)));
        QCOMPARE(a.Store.UndoLabel(), QStringLiteral("la correction du solde initial"));
        {
            // As the next start after a kill reads the account.
            TCompte c;
            c.SetInternalNumber(1);
            c.LoadFromFile();
            TdtmVesk next;
            QVERIFY(next.LoadDataCompte(&c, false));
            QVERIFY(next.Ta_Mois->Locate(QStringLiteral("IdData"), 1));
            QCOMPARE(next.Ta_Mois->FieldByName("Montant")->AsMoney(), Eur(250));
            QCOMPARE(next.Ta_Mois->FieldByName("Date")->AsDate(), QDate(2011, 2, 20));
            QCOMPARE(c.Solde, Eur(220));
        }
        // One undo restores the opening record's date and amount, the later running balance and
        // both account balances together.
        QVERIFY(a.Store.Undo());
        QCOMPARE(a.Value(1, "Date").toDate(), QDate(2011, 3, 1));
        QCOMPARE(a.Value(1, "Montant").toDouble(), 100.0);
        QCOMPARE(a.Value(x, "Solde").toDouble(), 70.0);
        QCOMPARE(a.Compte.Solde, Eur(70));
        QCOMPARE(a.Compte.SoldeI, Eur(70));
    }

    void dateRule_data()
    {
        QTest::addColumn<bool>("withOperation");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("after the first operation") << true << QDate(2011, 3, 6) << false;
        QTest::newRow("on the first operation") << true << QDate(2011, 3, 5) << true;
        // With no operation after the opening record, there is no first operation to bound the
        // date, so even 31 December is accepted.
        QTest::newRow("only the opening record") << false << QDate(2011, 12, 31) << true;
    }
    void dateRule()
    {
        QFETCH(bool, withOperation);
        QFETCH(QDate, date);
        QFETCH(bool, accepted);
        TAccount a(100);
        if (withOperation)
            a.Put(QDate(2011, 3, 5), 30);
        TInitialSolde dialog(a.Store, a.Compte);
        QVERIFY(dialog.Initialise());
        // RecordCount is compared with a bool, so it is nonzero exactly when an operation follows
        // the opening record.
        QCOMPARE(dialog.RecordCount(), withOperation);
        // A refused date leaves exactly the French message below in the prompt. An accepted date
        // leaves none.
        QCOMPARE(dialog.AcceptDate(date), accepted);
        QCOMPARE(a.Env.Prompt.Texts(),
                 accepted ? QStringList() : QStringList{"La date du solde initial doit être antérieure ou égale à la date de la première opération"});
        // A refused date is never written, even when OK is forced.
        QCOMPARE(dialog.Close(true, date, Eur(100)), accepted);
        // A refused date leaves the opening record on 1 March.
        QCOMPARE(a.Value(1, "Date").toDate(), accepted ? date : QDate(2011, 3, 1));
    }

    void stateComesBack_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void stateComesBack()
    {
        QFETCH(bool, ok);
        TAccount a(100);
        a.Put(QDate(2011, 3, 5), 30);
        const int current = a.Put(QDate(2011, 3, 9), 20);
        // Index, filter and cursor position set by the caller, all of which must come back however
        // the dialog ends.
        a.Mois()->SetIndexName("IXMontant");
        a.Mois()->SetFilter("Montant > 10");
        a.Mois()->SetFiltered(true);
        a.Mois()->Locate("IdData", current);
        {
            TInitialSolde dialog(a.Store, a.Compte);
            QVERIFY(dialog.Initialise());
            // While the dialog lives, the table's controls are disabled and its filter is lifted.
            QVERIFY(a.Mois()->ControlsDisabled());
            QVERIFY(!a.Mois()->Filtered());
            if (ok)
                dialog.Close(true, QDate(2011, 3, 1), Eur(500));
        } // Cancel: the dialog goes without Close
        QVERIFY(!a.Mois()->ControlsDisabled());
        QVERIFY(a.Mois()->Filtered());
        QCOMPARE(a.Mois()->Filter(), QStringLiteral("Montant > 10"));
        QCOMPARE(a.Mois()->IndexName(), QStringLiteral("IXMontant"));
        QCOMPARE(a.Mois()->FieldByName("IdData")->AsInteger(), current);
        // Only OK applies the new balance. A dialog destroyed without Close leaves it at 100.
        QCOMPARE(a.Compte.Solde, Eur(ok ? 500.0 : 100.0));
    }

    void accountAddition()
    {
        TTestEnv env;
        TListCompte list;
        struct {
            const char* Nom;
            double Solde;
            bool Show, Added, Archive;
        } const accounts[] = {
            {"Courant", 1234.5, true, true, false},
            {"Livret", 300, false, true, false},   // hidden balance: never counted
            {"Ancien", 999, true, true, true},     // archived: not listed
            {"Joint", -50.25, true, false, false}, // not ticked
        };
        // Account numbers run from 1 in array order, so Joint is number 3.
        int number = 0;
        for (const auto& c : accounts) {
            TCompte* compte = list.Compte(list.Add(++number, QString::fromUtf8(c.Nom)));
            compte->Solde = Eur(c.Solde);
            compte->ShowSolde = c.Show;
            compte->IsAdded = c.Added;
            compte->IsArchive = c.Archive;
        }
        // The archived account is left out, so three items come back, with Index carrying the
        // account number. A hidden balance shows "***". Amounts use a narrow no-break space for
        // thousands and a comma for decimals.
        const QList<TCompilItem> items = FillComptes(list);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].Nom, QStringLiteral("Courant"));
        QCOMPARE(items[0].SoldeText, QStringLiteral("1\u202F234,50"));
        QVERIFY(items[0].Checked);
        QCOMPARE(items[1].SoldeText, QStringLiteral("***"));
        QCOMPARE(items[2].Nom, QStringLiteral("Joint"));
        QCOMPARE(items[2].Index, 3);
        QVERIFY(!items[2].Checked);
        // Only ticked accounts with a visible balance count: Courant alone, since Livret's balance
        // is hidden, Ancien is archived and Joint is not ticked.
        QCOMPARE(TotalCompte(list), Eur(1234.5));

        SetCompteAdded(list, 3, true);
        // Ticking Joint adds -50.25, so the total goes from 1234.50 to 1184.25.
        QCOMPARE(TotalCompte(list), Eur(1184.25));
        QCOMPARE(ShowTotalCompte(list), QStringLiteral("1\u202F184,25"));
        // Remembered: the tick is in the account's settings file.
        TCompte reread;
        // A new TCompte with the same internal number, read from its settings file, must see the
        // tick that SetCompteAdded wrote.
        reread.SetInternalNumber(list.Compte(3)->InternalNumber());
        reread.LoadFromFile();
        QVERIFY(reread.IsAdded);
    }
};

QTEST_GUILESS_MAIN(TestInitialSolde)
#include "tst_InitialSolde.moc"
