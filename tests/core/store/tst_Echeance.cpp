// Schedules carried into a month, letter changes and next month's forecast.
// The clock stands at 15 March 2011, 10:00.
#include "StoreFixture.h"
#include "VeskTest.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "unLectVesk.h"
#include "unRoutine.h"
#include "dmDataBase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

namespace {
// Transaction name that marks a schedule as a comment: carryOut expects it carried with letter X,
// a null Solde, no balance change and no counterpart, and forecast expects it listed in the
// compilation but left out of the debit total.
const QString KCommentaire = QStringLiteral("Commentaire");

// Defaults let the tests brace-initialise only the leading members (Date, Periode, Nombre,
// Montant, then RD, Transaction, Rubrique, Libelle). Periode 0 is a one-off and Nombre 0 means no
// count limit. The default Logement/Loyer pair matches the transfer rule that init sets up, so
// every carried default schedule has a counterpart for account 2.
struct TSched {
    QDate Date;
    int Periode = 1;
    int Nombre = 0;
    double Montant = 100;
    QString RD = QStringLiteral("-");
    QString Transaction = QStringLiteral("Prélèvement");
    QString Rubrique = QStringLiteral("Logement");
    QString Libelle = QStringLiteral("Loyer");
    TDecalage Decalage = TDecalage::Aucun;
};

// Appends and posts one schedule for account 1, copying every field of s plus the fixed comment
// "note" that carryOut checks in the carried operation. Returns the IdEcheance the posted row
// holds, which olderLayoutReadsAsNone uses to check numbering.
int AddSched(TMyClientDataSet* t, const TSched& s)
{
    t->Append();
    t->FieldByName("IdCompte")->SetAsInteger(1);
    t->FieldByName("Date")->SetAsDate(s.Date);
    t->FieldByName("Periode")->SetAsInteger(s.Periode);
    t->FieldByName("Nombre")->SetAsInteger(s.Nombre);
    t->FieldByName("Rubrique")->SetAsString(s.Rubrique);
    t->FieldByName(QStringLiteral("Libellé"))->SetAsString(s.Libelle);
    t->FieldByName("Transaction")->SetAsString(s.Transaction);
    t->FieldByName("Montant")->SetAsFloat(s.Montant);
    t->FieldByName("RD")->SetAsString(s.RD);
    t->FieldByName("Comment")->SetAsString(QStringLiteral("note"));
    t->FieldByName("Decalage")->SetAsInteger(int(s.Decalage));
    t->Post();
    return t->FieldByName("IdEcheance")->AsInteger();
}

// Appends a posted operation for account 1 with the given date, letter, sign and amount. Rubrique
// and Libellé are fixed to Divers/Autre, so the Loyer transfer rule never matches these rows.
int AddOp(TMyClientDataSet* t, const QDate& date, const QString& pointe, const QString& rd, double montant)
{
    t->Append();
    t->FieldByName("IdCompte")->SetAsInteger(1);
    t->FieldByName("Date")->SetAsDate(date);
    t->FieldByName("Pointe")->SetAsString(pointe);
    t->FieldByName("RD")->SetAsString(rd);
    t->FieldByName("Montant")->SetAsFloat(montant);
    t->FieldByName("Rubrique")->SetAsString("Divers");
    t->FieldByName(QStringLiteral("Libellé"))->SetAsString("Autre");
    t->Post();
    return t->FieldByName("IdData")->AsInteger();
}

// Reads by row index through ValueAt instead of Locate, so the dataset cursor is left where it
// was. When no row carries the id, the string "absent" comes back, so a comparison against an
// expected number or letter fails rather than reading another row.
QVariant Value(TMyClientDataSet* t, const QString& idField, int id, const QString& field)
{
    const int idCol = t->FieldIndex(idField);
    for (int row = 0; row < t->RecordCount(); ++row)
        if (t->ValueAt(row, idCol).toInt() == id)
            return t->ValueAt(row, t->FieldIndex(field));
    return QStringLiteral("absent");
}
} // namespace

class TestEcheance : public QObject {
    Q_OBJECT
private:
    // Created in init in the order env, store, account, and reset by cleanup with the store first
    // and the environment last.
    std::unique_ptr<TTestEnv> FEnv;
    std::unique_ptr<TdtmVesk> FStore;
    std::unique_ptr<TCompte> FCompte;
    TMyClientDataSet* Mois() const { return FStore->Ta_Mois; }
    TMyClientDataSet* Ech() const { return FStore->Ta_Echeance; }
    // Schedule file of account 1. carryOut and forecast check its absence to tell that processing
    // the schedules wrote nothing to disk.
    QString EcheanceFile() const { return DirData + "Echeance1.cds"; }

private slots:
    // Runs before every test function and every data row, so each one starts from an empty
    // schedule table and account 1 alone in its month table.
    void init()
    {
        FEnv = std::make_unique<TTestEnv>();
        FStore = std::make_unique<TdtmVesk>();
        FCompte = std::make_unique<TCompte>();
        FCompte->SetInternalNumber(1);
        // Opening balance of 1,000.00 on 1 January 2009, before every month processed here.
        FCompte->Annee = 2009;
        FCompte->Mois = 1;
        FCompte->Solde = Eur(1000);
        FCompte->SoldeI = Eur(1000);
        // Schedules are loaded before the account's operations. Both loads must succeed, or the
        // test stops here.
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(FStore->LoadDataCompte(FCompte.get(), false));
        // Every carried-out "Loyer" is also sent to account 2.
        TListVirement& vir = FCompte->ListVirement();
        // Add returns the rule's index and Virement gives the rule to fill; its fields are set
        // through the pointer.
        TVirement* v = vir.Virement(vir.Add());
        v->RubriqueD = "Logement";
        v->LibelleD = "Loyer";
        v->CompteA = 2;
        v->RubriqueA = "Famille";
        v->LibelleA = "Loyer reçu";
    }
    void cleanup()
    {
        FStore.reset();
        FCompte.reset();
        FEnv.reset();
    }

    // Each row gives a schedule, the month it is processed for, and what should happen. With today
    // at 15 March 2011, an operation dated on or before today gets letter C and a later one gets
    // U. Example: a monthly schedule from 31 January gives 30 April for April (U) and 28 February
    // for February 2011 (C).
    void carryOut_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("periode");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("transaction");
        QTest::addColumn<int>("annee");
        QTest::addColumn<int>("mois");
        QTest::addColumn<QDate>("opDate"); // invalid: not carried out
        QTest::addColumn<QString>("pointe");
        // Whether the schedule survives. One-offs disappear once carried or once their month has
        // passed, and a count of 1 disappears after its last occurrence.
        QTest::addColumn<bool>("kept");
        // Nombre left after the month: 3 becomes 2 and 2 becomes 1 (comments are counted down
        // too), while 0 stays 0.
        QTest::addColumn<int>("nombreAfter");

        const QString p = QStringLiteral("Prélèvement");
        const QDate none;
        QTest::newRow("monthly from the 31st, April") << QDate(2011, 1, 31) << 1 << 0 << p << 2011 << 4 << QDate(2011, 4, 30) << "U" << true << 0;
        QTest::newRow("monthly from the 31st, February") << QDate(2011, 1, 31) << 1 << 0 << p << 2011 << 2 << QDate(2011, 2, 28) << "C" << true << 0;
        QTest::newRow("monthly from the 31st, leap February") << QDate(2011, 1, 31) << 1 << 0 << p << 2012 << 2 << QDate(2012, 2, 29) << "U" << true << 0;
        QTest::newRow("yearly, its month next year") << QDate(2009, 12, 5) << 12 << 0 << p << 2010 << 12 << QDate(2010, 12, 5) << "C" << true << 0;
        QTest::newRow("yearly, two years on") << QDate(2009, 12, 5) << 12 << 0 << p << 2011 << 12 << QDate(2011, 12, 5) << "U" << true << 0;
        QTest::newRow("yearly, another month") << QDate(2009, 12, 5) << 12 << 0 << p << 2010 << 11 << none << "" << true << 0;
        QTest::newRow("quarterly from November, February") << QDate(2010, 11, 15) << 3 << 0 << p << 2011 << 2 << QDate(2011, 2, 15) << "C" << true << 0;
        QTest::newRow("quarterly from November, January") << QDate(2010, 11, 15) << 3 << 0 << p << 2011 << 1 << none << "" << true << 0;
        QTest::newRow("every 24 months, two years on") << QDate(2010, 1, 8) << 24 << 0 << p << 2012 << 1 << QDate(2012, 1, 8) << "U" << true << 0;
        QTest::newRow("every 24 months, one year on") << QDate(2010, 1, 8) << 24 << 0 << p << 2011 << 1 << none << "" << true << 0;
        QTest::newRow("every 18 months from June") << QDate(2010, 6, 3) << 18 << 0 << p << 2011 << 12 << QDate(2011, 12, 3) << "U" << true << 0;
        QTest::newRow("every 18 months, a year on") << QDate(2010, 6, 3) << 18 << 0 << p << 2011 << 6 << none << "" << true << 0;
        QTest::newRow("first due after the month") << QDate(2011, 6, 10) << 1 << 0 << p << 2011 << 3 << none << "" << true << 0;
        QTest::newRow("one-off next year, this June") << QDate(2012, 6, 10) << 0 << 0 << p << 2011 << 6 << none << "" << true << 0;
        QTest::newRow("one-off next year, its June") << QDate(2012, 6, 10) << 0 << 0 << p << 2012 << 6 << QDate(2012, 6, 10) << "U" << false << 0;
        QTest::newRow("one-off whose month has passed") << QDate(2011, 1, 10) << 0 << 0 << p << 2011 << 3 << none << "" << false << 0;
        QTest::newRow("one-off this month, today") << QDate(2011, 3, 15) << 0 << 0 << p << 2011 << 3 << QDate(2011, 3, 15) << "C" << false << 0;
        QTest::newRow("Nombre 1: once, then gone") << QDate(2011, 1, 10) << 1 << 1 << p << 2011 << 3 << QDate(2011, 3, 10) << "C" << false << 0;
        QTest::newRow("Nombre 3 counts down") << QDate(2011, 1, 10) << 1 << 3 << p << 2011 << 3 << QDate(2011, 3, 10) << "C" << true << 2;
        QTest::newRow("Nombre 0 never counts down") << QDate(2009, 1, 10) << 1 << 0 << p << 2011 << 3 << QDate(2011, 3, 10) << "C" << true << 0;
        QTest::newRow("comment, counted down") << QDate(2011, 1, 10) << 1 << 2 << KCommentaire << 2011 << 3 << QDate(2011, 3, 10) << "X" << true << 1;
        QTest::newRow("today's day") << QDate(2011, 1, 15) << 1 << 0 << p << 2011 << 3 << QDate(2011, 3, 15) << "C" << true << 0;
        QTest::newRow("tomorrow's day") << QDate(2011, 1, 16) << 1 << 0 << p << 2011 << 3 << QDate(2011, 3, 16) << "U" << true << 0;
    }

    void carryOut()
    {
        QFETCH(QDate, date);
        QFETCH(int, periode);
        QFETCH(int, nombre);
        QFETCH(QString, transaction);
        QFETCH(int, annee);
        QFETCH(int, mois);
        QFETCH(QDate, opDate);
        QFETCH(QString, pointe);
        QFETCH(bool, kept);
        QFETCH(int, nombreAfter);

        TSched s;
        s.Date = date;
        s.Periode = periode;
        s.Nombre = nombre;
        s.Transaction = transaction;
        const int idEch = AddSched(Ech(), s);
        // Saving and then deleting the file means any file found later could only come from
        // MiseAJourEcheance itself.
        FStore->SaveDataEcheance();
        QFile::remove(EcheanceFile());
        // Counts the opening-balance record already in the month table, so at most one row may be
        // added here.
        const int before = Mois()->RecordCount();

        const bool carried = FStore->MiseAJourEcheance(FCompte.get(), annee, mois);

        // The return value must say whether an operation was written, and exactly one row is added
        // when it does.
        QCOMPARE(carried, opDate.isValid());
        QCOMPARE(Mois()->RecordCount(), before + (carried ? 1 : 0));
        // Expected balances start at 1,000. A counted operation lowers Solde by 100, and lowers
        // SoldeI only when it has letter C. Its own running Solde is 900, because only the opening
        // balance comes before it.
        double solde = 1000, soldeI = 1000;
        if (carried) {
            Mois()->Last();
            QCOMPARE(Mois()->FieldByName("Date")->AsDate(), opDate);
            QCOMPARE(Mois()->FieldByName("Pointe")->AsString(), pointe);
            QCOMPARE(Mois()->FieldByName("Rubrique")->AsString(), QString("Logement"));
            QCOMPARE(Mois()->FieldByName(QStringLiteral("Libellé"))->AsString(), QString("Loyer"));
            QCOMPARE(Mois()->FieldByName("Transaction")->AsString(), transaction);
            QCOMPARE(Mois()->FieldByName("Montant")->AsFloat(), 100.0);
            QCOMPARE(Mois()->FieldByName("RD")->AsString(), QString("-"));
            QCOMPARE(Mois()->FieldByName("Comment")->AsString(), QString("note"));
            QCOMPARE(Mois()->FieldByName("IdCompte")->AsInteger(), 1);
            if (pointe == "X") {
                QVERIFY(Mois()->FieldByName("Solde")->IsNull());
            } else {
                solde -= 100;
                if (pointe == "C")
                    soldeI -= 100;
                QCOMPARE(Mois()->FieldByName("Solde")->AsFloat(), 900.0);
            }
        }
        QCOMPARE(FCompte->Solde, Eur(solde));
        QCOMPARE(FCompte->SoldeI, Eur(soldeI));
        // The counterpart goes out for every counted operation, never for a
        // comment, and only once the table holding it is saved.
        QVERIFY(MailboxFiles(2).isEmpty());

        // Locate also moves the cursor onto the schedule, so the two reads below come from that
        // row.
        QCOMPARE(Ech()->Locate("IdEcheance", idEch), kept);
        if (kept) {
            QCOMPARE(Ech()->FieldByName("Nombre")->AsInteger(), nombreAfter);
            QCOMPARE(Ech()->FieldByName("Date")->AsDate(), date); // never moved
        }
        // The schedules are saved with the operations, after them, never
        // alone before: saved first, a stop would lose operations they count.
        QVERIFY(!QFile::exists(EcheanceFile()));
        FStore->SaveDataCompte(FCompte.get(), false);
        // Saving the account sends one counterpart to account 2 for a counted operation, and none
        // for a comment or when nothing was carried.
        QCOMPARE(MailboxFiles(2).size(), carried && pointe != "X" ? 1 : 0);
    }

    // Deleting a schedule makes the next one current: none may be skipped.
    void walkSurvivesDeletions()
    {
        // Two one-offs from 2010 whose months have passed, one monthly schedule limited to a
        // single occurrence, and one unlimited monthly schedule on the 20th. The first three must
        // all be removed, so each removal must not skip the row that follows it.
        TSched gone1{QDate(2010, 5, 1), 0};
        TSched gone2{QDate(2010, 6, 1), 0};
        TSched once{QDate(2010, 7, 1), 1, 1};
        TSched monthly{QDate(2010, 8, 20), 1};
        AddSched(Ech(), gone1);
        AddSched(Ech(), gone2);
        AddSched(Ech(), once);
        const int keep = AddSched(Ech(), monthly);
        // A view that filters the schedules or orders them otherwise changes nothing.
        Ech()->SetFilter("Periode = 0");
        Ech()->SetFiltered(true);

        // Processing runs on all four schedules even though the filter shows only the two
        // one-offs.
        QVERIFY(FStore->MiseAJourEcheance(FCompte.get(), 2011, 3));

        Ech()->SetFiltered(false);
        QCOMPARE(Ech()->RecordCount(), 1);
        QVERIFY(Ech()->Locate("IdEcheance", keep));
        // Solde loses 100 for each of the two carried operations. SoldeI loses only the earlier
        // one, carried with letter C.
        QCOMPARE(Mois()->RecordCount(), 3); // opening balance + 10 March + 20 March
        QCOMPARE(FCompte->Solde, Eur(800.0));
        QCOMPARE(FCompte->SoldeI, Eur(900.0)); // the 20th is still to come
        // The caller's filter text is restored along with the filter flag.
        QCOMPARE(Ech()->Filter(), QString("Periode = 0"));
    }

    void lettersInAMonth()
    {
        // Operations around today's date: 15 March (today), 16 March (tomorrow), 2 March (a
        // credit), 1 April, plus one card entry with letter M and one with letter D.
        const int today = AddOp(Mois(), QDate(2011, 3, 15), "U", "-", 40);
        const int tomorrow = AddOp(Mois(), QDate(2011, 3, 16), "U", "+", 70);
        const int credit = AddOp(Mois(), QDate(2011, 3, 2), "U", "+", 25);
        const int april = AddOp(Mois(), QDate(2011, 4, 1), "U", "-", 5);
        const int card = AddOp(Mois(), QDate(2011, 3, 3), "M", "-", 12);
        const int next = AddOp(Mois(), QDate(2011, 3, 4), "D", "-", 8);
        // Running balances are computed once, so the April row's Solde can be compared after
        // March's letters change.
        FStore->UpdateSolde(1);
        const QVariant runningBefore = Value(Mois(), "IdData", april, "Solde");
        // The entry frame's window of months survives.
        Mois()->SetFilter(TdtmVesk::MonthFilter(2011, 4));
        Mois()->SetFiltered(true);

        // For March, U becomes C only on operations dated up to today: the 15th (debit 40) and the
        // 2nd (credit 25). The 16th and 1 April keep U. The change applies to SoldeI only.
        QVERIFY(FStore->MiseAJourMois(FCompte.get(), 2011, 3, TPointe::U, TPointe::C));
        QCOMPARE(FCompte->SoldeI, Eur(1000.0 - 40 + 25));
        QCOMPARE(Mois()->Filter(), QStringLiteral("Date >= '01/04/2011' and Date < '01/05/2011'"));
        QVERIFY(Mois()->Filtered());
        Mois()->SetFiltered(false);
        QCOMPARE(Value(Mois(), "IdData", today, "Pointe").toString(), QString("C"));
        QCOMPARE(Value(Mois(), "IdData", credit, "Pointe").toString(), QString("C"));
        QCOMPARE(Value(Mois(), "IdData", tomorrow, "Pointe").toString(), QString("U"));
        QCOMPARE(Value(Mois(), "IdData", april, "Pointe").toString(), QString("U"));
        QCOMPARE(Value(Mois(), "IdData", april, "Solde"), runningBefore);
        // Nothing left to change.
        QVERIFY(!FStore->MiseAJourMois(FCompte.get(), 2011, 3, TPointe::U, TPointe::C));

        // Card letters move whatever their date, without touching SoldeI.
        QVERIFY(FStore->MiseAJourMois(FCompte.get(), 2011, 3, TPointe::M, TPointe::C));
        // D becomes M after the M to C step, so the operation just lettered M is not carried on to
        // C in the same run.
        QVERIFY(FStore->MiseAJourMois(FCompte.get(), 2011, 3, TPointe::D, TPointe::M));
        QCOMPARE(Value(Mois(), "IdData", card, "Pointe").toString(), QString("C"));
        QCOMPARE(Value(Mois(), "IdData", next, "Pointe").toString(), QString("M"));
        QCOMPARE(FCompte->SoldeI, Eur(1000.0 - 40 + 25));
        // No operation with letter M is dated in February, so there is nothing to change and the
        // call reports false.
        QVERIFY(!FStore->MiseAJourMois(FCompte.get(), 2011, 2, TPointe::M, TPointe::C));
    }

    void bankDayRule_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("periode");
        QTest::addColumn<int>("rule");
        QTest::addColumn<bool>("alsace");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("expected");
        // The rule is passed as an int column and turned back into a TDecalage with
        // DecalageFromInt in the test.
        const int none = int(TDecalage::Aucun), prev = int(TDecalage::Precedent), next = int(TDecalage::Suivant);
        // 1 May 2027 is a Saturday and a holiday.
        QTest::newRow("none keeps the day") << QDate(2027, 1, 1) << 1 << none << false << 2027 << 5 << QDate(2027, 5, 1);
        QTest::newRow("previous goes back into April") << QDate(2027, 1, 1) << 1 << prev << false << 2027 << 5 << QDate(2027, 4, 30);
        QTest::newRow("next") << QDate(2027, 1, 1) << 1 << next << false << 2027 << 5 << QDate(2027, 5, 3);
        // 31 May 2026 is a Sunday: May's occurrence is written with June's date.
        QTest::newRow("31 May into June") << QDate(2026, 1, 31) << 1 << next << false << 2026 << 5 << QDate(2026, 6, 1);
        // 30 April 2026 exists, 31 does not: lowered first, then a Thursday stays.
        QTest::newRow("31 lowered to 30 April") << QDate(2026, 1, 31) << 1 << next << false << 2026 << 4 << QDate(2026, 4, 30);
        // 25 December 2025 is a Thursday and a holiday, so the next bank day is Friday 26. In
        // Alsace-Moselle the 26th is also a holiday, which pushes the date to Monday 29.
        QTest::newRow("Christmas") << QDate(2024, 12, 25) << 12 << next << false << 2025 << 12 << QDate(2025, 12, 26);
        QTest::newRow("Christmas in Alsace") << QDate(2024, 12, 25) << 12 << next << true << 2025 << 12 << QDate(2025, 12, 29);
    }
    void bankDayRule()
    {
        QFETCH(QDate, first);
        QFETCH(int, periode);
        QFETCH(int, rule);
        QFETCH(bool, alsace);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, expected);
        FCompte->AlsaceMoselle = alsace;
        TSched s{first, periode, 0, 100};
        s.Decalage = DecalageFromInt(rule);
        AddSched(Ech(), s);
        QVERIFY(FStore->MiseAJourEcheance(FCompte.get(), year, month));
        // Two rows: the opening-balance record and the carried occurrence, found below by its
        // amount of 100.
        QCOMPARE(Mois()->RecordCount(), 2);
        QVERIFY(Mois()->Locate("Montant", 100.0));
        QCOMPARE(Mois()->FieldByName("Date")->AsDate(), expected);
        // Nothing of that month again in the following one.
        int y = year, m = month;
        // y takes whatever MoisSuivant returns on top of the current year, so a December test
        // continues into January of the next year.
        y += MoisSuivant(m);
        FStore->MiseAJourEcheance(FCompte.get(), y, m);
        // A monthly schedule adds exactly one more row for the next month, and a yearly one adds
        // none. So an occurrence moved into the next month, such as 31 May 2026 to 1 June, is not
        // written a second time.
        QCOMPARE(Mois()->RecordCount(), periode == 1 ? 3 : 2);
    }

    void forecastOnBankDays()
    {
        // April 2011: the 3rd is a Sunday.
        TSched s{QDate(2011, 1, 3), 1, 0, 100};
        s.Decalage = TDecalage::Precedent;
        AddSched(Ech(), s);
        int mois = 0;
        TMoney c, d;
        // Builds the forecast for the month after today's, April 2011, into Ta_Compil. With rule
        // Precedent, Sunday 3 April goes back past Saturday 2 to Friday 1 April.
        FStore->ComputeNextEcheance(mois, c, d, FCompte.get());
        QCOMPARE(FStore->Ta_Compil->RecordCount(), 1);
        QCOMPARE(FStore->Ta_Compil->FieldByName("Date")->AsDate(), QDate(2011, 4, 1));
    }

    // A schedule file written before the bank-day rule: read with the rule
    // "none", numbers and catch-up month kept, written back in the new layout
    // that the direct table viewer reads.
    void olderLayoutReadsAsNone()
    {
        // Closes the schedule table before a file in the older layout is written in its place.
        FStore->Ta_Echeance->Close();
        {
            TMyClientDataSet old;
            for (const auto& [name, type, size] :
                 {std::tuple{"IdEcheance", TFieldType::ftAutoInc, 0}, {"IdCompte", TFieldType::ftInteger, 0},
                  {"Date", TFieldType::ftDate, 0}, {"Periode", TFieldType::ftInteger, 0},
                  {"Nombre", TFieldType::ftInteger, 0}, {"Rubrique", TFieldType::ftString, 40},
                  {"Libellé", TFieldType::ftString, 40}, {"Transaction", TFieldType::ftString, 20},
                  {"Montant", TFieldType::ftFloat, 0}, {"RD", TFieldType::ftString, 1},
                  {"Comment", TFieldType::ftMemo, 0}})
                old.AddFieldDef(QString::fromUtf8(name), type, size);
            old.AddFieldDef("Crédit", TFieldType::ftFloat, 0, true);
            old.AddFieldDef("Débit", TFieldType::ftFloat, 0, true);
            old.CreateDataSet();
            for (int i = 1; i <= 3; ++i) {
                old.Append();
                old.FieldByName("IdCompte")->SetAsInteger(1);
                // Dated 5, 10 and 15 January 2011, with amounts of 10, 20 and 30. Only the second
                // has a count (4).
                old.FieldByName("Date")->SetAsDate(QDate(2011, 1, 5 * i));
                old.FieldByName("Periode")->SetAsInteger(1);
                old.FieldByName("Nombre")->SetAsInteger(i == 2 ? 4 : 0);
                old.FieldByName("Rubrique")->SetAsString("Logement");
                old.FieldByName(QStringLiteral("Libellé"))->SetAsString(QStringLiteral("Échéance %1").arg(i));
                old.FieldByName("Montant")->SetAsFloat(10 * i);
                old.FieldByName("RD")->SetAsString("-");
                old.Post();
            }
            old.SetRecNo(1);
            old.Delete(); // number 1 is gone, 3 stays the last handed out
            // The file tag carries the month processed up to, which must survive the layout
            // change.
            old.SetFileTag("Mois", "2011-2");
            old.SaveToFile(EcheanceFile());
        }
        // Reloading must convert the file: the Decalage field is added, and the two remaining
        // schedules keep their ids 2 and 3, their counts and their labels.
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(Ech()->FindField("Decalage"));
        QCOMPARE(Ech()->RecordCount(), 2);
        QCOMPARE(Value(Ech(), "IdEcheance", 2, "Decalage").toInt(), int(TDecalage::Aucun));
        QCOMPARE(Value(Ech(), "IdEcheance", 2, "Nombre").toInt(), 4);
        QCOMPARE(Value(Ech(), "IdEcheance", 3, QStringLiteral("Libellé")).toString(), QStringLiteral("Échéance 3"));
        QCOMPARE(Ech()->FileTags.value("Mois"), QStringLiteral("2011-2"));
        // A new schedule takes a number never handed out.
        QCOMPARE(AddSched(Ech(), {QDate(2011, 6, 1)}), 4);

        // Carried out as before: the rule "none" keeps the day (Sunday 15 May 2011).
        FStore->MiseAJourEcheance(FCompte.get(), 2011, 5);
        // The schedule for the 15th with amount 30 lands on 15 May unshifted.
        QVERIFY(Mois()->Locate("Montant", 30.0));
        QCOMPARE(Mois()->FieldByName("Date")->AsDate(), QDate(2011, 5, 15));

        FStore->SaveDataEcheance();
        TMyClientDataSet viewer;
        QString error;
        // The direct reader must accept the file just written. Three rows: the two converted
        // schedules plus the one added above.
        QVERIFY2(LoadLecture(viewer, EcheanceFile(), &error), qPrintable(error));
        QVERIFY(viewer.FieldIndex("Decalage") >= 0);
        QCOMPARE(viewer.RecordCount(), 3);
        // The previous file stays as the backup generation.
        TMyClientDataSet bak;
        // The backup still has the old layout, without the Decalage field, which shows that saving
        // rotated the previous file rather than rewriting it.
        bak.LoadFromFile(true, TMyClientDataSet::BackupName(EcheanceFile()));
        QCOMPARE(bak.FieldIndex("Decalage"), -1);
    }

    void forecast_data()
    {
        QTest::addColumn<bool>("withSchedules");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("debit");
        // Only a schedule in May exists: the forecast month is still April (4), but it holds no
        // rows and both totals are zero.
        QTest::newRow("nothing next month") << false << 0 << 0.0 << 0.0;
        // April holds the pay (credit 1500, moved from the 31st to 30 April), the rent on the 5th
        // (100), a one-off of 40 and a comment of 999. The debit total is 100 + 40 = 140, since
        // the comment is listed but not counted. The quarterly schedule falls in May and the 2012
        // one-off in a later year.
        QTest::newRow("April's schedules") << true << 4 << 1500.0 << 140.0;
    }

    void forecast()
    {
        QFETCH(bool, withSchedules);
        QFETCH(int, rows);
        QFETCH(double, credit);
        QFETCH(double, debit);
        if (withSchedules) {
            AddSched(Ech(), {QDate(2010, 1, 31), 1, 1, 1500, "+", "Virement", "Salaire", "Paie"});
            AddSched(Ech(), {QDate(2011, 3, 5), 1, 0, 100});
            AddSched(Ech(), {QDate(2011, 4, 9), 0, 0, 40});
            AddSched(Ech(), {QDate(2011, 4, 9), 0, 0, 999, "-", KCommentaire});
            AddSched(Ech(), {QDate(2011, 2, 9), 3, 0, 77});  // May
            AddSched(Ech(), {QDate(2012, 4, 9), 0, 0, 88});  // April of next year
        } else {
            AddSched(Ech(), {QDate(2011, 5, 9), 0, 0, 40});
        }
        // Puts the cursor on the second schedule so the test can check that the forecast leaves it
        // there.
        Ech()->First();
        Ech()->Next();
        const int current = Ech()->FieldByName("IdEcheance")->AsInteger();

        int mois = 0;
        // Starts both totals at -1, so zero results prove the forecast wrote them.
        TMoney c = Eur(-1), d = Eur(-1);
        FStore->ComputeNextEcheance(mois, c, d);

        QCOMPARE(mois, 4);
        QCOMPARE(c, Eur(credit));
        QCOMPARE(d, Eur(debit));
        QCOMPARE(FStore->Ta_Compil->RecordCount(), rows);
        if (withSchedules) {
            QVERIFY(FStore->Ta_Compil->Locate("Montant", 1500.0));
            QCOMPARE(FStore->Ta_Compil->FieldByName("Date")->AsDate(), QDate(2011, 4, 30));
            QCOMPARE(FStore->Ta_Compil->FieldByName("Rubrique")->AsString(), QString("Salaire"));
            QCOMPARE(FStore->Ta_Compil->FieldByName("RD")->AsString(), QString("+"));
            QVERIFY(FStore->Ta_Compil->Locate("Montant", 999.0));
        }
        // The forecast changes nothing.
        QCOMPARE(Ech()->FieldByName("IdEcheance")->AsInteger(), current);
        // Only the opening-balance record remains: the forecast wrote nothing into the month.
        QCOMPARE(Mois()->RecordCount(), 1);
        QVERIFY(!QFile::exists(EcheanceFile()));
    }
};

QTEST_GUILESS_MAIN(TestEcheance)
#include "tst_Echeance.moc"
