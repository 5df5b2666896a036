// Status changes of the popup, their enabling, the schedule made from an
// operation and the institution's date and label.
#include "SaisieFixture.h"

#include <QFileInfo>

namespace {
// Answers to the three-way question are queued as the integer of TPrompt, wrapped in QVariant so
// they can sit in one QVariantList next to the bool answers to yes/no questions.
const QVariant KYes = int(TPrompt::Yes);
const QVariant KNo = int(TPrompt::No);
const QVariant KCancel = int(TPrompt::Cancel);
} // namespace

class TestSaisiePointe : public QObject {
    Q_OBJECT
private slots:
    // Each row stores one operation of 10 with the given letter and transaction, then reads which
    // popup items the entry screen enables for it.
    void enabledItems_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("trans");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("enabled"); // items by tag: MD MC DM Pointe DePointe
        // Visa settles on 31 March: its previous settlement was 28 February.
        QTest::newRow("M after the previous settlement") << "M" << "Visa" << QDate(2011, 3, 1) << "10010";
        // Dated on 28 February instead, MC is enabled in place of MD; Pointe stays enabled in both
        // rows.
        QTest::newRow("M on the previous settlement") << "M" << "Visa" << QDate(2011, 2, 28) << "01010";
        // A transaction that names no card leaves only Pointe. U and X enable nothing, P only
        // DePointe, and C only Pointe.
        QTest::newRow("M without card") << "M" << "Chèque" << QDate(2011, 3, 1) << "00010";
        QTest::newRow("D") << "D" << "Visa" << QDate(2011, 3, 11) << "00110";
        QTest::newRow("U") << "U" << "Chèque" << QDate(2011, 3, 20) << "00000";
        QTest::newRow("P") << "P" << "Chèque" << QDate(2011, 3, 5) << "00001";
        QTest::newRow("C") << "C" << "Chèque" << QDate(2011, 3, 5) << "00010";
        QTest::newRow("X") << "X" << "Commentaire" << QDate(2011, 3, 5) << "00000";
    }
    void enabledItems()
    {
        QFETCH(QString, letter);
        QFETCH(QString, trans);
        QFETCH(QDate, date);
        QFETCH(QString, enabled);
        // Each row gets its own fixture, so no stored operation is shared between rows.
        TSaisieFixture f(100, QDate(2011, 2, 1));
        // The stored operation is made current before EnabledItems is asked, as before every
        // Saisie call in these tests; QVERIFY stops the row if Go fails.
        QVERIFY(f.Go(f.Put(date, letter, 10, false, trans)));
        const TPointeItems items = f.Saisie->EnabledItems();
        QString got;
        // Builds one character per item, which relies on piMD through piDePointe being consecutive
        // and in the same order as the expected string.
        for (int tag = piMD; tag <= piDePointe; ++tag)
            got += items.Enabled(TPointeItem(tag)) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, enabled);
    }

    // Each row stores a debit or credit of 40 with a letter, queues prompt answers and applies one
    // popup item. It then gives the expected letter, the balances and Banque pointage, with an
    // invalid QVariant where the field must be null.
    void changeStatus_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("trans");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QString>("newLetter");
        QTest::addColumn<double>("soldeI");
        QTest::addColumn<double>("soldeR");
        QTest::addColumn<double>("debitMois");
        QTest::addColumn<double>("debitMoisPlus");
        QTest::addColumn<QVariant>("banque");
        // Debit of 40 (p = 40); starting values 1000 / 500 / 100 / 100.
        const QVariant none;
        // M -> D moves the 40 from DebitMois to DebitMoisPlus: 100 - 40 = 60 and 100 + 40 = 140,
        // while SoldeI and SoldeR do not change.
        QTest::newRow("M -> D") << int(piMD) << "M" << "Visa" << false << QVariantList{true} << "D" << 1000.0 << 500.0 << 60.0 << 140.0 << none;
        // M -> C counts the debit in SoldeI (1000 - 40 = 960) and takes it out of DebitMois (60).
        QTest::newRow("M -> C") << int(piMC) << "M" << "Visa" << false << QVariantList{true} << "C" << 960.0 << 500.0 << 60.0 << 100.0 << none;
        QTest::newRow("D -> M") << int(piDM) << "D" << "Visa" << false << QVariantList{true} << "M" << 1000.0 << 500.0 << 140.0 << 60.0 << none;
        // A false answer to the first question leaves the letter and every balance as they were,
        // and ChangeStatus returns false.
        QTest::newRow("M -> D answered No") << int(piMD) << "M" << "Visa" << false << QVariantList{false} << "M" << 1000.0 << 500.0 << 100.0 << 100.0 << none;
        // Pointe asks a yes/no question and then a three-way one. No leaves SoldeR at 500, Yes
        // takes the 40 off it (460), and both store Banque pointage false.
        QTest::newRow("Pointer C, No") << int(piPointe) << "C" << "Chèque" << false << QVariantList{true, KNo} << "P" << 1000.0 << 500.0 << 100.0 << 100.0 << QVariant(false);
        QTest::newRow("Pointer C, Yes") << int(piPointe) << "C" << "Chèque" << false << QVariantList{true, KYes} << "P" << 1000.0 << 460.0 << 100.0 << 100.0 << QVariant(false);
        // Ticking an M also counts it in SoldeI (960) and removes it from DebitMois (60).
        QTest::newRow("Pointer M, Yes") << int(piPointe) << "M" << "Visa" << false << QVariantList{true, KYes} << "P" << 960.0 << 460.0 << 60.0 << 100.0 << QVariant(false);
        // A credit of 40 in D raises SoldeI to 1040 and DebitMoisPlus to 140. This agrees with a
        // card credit being held there as a negative amount, as the card refund row of
        // recordBalances shows.
        QTest::newRow("Pointer D credit, No") << int(piPointe) << "D" << "Visa" << true << QVariantList{true, KNo} << "P" << 1040.0 << 500.0 << 100.0 << 140.0 << QVariant(false);
        // Chèque names no card, so DebitMois stays at 100 while SoldeI still takes the debit.
        QTest::newRow("Pointer M without card") << int(piPointe) << "M" << "Chèque" << false << QVariantList{true, KNo} << "P" << 960.0 << 500.0 << 100.0 << 100.0 << QVariant(false);
        // Cancel on the second question keeps the letter C and a null Banque pointage, so the
        // change returns false.
        QTest::newRow("Pointer, Cancel") << int(piPointe) << "C" << "Chèque" << false << QVariantList{true, KCancel} << "C" << 1000.0 << 500.0 << 100.0 << 100.0 << none;
        // U has Pointe disabled, so no answer is queued and none may be asked.
        QTest::newRow("Pointer U: disabled") << int(piPointe) << "U" << "Chèque" << false << QVariantList{} << "U" << 1000.0 << 500.0 << 100.0 << 100.0 << none;
        // Un-ticking with Yes gives the 40 back to SoldeR (500 + 40 = 540) and clears Banque
        // pointage.
        QTest::newRow("Dé-pointer, Yes") << int(piDePointe) << "P" << "Chèque" << false << QVariantList{true, KYes} << "C" << 1000.0 << 540.0 << 100.0 << 100.0 << none;
        QTest::newRow("Dé-pointer, Cancel") << int(piDePointe) << "P" << "Chèque" << false << QVariantList{true, KCancel} << "P" << 1000.0 << 500.0 << 100.0 << 100.0 << QVariant(true);
    }
    void changeStatus()
    {
        QFETCH(int, item);
        QFETCH(QString, letter);
        QFETCH(QString, trans);
        QFETCH(bool, credit);
        QFETCH(QVariantList, answers);
        QFETCH(QString, newLetter);
        QFETCH(double, soldeI);
        QFETCH(double, soldeR);
        QFETCH(double, debitMois);
        QFETCH(double, debitMoisPlus);
        QFETCH(QVariant, banque);
        TSaisieFixture f(100, QDate(2011, 2, 1));
        const int id = f.Put(QDate(2011, 3, 5), letter, 40, credit, trans);
        // Rows starting from P get Banque pointage true first, so the un-tick rows can show that
        // Cancel keeps it and Yes clears it.
        if (letter == QLatin1String("P")) {
            f.Go(id);
            f.Mois()->Edit();
            f.Mois()->FieldByName("Banque pointage")->SetAsBoolean(true);
            f.Mois()->Post();
        }
        if (item == piMC) { // "M -> C" is for operations of the previous period
            f.Go(id);
            f.Mois()->Edit();
            // 20 February is before the previous Visa settlement of 28 February, the case where MC
            // rather than MD is enabled.
            f.Mois()->FieldByName("Date")->SetAsDate(QDate(2011, 2, 20));
            f.Mois()->Post();
        }
        // The balances are set after storing, so every expected value is a plain offset of 40 from
        // 1000, 500, 100 and 100, whatever storing did to them.
        f.Compte.Solde = Eur(1000);
        f.Compte.SoldeI = Eur(1000);
        f.Compte.SoldeR = Eur(500);
        f.Visa().DebitMois = Eur(100);
        f.Visa().DebitMoisPlus = Eur(100);
        // Read before the change and compared at the end, because a status change must not
        // recompute the running balance column.
        const double soldeColumn = f.Value(id, "Solde").toDouble();
        // Answers are queued in the order the questions come, and Pending() at the end checks that
        // each one was used.
        for (const QVariant& a : answers)
            f.Env.Prompt.Answer(a);
        int shown = 0;
        f.Saisie->OnShowSolde = [&] { ++shown; };
        QVERIFY(f.Go(id));
        const bool changed = f.Saisie->ChangeStatus(TPointeItem(item));
        // ChangeStatus reports true exactly when the letter changes, and only then is OnShowSolde
        // called, once.
        QCOMPARE(changed, newLetter != letter);
        QCOMPARE(shown, changed ? 1 : 0);
        QCOMPARE(f.Value(id, "Pointe").toString(), newLetter);
        QCOMPARE(f.Value(id, "Banque pointage"), banque);
        // Solde stays at 1000 in every row, because a status change only moves amounts between
        // SoldeI, SoldeR and the card totals.
        QCOMPARE(f.Compte.Solde, Eur(1000.0));
        QCOMPARE(f.Compte.SoldeI, Eur(soldeI));
        QCOMPARE(f.Compte.SoldeR, Eur(soldeR));
        QCOMPARE(f.Visa().DebitMois, Eur(debitMois));
        QCOMPARE(f.Visa().DebitMoisPlus, Eur(debitMoisPlus));
        QCOMPARE(f.Value(id, "Solde").toDouble(), soldeColumn); // running balances stay
        QCOMPARE(f.Env.Prompt.Pending(), 0);
    }

    // Un-ticking a P dated before the last archived month pulls the limit back to the month before
    // its own: December 2010 gives 2009/11 and January 2011 gives 2009/12. A P in February 2011 or
    // later leaves 2010/2.
    void dePointerMovesArchiveLimit_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("anneeP");
        QTest::addColumn<int>("moisP");
        // Last archived month: February 2011 (AnneeP 2010, MoisP 2).
        QTest::newRow("December 2010") << QDate(2010, 12, 15) << 2009 << 11;
        QTest::newRow("January 2011") << QDate(2011, 1, 10) << 2009 << 12;
        QTest::newRow("last archived month") << QDate(2011, 2, 10) << 2010 << 2;
        QTest::newRow("after the limit") << QDate(2011, 3, 10) << 2010 << 2;
    }
    void dePointerMovesArchiveLimit()
    {
        QFETCH(QDate, date);
        QFETCH(int, anneeP);
        QFETCH(int, moisP);
        TSaisieFixture f(100, QDate(2010, 6, 1));
        f.Compte.AnneeP = 2010;
        f.Compte.MoisP = 2;
        // The operation is stored as P with 10. The queued true and No answer the same two
        // questions as the un-tick rows of changeStatus, and No leaves SoldeR at the expected 0.
        QVERIFY(f.Go(f.Put(date, "P", 10)));
        f.Env.Prompt.Answer(true);
        f.Env.Prompt.Answer(KNo);
        QVERIFY(f.Saisie->ChangeStatus(piDePointe));
        QCOMPARE(f.Compte.AnneeP, anneeP);
        QCOMPARE(f.Compte.MoisP, moisP);
        QCOMPARE(f.Compte.SoldeR, Eur(0.0));
    }

    // The answer is the text typed as the periodicity. 0 or a negative gives the range message, a
    // non-integer gives the parse message, and an invalid QVariant cancels with no message.
    void createEcheance_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("added");
        QTest::newRow("every 3 months") << QVariant("3") << QString() << true;
        QTest::newRow("zero") << QVariant("0") << "La périodicité doit être supérieure ou égale à 1" << false;
        QTest::newRow("negative") << QVariant("-2") << "La périodicité doit être supérieure ou égale à 1" << false;
        QTest::newRow("not a number") << QVariant("abc") << "'abc' n'est pas une valeur entière correcte" << false;
        QTest::newRow("cancelled") << QVariant() << QString() << false;
    }
    void createEcheance()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, message);
        QFETCH(bool, added);
        TSaisieFixture f;
        // Schedules of account 1 are loaded first, so the table starts empty and a new schedule
        // lands in it.
        QVERIFY(f.Store.LoadDataEcheance(1));
        // Local gives the operation a non-empty Comment, as commentInLocalCurrency shows, and that
        // Comment must be copied into the schedule.
        f.Compte.Local = true;
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 42, true, "Virement"));
        QVERIFY(f.Go(id));
        f.Env.Prompt.Answer(answer);
        QCOMPARE(f.Saisie->CreateEcheance(), added);
        const TPromptRequest& input = f.Env.Prompt.Requests.value(0);
        QCOMPARE(input.caption, QStringLiteral("Création d'une échéance"));
        QCOMPARE(input.text, QStringLiteral("Entrer la périodicité :"));
        // The periodicity prompt starts at 1 in every row, whatever is answered.
        QCOMPARE(input.value.toString(), QStringLiteral("1"));
        if (!message.isEmpty())
            QCOMPARE(f.Env.Prompt.LastText(), message);
        TMyClientDataSet* e = f.Store.Ta_Echeance;
        QCOMPARE(e->RecordCount(), added ? 1 : 0);
        // The schedule file exists only when a schedule was added, so a rejected or cancelled
        // answer leaves none on disk.
        QCOMPARE(QFileInfo::exists(DirData + "Echeance1.cds"), added);
        if (added) {
            e->First();
            QCOMPARE(e->FieldByName("Periode")->AsInteger(), 3);
            // A new schedule starts with Nombre 0 and copies the date, amount, direction (+ for
            // this credit), transaction, label and comment of the current operation.
            QCOMPARE(e->FieldByName("Nombre")->AsInteger(), 0);
            QCOMPARE(e->FieldByName("IdCompte")->AsInteger(), 1);
            QCOMPARE(e->FieldByName("Date")->AsDate(), QDate(2011, 3, 12));
            QCOMPARE(e->FieldByName("Montant")->AsFloat(), 42.0);
            QCOMPARE(e->FieldByName("RD")->AsString(), QStringLiteral("+"));
            QCOMPARE(e->FieldByName("Transaction")->AsString(), QStringLiteral("Virement"));
            QCOMPARE(e->FieldByName("Libellé")->AsString(), QStringLiteral("Courses"));
            QCOMPARE(e->FieldByName("Comment")->AsString(), f.Value(id, "Comment").toString());
        }
    }

    // The date prompt starts from the operation's own date while no bank date is stored, then from
    // the stored one. An invalid answer returns false and keeps the value, and the label prompt
    // starts empty.
    void banqueData()
    {
        TSaisieFixture f;
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 42));
        QVERIFY(f.Go(id));
        const TMoney solde = f.Compte.Solde;
        f.Env.Prompt.Answer(QDate(2011, 3, 14));
        QVERIFY(f.Saisie->EditBanqueDate());
        QCOMPARE(f.Env.Prompt.Requests.last().value.toDate(), QDate(2011, 3, 12)); // the date when none yet
        QCOMPARE(f.Env.Prompt.Requests.last().caption, QStringLiteral("Données de la banque"));
        QCOMPARE(f.Value(id, "Banque date").toDate(), QDate(2011, 3, 14));
        f.Env.Prompt.Answer(QVariant());
        QVERIFY(!f.Saisie->EditBanqueDate());
        QCOMPARE(f.Env.Prompt.Requests.last().value.toDate(), QDate(2011, 3, 14));
        QCOMPARE(f.Value(id, "Banque date").toDate(), QDate(2011, 3, 14));

        f.Env.Prompt.Answer(QStringLiteral("PRLV SEPA EDF"));
        QVERIFY(f.Saisie->EditBanqueLibelle());
        QCOMPARE(f.Env.Prompt.Requests.last().text, QStringLiteral("Nouveau libellé"));
        QVERIFY(f.Env.Prompt.Requests.last().value.toString().isEmpty());
        QCOMPARE(f.Value(id, "Banque libellé").toString(), QStringLiteral("PRLV SEPA EDF"));
        f.Env.Prompt.Answer(QVariant());
        QVERIFY(!f.Saisie->EditBanqueLibelle());
        QCOMPARE(f.Value(id, "Banque libellé").toString(), QStringLiteral("PRLV SEPA EDF"));
        // Editing bank data leaves Solde untouched.
        QCOMPARE(f.Compte.Solde, solde);
    }
};

QTEST_GUILESS_MAIN(TestSaisiePointe)
#include "tst_SaisiePointe.moc"
