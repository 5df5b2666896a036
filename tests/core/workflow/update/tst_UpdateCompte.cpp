// The catch-up of an account: card settlements, bookings come due, missing
// months with their schedules, transfers, save and the monthly backup.
// The clock stands at 15 March 2011, 10:00.
#include "VeskTest.h"
#include "StoreFixture.h"

#include "unDefinition.h"
#include "unException.h"
#include "unGlobals.h"
#include "unUpdateCompte.h"
#include "dmDataBase.h"

#include <QFile>
#include <QHash>
#include <QTest>
#include <memory>

namespace {
// Host passed to every UpdateCompte call in these tests. Backups counts the AutoBackup calls, so a
// test can check that the monthly backup ran once, or not at all when the month does not change.
// Setting Fail makes each call throw EVeskError, and failedBackupIsReported expects that exact
// text among the prompt texts.
class TCountingHost : public TUpdateCompteHost {
public:
    int Backups = 0;
    bool Fail = false;
    void AutoBackup(TCompte*) override
    {
        ++Backups;
        if (Fail)
            throw EVeskError(QStringLiteral("La sauvegarde a échoué, vérifiez l'espace disque disponible."));
    }
};

// One operation for Prepare. Montant is always given as a positive amount; RD "+" makes it a
// credit and anything else a debit. Trans names the card the operation belongs to and is empty by
// default.
struct TOp {
    QDate Date;
    QString Pointe;
    double Montant;
    QString RD = QStringLiteral("-");
    QString Trans = QString();
};
} // namespace

class TestUpdateCompte : public QObject, protected TStoreFixture {
    Q_OBJECT
private:
    TCountingHost FHost;
    // The account at index 0 is the one every UpdateCompte call below targets (second argument 0).
    TCompte* Compte() const { return FList->Compte(0); }
    TMyClientDataSet* Mois() const { return FStore->Ta_Mois; }

    // Account 1 loaded, current month aMois/aAnnee, opening balance of
    // 1,000.00 on 1 January 2010, with the given operations.
    void Prepare(int aAnnee, int aMois, const QList<TOp>& ops)
    {
        // The data is loaded while the account still reads January 2010 with 1,000.00. Only after
        // that is the current month moved to aMois/aAnnee, which creates the gap that UpdateCompte
        // then catches up.
        Compte()->Annee = 2010;
        Compte()->Mois = 1;
        Compte()->Solde = Compte()->SoldeI = Eur(1000);
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(FStore->LoadDataCompte(Compte(), false));
        Compte()->Annee = aAnnee;
        Compte()->Mois = aMois;
        for (const TOp& op : ops) {
            Mois()->Append();
            Mois()->FieldByName("IdCompte")->SetAsInteger(1);
            Mois()->FieldByName("Date")->SetAsDate(op.Date);
            Mois()->FieldByName("Pointe")->SetAsString(op.Pointe);
            Mois()->FieldByName("Montant")->SetAsFloat(op.Montant);
            Mois()->FieldByName("RD")->SetAsString(op.RD);
            Mois()->FieldByName("Rubrique")->SetAsString("Carte");
            Mois()->FieldByName("Transaction")->SetAsString(op.Trans);
            Mois()->Post();
            // Solde takes every operation, but SoldeI only takes the "C" ones. For example,
            // {20/12/2010, "U", 30} brings Solde to 970.00 and leaves SoldeI at 1,000.00.
            const double signed_ = op.RD == "+" ? op.Montant : -op.Montant;
            Compte()->Solde += Eur(signed_);
            if (op.Pointe == "C")
                Compte()->SoldeI += Eur(signed_);
        }
        FStore->UpdateSolde(1);
    }
    // Adds a debit schedule for account 1. In threeMonthsBehind, two of these (periode 1, dated 5
    // and 25 June 2010) are booked on the 5th and 25th of January, February and March 2011.
    void AddSchedule(const QDate& date, int periode, double montant)
    {
        TMyClientDataSet* e = FStore->Ta_Echeance;
        e->Append();
        e->FieldByName("IdCompte")->SetAsInteger(1);
        e->FieldByName("Date")->SetAsDate(date);
        e->FieldByName("Periode")->SetAsInteger(periode);
        e->FieldByName("Nombre")->SetAsInteger(0);
        e->FieldByName("Rubrique")->SetAsString("Logement");
        e->FieldByName(QStringLiteral("Libellé"))->SetAsString("Loyer");
        e->FieldByName("Transaction")->SetAsString(QStringLiteral("Prélèvement"));
        e->FieldByName("Montant")->SetAsFloat(montant);
        e->FieldByName("RD")->SetAsString("-");
        e->Post();
    }
    // Dates and letters of every operation after the opening balance.
    QStringList Operations()
    {
        QStringList r;
        // UpdateCompte leaves the month data closed, so it is reloaded before reading.
        if (!Mois()->Active()) {
            FStore->LoadDataEcheance(1);
            FStore->LoadDataCompte(Compte(), false);
        }
        // First() and then the first Next() skip the opening-balance row. Each entry reads like
        // "05/01/2011 C".
        Mois()->First();
        for (Mois()->Next(); !Mois()->Eof(); Mois()->Next())
            r << Mois()->FieldByName("Date")->AsDate().toString("dd/MM/yyyy") + " " + Mois()->FieldByName("Pointe")->AsString();
        return r;
    }

    // The card is owned by the account's Carte vector, and the returned pointer is only a borrowed
    // view of it. LiqMoisPlus is always set to one month after liq.
    TCarte* AddDeferredCard(const QString& nom, int bascule, int liquidation, const QDate& liq, const QDate& bas)
    {
        TCarte* card = Compte()->Carte[size_t(Compte()->AddCarte())].get();
        card->Nom = nom;
        card->DebitDiff = true;
        card->Bascule = bascule;
        card->Liquidation = liquidation;
        card->LiqMois = liq;
        card->LiqMoisPlus = liq.addMonths(1);
        card->BasMois = bas;
        return card;
    }
    // The balances must say what the letters say: SoldeI the opening 1,000.00
    // plus the "P"/"C" operations, each card's DebitMois/DebitMoisPlus its
    // own "M"/"D" spending.
    void CheckBalancesMatchLetters()
    {
        if (!Mois()->Active()) {
            QVERIFY(FStore->LoadDataEcheance(1));
            QVERIFY(FStore->LoadDataCompte(Compte(), false));
        }
        // Rebuilds the expected balances from the stored rows alone. Card spending is accumulated
        // as a positive amount: a debit "M" of 40 on "C.B. 1" gives s = -40 and m["C.B. 1"] = 40.
        TMoney soldeI = Eur(1000);
        QHash<QString, TMoney> m, d;
        Mois()->First();
        for (Mois()->Next(); !Mois()->Eof(); Mois()->Next()) {
            const QString p = Mois()->FieldByName("Pointe")->AsString();
            QString trans = Mois()->FieldByName("Transaction")->AsString();
            // A cash withdrawal's Transaction ends in " DAB". Chopping those 4 characters counts
            // it toward the card of the same name, so "C.B. 1 DAB" adds to "C.B. 1".
            if (trans.endsWith(" DAB"))
                trans.chop(4);
            const TMoney s = SignedMontant(Mois()->FieldByName("RD")->AsString(), Mois()->FieldByName("Montant")->AsMoney());
            if (p == "P" || p == "C")
                soldeI += s;
            else if (p == "M")
                m[trans] -= s;
            else if (p == "D")
                d[trans] -= s;
        }
        QCOMPARE(Compte()->SoldeI, soldeI);
        for (const auto& c : Compte()->Carte) {
            // A card with no "M" or "D" rows is compared against the default-constructed value
            // from QHash::value.
            QCOMPARE(c->DebitMois, m.value(c->Nom));
            QCOMPARE(c->DebitMoisPlus, d.value(c->Nom));
        }
    }

private slots:
    void init()
    {
        SetUpStore();
        // Each test starts with a fresh store and a host with Backups 0 and Fail false.
        FHost = TCountingHost();
    }
    void cleanup() { TearDownStore(); }

    void threeMonthsBehind()
    {
        // The account was last brought up to date in December 2010. The two "U" operations are
        // 30.00 on 20/12/2010 and 5.00 on 20/03/2011.
        Prepare(2010, 12, {{QDate(2010, 12, 20), "U", 30}, {QDate(2011, 3, 20), "U", 5}});
        AddSchedule(QDate(2010, 6, 5), 1, 100);
        AddSchedule(QDate(2010, 6, 25), 1, 10);
        // Both schedules and the operations are written to the store before the catch-up, which
        // works from stored data.
        FStore->SaveDataEcheance();
        FStore->SaveDataCompte(Compte(), true);

        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &FHost));

        QCOMPARE(FHost.Backups, 1);
        QCOMPARE(Compte()->Annee, 2011);
        QCOMPARE(Compte()->Mois, 3);
        QVERIFY(!Mois()->Active()); // saved and closed
        // Dates up to the clock (15 March) turn into "C", including the old 20/12/2010 row. The
        // 20/03 operation and the booked 25/03 rent stay "U".
        QCOMPARE(Operations(), (QStringList{"20/12/2010 C", "05/01/2011 C", "25/01/2011 C", "05/02/2011 C",
                                            "25/02/2011 C", "05/03/2011 C", "20/03/2011 U", "25/03/2011 U"}));
        // Solde: 1000 - 30 - 5 - 3 × 110 = 635. SoldeI counts only the bookings up to 5 March
        // (three of 100 and two of 10): 1000 - 30 - 300 - 20 = 650.
        QCOMPARE(Compte()->Solde, Eur(1000.0 - 30 - 5 - 3 * 110));
        QCOMPARE(Compte()->SoldeI, Eur(1000.0 - 30 - 3 * 100 - 2 * 10));
        Mois()->Last();
        // The running Solde of the last row must agree with the account's balance.
        QCOMPARE(Mois()->FieldByName("Solde")->AsMoney(), Compte()->Solde);
        FStore->SaveDataCompte(Compte(), true);

        // Later the same month: nothing to add, no second backup.
        FEnv->SetNow(QDateTime(QDate(2011, 3, 26), QTime(8, 0)));
        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &FHost));
        QCOMPARE(FHost.Backups, 1);
        // mid(6) skips the six rows that were already checked.
        QCOMPARE(Operations().mid(6), (QStringList{"20/03/2011 C", "25/03/2011 C"}));
        QCOMPARE(Compte()->SoldeI, Eur(1000.0 - 30 - 5 - 3 * 110));
    }

    // A throwing backup does not stop the catch-up. UpdateCompte still returns true and the month
    // still moves to March, and the exception text is shown as a prompt.
    void failedBackupIsReported()
    {
        Prepare(2011, 2, {});
        FStore->SaveDataCompte(Compte(), true);
        FHost.Fail = true;
        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &FHost));
        QCOMPARE(FHost.Backups, 1);
        QCOMPARE(FEnv->Prompt.Texts(), QStringList{"La sauvegarde a échoué, vérifiez l'espace disque disponible."});
        QCOMPARE(Compte()->Mois, 3);
    }

    // No data is loaded here. An archived account makes UpdateCompte return false before it
    // changes the month, runs a backup or prompts.
    void archivedAccountIsLeftAlone()
    {
        Compte()->IsArchive = true;
        Compte()->Annee = 2010;
        Compte()->Mois = 1;
        QVERIFY(!UpdateCompte(*FStore, 0, 2011, 3, &FHost));
        QCOMPARE(Compte()->Mois, 1);
        QCOMPARE(FHost.Backups, 0);
        QVERIFY(FEnv->Prompt.Requests.isEmpty());
    }

    void cardSettlements_data()
    {
        // A card holds DebitMois 200 and DebitMoisPlus 50. The "After" columns give its state once
        // UpdateCompte has run on 15 March 2011, and soldeILoss is what leaves SoldeI.
        QTest::addColumn<int>("bascule");
        QTest::addColumn<int>("liquidation");
        QTest::addColumn<QDate>("liq");
        QTest::addColumn<QDate>("liqPlus");
        QTest::addColumn<QDate>("bas");
        QTest::addColumn<double>("soldeILoss");
        QTest::addColumn<QDate>("liqAfter");
        QTest::addColumn<QDate>("liqPlusAfter");
        QTest::addColumn<QDate>("basAfter");
        QTest::addColumn<double>("debitAfter");

        // DebitMois 200, DebitMoisPlus 50.
        QTest::newRow("month's end, two periods past") << 25 << 31 << QDate(2011, 1, 31) << QDate(2011, 2, 28) << QDate(2011, 1, 25)
                                                       << 250.0 << QDate(2011, 3, 31) << QDate(2011, 4, 30) << QDate(2011, 3, 25) << 0.0;
        // Three settlement dates have passed (31/12, 31/01, 28/02), but only the two amounts
        // exist, so the loss stays 250. Each date keeps the month's end: 31/03, then 30/04.
        QTest::newRow("month's end through February") << 25 << 31 << QDate(2010, 12, 31) << QDate(2011, 1, 31) << QDate(2010, 12, 25)
                                                      << 250.0 << QDate(2011, 3, 31) << QDate(2011, 4, 30) << QDate(2011, 3, 25) << 0.0;
        // A settlement dated today counts as due. The 200 leaves SoldeI, the 50 of DebitMoisPlus
        // becomes the new DebitMois, and every date moves on by one month.
        QTest::newRow("settled today") << 20 << 15 << QDate(2011, 3, 15) << QDate(2011, 4, 15) << QDate(2011, 2, 20)
                                       << 200.0 << QDate(2011, 4, 15) << QDate(2011, 5, 15) << QDate(2011, 3, 20) << 50.0;
        // 16 March is one day after the clock, so nothing settles and all dates stay.
        QTest::newRow("not yet due") << 20 << 16 << QDate(2011, 3, 16) << QDate(2011, 4, 16) << QDate(2011, 2, 20)
                                     << 0.0 << QDate(2011, 3, 16) << QDate(2011, 4, 16) << QDate(2011, 2, 20) << 200.0;
        // Liquidation 30 keeps day 30 after the 28/02 step: next come 30/03 and 30/04.
        QTest::newRow("30th keeps its day after February") << 10 << 30 << QDate(2011, 1, 30) << QDate(2011, 2, 28) << QDate(2011, 1, 10)
                                                           << 250.0 << QDate(2011, 3, 30) << QDate(2011, 4, 30) << QDate(2011, 3, 10) << 0.0;
    }

    void cardSettlements()
    {
        QFETCH(int, bascule);
        QFETCH(int, liquidation);
        QFETCH(QDate, liq);
        QFETCH(QDate, liqPlus);
        QFETCH(QDate, bas);
        QFETCH(double, soldeILoss);
        QFETCH(QDate, liqAfter);
        QFETCH(QDate, liqPlusAfter);
        QFETCH(QDate, basAfter);
        QFETCH(double, debitAfter);

        TCarte* card = Compte()->Carte[size_t(Compte()->AddCarte())].get();
        card->DebitDiff = true;
        card->Bascule = bascule;
        card->Liquidation = liquidation;
        card->LiqMois = liq;
        card->LiqMoisPlus = liqPlus;
        card->BasMois = bas;
        card->DebitMois = Eur(200);
        card->DebitMoisPlus = Eur(50);
        // An immediate card (DebitDiff not set) with an old LiqMois. The catch-up must leave it
        // untouched.
        TCarte* immediate = Compte()->Carte[size_t(Compte()->AddCarte())].get();
        immediate->LiqMois = QDate(2010, 1, 31);
        Prepare(2011, 3, {});
        FStore->SaveDataCompte(Compte(), true);

        // The account is already at March 2011, so no month is added and no backup runs.
        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &FHost));

        QCOMPARE(Compte()->SoldeI, Eur(1000.0 - soldeILoss));
        QCOMPARE(card->LiqMois, liqAfter);
        QCOMPARE(card->LiqMoisPlus, liqPlusAfter);
        QCOMPARE(card->BasMois, basAfter);
        QCOMPARE(card->DebitMois, Eur(debitAfter));
        QCOMPARE(immediate->LiqMois, QDate(2010, 1, 31));
        QCOMPARE(FHost.Backups, 0);
    }

    // A card settling at the month's end and switching on the 25th, not
    // seen since January: both periods are settled in one pass and every
    // card operation of them is booked.
    void cardLettersTwoPeriods()
    {
        TCarte* card = Compte()->Carte[size_t(Compte()->AddCarte())].get();
        card->DebitDiff = true;
        card->Bascule = 25;
        card->Liquidation = 31;
        card->LiqMois = QDate(2011, 1, 31);
        card->LiqMoisPlus = QDate(2011, 2, 28);
        card->BasMois = QDate(2011, 1, 25);
        card->DebitMois = Eur(200);
        card->DebitMoisPlus = Eur(50);
        // The "M" rows add up to DebitMois (120 + 80 = 200) and the "D" row equals DebitMoisPlus
        // (50). Once settled, all three become "C" and SoldeI drops by 250 to 750, which Solde
        // already showed.
        Prepare(2011, 3, {{QDate(2010, 12, 27), "M", 120}, {QDate(2011, 1, 10), "M", 80}, {QDate(2011, 1, 28), "D", 50}});
        FStore->SaveDataCompte(Compte(), true);

        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &FHost));

        QCOMPARE(Operations(), (QStringList{"27/12/2010 C", "10/01/2011 C", "28/01/2011 C"}));
        QCOMPARE(Compte()->SoldeI, Eur(750.0));
        QCOMPARE(Compte()->Solde, Eur(750.0));
    }

    // Settling before switching reaches one month further back.
    void settlementBeforeSwitch()
    {
        TCarte* card = Compte()->Carte[size_t(Compte()->AddCarte())].get();
        card->DebitDiff = true;
        card->Bascule = 20;
        card->Liquidation = 5;
        card->LiqMois = QDate(2011, 3, 5);
        card->LiqMoisPlus = QDate(2011, 4, 5);
        card->BasMois = QDate(2011, 2, 20);
        card->DebitMois = Eur(30);
        // Only the LiqMois of 05/03 has passed. Its 30 are the "M" rows of 22/01 and 10/02, which
        // become "C", so SoldeI is 970. The 22/02 "D" row moves up to "M".
        Prepare(2011, 3, {{QDate(2011, 1, 22), "M", 10}, {QDate(2011, 2, 10), "M", 20}, {QDate(2011, 2, 22), "D", 7}});
        FStore->SaveDataCompte(Compte(), true);

        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &FHost));

        QCOMPARE(Operations(), (QStringList{"22/01/2011 C", "10/02/2011 C", "22/02/2011 M"}));
        QCOMPARE(Compte()->SoldeI, Eur(970.0));
    }

    // Two deferred cards settling on different days: each settlement letters
    // only its own card's operations (also those of its cash withdrawals).
    void twoCardsSettleSeparately()
    {
        // A pays February's spending on 10 March; B (a quote in its name)
        // pays what ran from 12 February to 11 March on 31 March.
        TCarte* a = AddDeferredCard("C.B. 1", 1, 10, QDate(2011, 3, 10), QDate(2011, 3, 1));
        TCarte* b = AddDeferredCard("Visa d'Anne", 12, 31, QDate(2011, 3, 31), QDate(2011, 3, 12));
        // Each amount equals that card's own rows: A has M 40 + 5 = 45 and D 15; B has M 25 + 8 =
        // 33 and D 12.
        a->DebitMois = Eur(45);
        a->DebitMoisPlus = Eur(15);
        b->DebitMois = Eur(33);
        b->DebitMoisPlus = Eur(12);
        Prepare(2011, 3, {{QDate(2011, 2, 12), "M", 40, "-", "C.B. 1"},
                          {QDate(2011, 2, 20), "M", 5, "-", "C.B. 1 DAB"},
                          {QDate(2011, 2, 22), "M", 25, "-", "Visa d'Anne"},
                          {QDate(2011, 3, 1), "C", 100, "-", QStringLiteral("Prélèvement")},
                          {QDate(2011, 3, 3), "D", 15, "-", "C.B. 1"},
                          {QDate(2011, 3, 5), "M", 8, "-", "Visa d'Anne DAB"},
                          {QDate(2011, 3, 14), "D", 12, "-", "Visa d'Anne"}});
        FStore->SaveDataCompte(Compte(), true);
        // Checks that the fixture itself is consistent before the update, then saves again so the
        // update starts from stored data.
        CheckBalancesMatchLetters();
        FStore->SaveDataCompte(Compte(), true);

        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &FHost));
        // On 15 March only A's 10/03 has passed. A's "M" rows (40 and the 5 withdrawal) become "C"
        // and its "D" row becomes "M", while B's rows stay as they were. SoldeI = 1000 - 100 - 45
        // = 855.
        QCOMPARE(Operations(), (QStringList{"12/02/2011 C", "20/02/2011 C", "22/02/2011 M", "01/03/2011 C",
                                            "03/03/2011 M", "05/03/2011 M", "14/03/2011 D"}));
        QCOMPARE(Compte()->SoldeI, Eur(855.0));
        QCOMPARE(a->LiqMois, QDate(2011, 4, 10));
        QCOMPARE(b->LiqMois, QDate(2011, 3, 31));
        CheckBalancesMatchLetters();
        FStore->SaveDataCompte(Compte(), true);

        // On 1 April, B's 31/03 has passed. B's 25 and 8 become "C" and its 14/03 "D" becomes "M",
        // so SoldeI = 855 - 33 = 822. A's next date, 10/04, is still ahead.
        FEnv->SetNow(QDateTime(QDate(2011, 4, 1), QTime(8, 0)));
        QVERIFY(UpdateCompte(*FStore, 0, 2011, 4, &FHost));
        QCOMPARE(Operations(), (QStringList{"12/02/2011 C", "20/02/2011 C", "22/02/2011 C", "01/03/2011 C",
                                            "03/03/2011 M", "05/03/2011 C", "14/03/2011 M"}));
        QCOMPARE(Compte()->SoldeI, Eur(822.0));
        QCOMPARE(a->LiqMois, QDate(2011, 4, 10));
        QCOMPARE(b->LiqMois, QDate(2011, 4, 30));
        CheckBalancesMatchLetters();
    }

    // Transfers waiting for the account are taken over by the catch-up.
    void pendingTransfers()
    {
        Prepare(2011, 3, {});
        FStore->SaveDataCompte(Compte(), true);
        // A waiting transfer of 25 dated 01/03/2011 for account 1. VirChecked is cleared so the
        // catch-up reads it; afterwards the file is gone, the transfer is booked as "C" and Solde
        // rises to 1,025.00.
        QFile f(DirData + "VirCompte1.dat");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Famille\x11" "Cadeau\x11" "01/03/2011\x11" "25\r\n");
        f.close();
        Compte()->VirChecked = false;
        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &FHost));
        QVERIFY(!f.exists());
        QCOMPARE(Operations(), QStringList{"01/03/2011 C"});
        QCOMPARE(Compte()->Solde, Eur(1025.0));
        QVERIFY(Compte()->VirChecked);
    }
};

// The tests run under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestUpdateCompte)
#include "tst_UpdateCompte.moc"
