// Correction, deletion and the balances taken back with an operation.
#include "SaisieFixture.h"

class TestSaisieDelete : public QObject {
    Q_OBJECT
private slots:
    // Correcting and recording again unchanged leaves every balance as it
    // was, whatever the letter.
    void correctThenRecordAgain_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("trans");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QString>("letter");
        QTest::newRow("C") << QDate(2011, 3, 12) << "Chèque" << false << "C";
        QTest::newRow("U") << QDate(2011, 3, 20) << "Chèque" << true << "U";
        QTest::newRow("M") << QDate(2011, 3, 9) << "Visa" << false << "M";
        QTest::newRow("D") << QDate(2011, 3, 11) << "Visa" << false << "D";
        // A "D" dated in an earlier month than the current one still lives
        // in the card's next total.
        QTest::newRow("D of last month") << QDate(2011, 3, 1) << "Visa" << false << "D";
        QTest::newRow("X") << QDate(2011, 3, 12) << "Commentaire" << false << "X";
    }
    void correctThenRecordAgain()
    {
        QFETCH(QDate, date);
        QFETCH(QString, trans);
        QFETCH(bool, credit);
        QFETCH(QString, letter);
        TSaisieFixture f;
        // For this row, the card's month runs from 25 February to 31 March and the account starts
        // on 1 February. The operation moves to 26 February, and the opening record is dated 1
        // February so the operation falls after it.
        if (QTest::currentDataTag() == QLatin1String("D of last month")) {
            f.Visa().BasMois = QDate(2011, 2, 25);
            f.Visa().LiqMois = QDate(2011, 3, 31);
            f.Compte.FirstDate = QDate(2011, 2, 1);
            date = QDate(2011, 2, 26);
            f.Mois()->Locate("IdData", 1);
            f.Mois()->Edit();
            f.Mois()->FieldByName("Date")->SetAsDate(QDate(2011, 2, 1));
            f.Mois()->Post();
        }
        // An earlier operation on 2 March sits before the tested one, so the tested operation is
        // not the first after the opening.
        f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 2), 5)); // an earlier one
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(date, 42.5, credit, trans));
        QCOMPARE(f.Value(id, "Pointe").toString(), letter);
        // The balances are taken right after recording so they can be compared with those after
        // the round trip.
        const double solde = f.Compte.Solde, soldeI = f.Compte.SoldeI;
        const double debitMois = f.Visa().DebitMois, debitMoisPlus = f.Visa().DebitMoisPlus;

        QVERIFY(f.Go(id));
        TSaisieLine line;
        // The correction takes the operation out and gives its fields back in line. After that,
        // the record reads "absent".
        QVERIFY(f.Saisie->CorrectOperation(line));
        QCOMPARE(f.Value(id, "Pointe").toString(), QStringLiteral("absent"));
        QCOMPARE(line.Date, date);
        QCOMPARE(line.Trans, trans);
        QCOMPARE(line.Montant, 42.5);
        QCOMPARE(line.Credit, credit);
        QCOMPARE(line.Rubrique, QStringLiteral("Divers"));
        QCOMPARE(line.Libelle, QStringLiteral("Courses"));
        // An "X" line moves no balance, so only the other letters must change the account's
        // balance when taken out.
        if (letter != QLatin1String("X"))
            QVERIFY(f.Compte.Solde != solde);

        // Recording the same line again gives a new, higher id and the same letter, and every
        // balance returns to its value from before the correction.
        const int again = f.Saisie->RecordOperation(line);
        QVERIFY(again > id);
        QCOMPARE(f.Value(again, "Pointe").toString(), letter);
        QCOMPARE(f.Compte.Solde, solde);
        QCOMPARE(f.Compte.SoldeI, soldeI);
        QCOMPARE(f.Visa().DebitMois, debitMois);
        QCOMPARE(f.Visa().DebitMoisPlus, debitMoisPlus);
        QVERIFY(f.Env.Prompt.Requests.isEmpty()); // no confirmation in a correction
    }

    void deleteOnlyOperationRecomputesFromOpening()
    {
        // The fixture opens the account with 100.
        TSaisieFixture f(100);
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 30));
        // A wrong running balance on the opening record shows the recompute.
        f.Go(1);
        f.Mois()->Edit();
        f.Mois()->FieldByName("Solde")->SetAsFloat(0);
        f.Mois()->Post();
        QVERIFY(f.Go(id));
        f.Env.Prompt.Answer(true);
        QVERIFY(f.Saisie->DeleteOperation(true));
        // Deleting asks for a single confirmation, naming the category and the label.
        QCOMPARE(f.Env.Prompt.Texts(), QStringList{"Suppression de l'enregistrement : Divers - Courses ?"});
        QCOMPARE(f.Count(), 1);
        QCOMPARE(f.Value(1, "Solde").toDouble(), 100.0);
        QCOMPARE(f.Compte.Solde, 100.0);
        QCOMPARE(f.Compte.SoldeI, 100.0);
    }

    // The window shown holds only the deleted operation: the later ones
    // are recomputed all the same.
    void deleteLastOfWindowRecomputesLaterOperations()
    {
        TSaisieFixture f(100, QDate(2011, 1, 1));
        const int feb = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 2, 10), 30));
        const int mar = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 10), 20));
        QCOMPARE(f.Value(mar, "Solde").toDouble(), 50.0);
        // With the filter on February, the window shown contains only the February operation.
        QVERIFY(f.Store.FilterMois(TdtmVesk::MonthFilter(2011, 2), false));
        QVERIFY(f.Go(feb));
        f.Env.Prompt.Answer(true);
        QVERIFY(f.Saisie->DeleteOperation(true));
        // After the delete the filter is still on and the window is empty.
        QVERIFY(f.Mois()->Filtered());
        QVERIFY(f.Mois()->IsEmpty());
        f.Mois()->SetFiltered(false);
        // March is recomputed outside the window: 100 - 20 = 80 instead of 100 - 30 - 20 = 50.
        QCOMPARE(f.Value(mar, "Solde").toDouble(), 80.0);
        QCOMPARE(f.Compte.Solde, 80.0);
    }

    void deleteKeepsDescendingOrder()
    {
        TSaisieFixture f(100);
        const int a = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 5), 10));
        const int b = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 6), 20));
        const int c = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 7), 30));
        // The date index is rebuilt in descending order and another index is made current. The
        // delete must work in that order and leave the index it found.
        f.Mois()->SetIndexName(QString());
        f.Mois()->DeleteIndex("IXDate");
        f.Mois()->AddIndex("IXDate", "Date;IdData", ixDescending);
        f.Mois()->SetIndexName("IXMontant");
        QVERIFY(f.Go(a));
        f.Env.Prompt.Answer(true);
        QVERIFY(f.Saisie->DeleteOperation(true));
        QCOMPARE(f.Mois()->IndexName(), QStringLiteral("IXMontant"));
        // With the 10 from the 5th gone, the later balances are 100 - 20 = 80 and then 80 - 30 =
        // 50.
        QCOMPARE(f.Value(b, "Solde").toDouble(), 80.0);
        QCOMPARE(f.Value(c, "Solde").toDouble(), 50.0);
    }

    void deleteGuards_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("message");
        // A "P" line is refused with a message and no question. A "C" line asks, and answering No
        // stops the delete.
        QTest::newRow("ticked") << "P" << QVariant() << "Impossible de supprimer une fiche pointée !";
        QTest::newRow("answered No") << "C" << QVariant(false) << "Suppression de l'enregistrement : Divers - Courses ?";
    }
    void deleteGuards()
    {
        QFETCH(QString, which);
        QFETCH(QVariant, answer);
        QFETCH(QString, message);
        TSaisieFixture f;
        // Put adds a line directly with the given letter; the returned id is then located.
        const int id = f.Put(QDate(2011, 3, 5), which, 10);
        if (answer.isValid())
            f.Env.Prompt.Answer(answer);
        QVERIFY(f.Go(id));
        QVERIFY(!f.Saisie->DeleteOperation(true));
        QCOMPARE(f.Env.Prompt.Texts(), QStringList{message});
        // Nothing is deleted: the opening record and the line remain, and the balance stays 100.
        QCOMPARE(f.Count(), 2);
        QCOMPARE(f.Compte.Solde, 100.0);
    }

    void openingBalanceCannotBeCorrectedOrDeleted()
    {
        TSaisieFixture f;
        QVERIFY(f.Go(1));
        TSaisieLine line;
        // The opening record (id 1) is refused by an exception, with its own message for
        // correction and for deletion.
        try {
            f.Saisie->CorrectOperation(line);
            QFAIL("no error");
        } catch (const EVeskError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Solde de départ du compte. Pour corriger cet enregistrement utilisez le menu "
                                                 "\"Comptes/Corriger le solde initial\"."));
        }
        try {
            f.Saisie->DeleteOperation(true);
            QFAIL("no error");
        } catch (const EVeskError& e) {
            QCOMPARE(e.Message(), QStringLiteral("On ne peut supprimer le premier enregistrement qui correspond au solde initial du compte"));
        }
        QCOMPARE(f.Count(), 1);
        QCOMPARE(f.Compte.Solde, 100.0);
    }

    void tickedOperationIsNotCorrected()
    {
        TSaisieFixture f;
        const int id = f.Put(QDate(2011, 3, 5), "P", 10);
        QVERIFY(f.Go(id));
        TSaisieLine line;
        // A ticked line is not handed back for correction; only the message is shown, and both
        // records stay.
        QVERIFY(!f.Saisie->CorrectOperation(line));
        QCOMPARE(f.Env.Prompt.Texts(), QStringList{"Impossible de corriger une fiche pointée !"});
        QCOMPARE(f.Count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSaisieDelete)
#include "tst_SaisieDelete.moc"
