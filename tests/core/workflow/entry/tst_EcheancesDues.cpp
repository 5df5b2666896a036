// The occurrences "Échéances dues" lists: only those not written yet, within
// the counts left, on their bank days, up to the last day asked; the other
// accounts' schedules read from their files without touching them.
// The clock stands at 15 March 2011; the account has reached March.
#include "StoreFixture.h"
#include "VeskTest.h"

#include "unEcheancesDues.h"
#include "unSchemas.h"

#include <QFile>
#include <QTest>

namespace {
// Appends one schedule row for account 1 and posts it. Unless given, the amount is a debit ("-")
// of 10 by "Prélèvement". The TDecalage rule is stored as its int value.
void AddSched(TMyClientDataSet* t, const QDate& date, int periode, int nombre, TDecalage rule, double montant = 10,
              const QString& rd = QStringLiteral("-"), const QString& trans = QStringLiteral("Prélèvement"))
{
    t->Append();
    t->FieldByName("IdCompte")->SetAsInteger(1);
    t->FieldByName("Date")->SetAsDate(date);
    t->FieldByName("Periode")->SetAsInteger(periode);
    t->FieldByName("Nombre")->SetAsInteger(nombre);
    t->FieldByName("Decalage")->SetAsInteger(int(rule));
    t->FieldByName("Rubrique")->SetAsString("Logement");
    // The label is the first date in ISO form, so the rows written by one test each carry a
    // different label.
    t->FieldByName(QStringLiteral("Libellé"))->SetAsString(date.toString(Qt::ISODate));
    t->FieldByName("Transaction")->SetAsString(trans);
    t->FieldByName("Montant")->SetAsFloat(montant);
    t->FieldByName("RD")->SetAsString(rd);
    t->Post();
}
} // namespace

class TestEcheancesDues : public QObject, protected TStoreFixture {
    Q_OBJECT
private slots:
    void init()
    {
        // The account ids 1 to 3 are the numbers used in the schedule file names, as in
        // Echeance2.cds and Echeance3.cds below.
        FAccounts = {{1, QStringLiteral("Courant")}, {2, QStringLiteral("Livret")}, {3, QStringLiteral("Joint")}};
        SetUpStore();
        // All three accounts are set to March 2011, so an occurrence falling in March or earlier
        // counts as already written.
        for (int i = 0; i < 3; ++i) {
            FList->Compte(i)->Annee = 2011;
            FList->Compte(i)->Mois = 3;
        }
    }
    void cleanup() { TearDownStore(); }

    void occurrences_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("periode");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<QList<QDate>>("expected");
        const int none = int(TDecalage::Aucun), prev = int(TDecalage::Precedent), next = int(TDecalage::Suivant);
        // Nombre 0 sets no limit. The dates run 5 January, 5 February, 5 March (already written),
        // then 5 April and 5 May, both up to 15 May. 5 June is past the last day.
        QTest::newRow("monthly, March already written")
            << QDate(2011, 1, 5) << 1 << 0 << none << QDate(2011, 5, 15) << QList<QDate>{{2011, 4, 5}, {2011, 5, 5}};
        // With a count of one, only the first occurrence not yet written, 5 April, is listed.
        QTest::newRow("one occurrence left") << QDate(2011, 1, 5) << 1 << 1 << none << QDate(2011, 5, 15)
                                             << QList<QDate>{{2011, 4, 5}};
        QTest::newRow("one-off next month") << QDate(2011, 4, 10) << 0 << 1 << none << QDate(2011, 5, 15)
                                            << QList<QDate>{{2011, 4, 10}};
        // A one-off in March falls in the month the account has already reached, so nothing is
        // listed.
        QTest::newRow("one-off of this month") << QDate(2011, 3, 20) << 0 << 1 << none << QDate(2011, 5, 15)
                                               << QList<QDate>{};
        QTest::newRow("starts later") << QDate(2011, 6, 1) << 1 << 0 << none << QDate(2011, 5, 15) << QList<QDate>{};
        // Every three months from 20 February gives 20 May before 15 June. The one on 20 August is
        // past the last day.
        QTest::newRow("quarterly") << QDate(2011, 2, 20) << 3 << 0 << none << QDate(2011, 6, 15)
                                   << QList<QDate>{{2011, 5, 20}};
        // Sunday 1 May 2011, a holiday.
        QTest::newRow("previous, on the last day") << QDate(2011, 5, 1) << 1 << 0 << prev << QDate(2011, 4, 29)
                                                   << QList<QDate>{{2011, 4, 29}};
        // The shifted date, Friday 29 April, is what gets compared with the last day. A last day
        // of 28 April leaves it out even though the rule moves it into April.
        QTest::newRow("previous, a day short") << QDate(2011, 5, 1) << 1 << 0 << prev << QDate(2011, 4, 28)
                                               << QList<QDate>{};
        // Sunday 1 May moved forward lands on Monday 2 May, which is within a last day of 2 May.
        QTest::newRow("next") << QDate(2011, 5, 1) << 1 << 0 << next << QDate(2011, 5, 2) << QList<QDate>{{2011, 5, 2}};
        // 30 April 2011 is a Saturday: next month's 2 May.
        QTest::newRow("31st in April, next") << QDate(2011, 1, 31) << 1 << 0 << next << QDate(2011, 5, 3)
                                             << QList<QDate>{{2011, 5, 2}};
    }
    void occurrences()
    {
        QFETCH(QDate, first);
        QFETCH(int, periode);
        QFETCH(int, nombre);
        QFETCH(int, rule);
        QFETCH(QDate, until);
        QFETCH(QList<QDate>, expected);
        // A fresh schedule table owned by the test. CreateDataSet must come before any Append.
        std::unique_ptr<TMyClientDataSet> t(CreateTaEcheance(nullptr, nullptr));
        t->CreateDataSet();
        AddSched(t.get(), first, periode, nombre, DecalageFromInt(rule));
        QList<QDate> dates;
        // Only account 0, Courant, is asked for. Its Annee and Mois decide which occurrences count
        // as written.
        for (const TEcheanceDue& d : OccurrencesDues(*t, *FList->Compte(0), until))
            dates << d.Date;
        QCOMPARE(dates, expected);
    }

    void everyAccount()
    {
        // Courant is open: its schedules come from the store, not yet saved.
        TCompte* courant = FList->Compte(0);
        // The listing starts from this balance: 1000, plus 2000 on the 1st gives 3000, the comment
        // on the 2nd leaves 3000, and minus 300 on the 8th gives 2700.
        courant->Solde = Eur(1000);
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(FStore->LoadDataCompte(courant, false));
        AddSched(FStore->Ta_Echeance, QDate(2011, 4, 8), 1, 0, TDecalage::Aucun, 300);
        // These are rows in the store's open table, not in a file. The last check shows the
        // listing does not save them.
        AddSched(FStore->Ta_Echeance, QDate(2011, 4, 1), 1, 0, TDecalage::Aucun, 2000, "+", "Virement");
        AddSched(FStore->Ta_Echeance, QDate(2011, 4, 2), 1, 0, TDecalage::Aucun, 999, "-", "Commentaire");
        // Livret's schedules are in its file.
        FList->Compte(1)->Solde = Eur(50);
        {
            std::unique_ptr<TMyClientDataSet> t(CreateTaEcheance(nullptr, nullptr));
            t->CreateDataSet();
            AddSched(t.get(), QDate(2011, 4, 5), 1, 0, TDecalage::Aucun, 20, "+", "Virement");
            // Livret, id 2, gets its schedule only through this file. The table is freed when the
            // block ends.
            t->SaveToFile(DirData + "Echeance2.cds");
        }
        // Joint's file is damaged: said, and left as it is.
        QFile bad(DirData + "Echeance3.cds");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("pas une table");
        bad.close();

        // Everything up to 15 April is listed across the three accounts, merged in date order
        // whatever the account.
        const TEcheancesDues r = ListEcheancesDues(*FList, *FStore, QDate(2011, 4, 15));
        // Four lines: the comment row on the 2nd is listed but moves no balance.
        QCOMPARE(r.Lignes.size(), 4);
        QStringList seen;
        for (const TEcheanceDue& d : r.Lignes)
            seen << d.NomCompte + ' ' + d.Date.toString("dd") + ' ' + MoneyText(d.Solde);
        QCOMPARE(seen, (QStringList{"Courant 01 " + MoneyText(Eur(3000)), "Courant 02 " + MoneyText(Eur(3000)),
                                    "Livret 05 " + MoneyText(Eur(70)), "Courant 08 " + MoneyText(Eur(2700))}));
        QCOMPARE(r.Comptes.size(), 3);
        QCOMPARE(r.Comptes[0].SoldeFinal, Eur(2700));
        // Echeances is 2000 − 300 = 1700: the 999 comment is left out. Nombre, 3, still counts the
        // comment.
        QCOMPARE(r.Comptes[0].Echeances, Eur(1700));
        QCOMPARE(r.Comptes[0].Nombre, 3);
        QCOMPARE(r.Comptes[1].SoldeFinal, Eur(70));
        QCOMPARE(r.Comptes[2].Nombre, 0);
        // Joint, whose file could not be read, still has an entry in Comptes with no schedules,
        // and is named in Illisibles.
        QCOMPARE(r.Illisibles, QStringList{"Joint"});
        QFile again(DirData + "Echeance3.cds");
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("pas une table"));
        // The damaged file is neither rewritten nor set aside under another name.
        QVERIFY(!QFile::exists(DirData + "Echeance3.cds.damaged"));
        QVERIFY(!QFile::exists(DirData + "Echeance1.cds")); // nothing saved by the listing
    }
};

QTEST_GUILESS_MAIN(TestEcheancesDues)
#include "tst_EcheancesDues.moc"
