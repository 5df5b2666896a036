// Correction, deletion and the balances taken back with an operation.
#include "SaisieFixture.h"

#include <QRandomGenerator>
#include <algorithm>
#include <tuple>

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
        // Each row's date, transaction and direction lead to the letter checked right after
        // recording.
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
        // Sets the card period from 25 February to 31 March and moves the account's first date and
        // the opening record (IdData 1) to 1 February. This lets an operation on 26 February be
        // recorded and land as D.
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
        // A second operation of 5, dated before the one under test.
        f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 2), 5)); // an earlier one
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(date, 42.5, credit, trans));
        QCOMPARE(f.Value(id, "Pointe").toString(), letter);
        const TMoney solde = f.Compte.Solde, soldeI = f.Compte.SoldeI;
        // The balances as they stand with the operation recorded. After the round trip they must
        // be equal to the unit.
        const TMoney debitMois = f.Visa().DebitMois, debitMoisPlus = f.Visa().DebitMoisPlus;

        QVERIFY(f.Go(id));
        TSaisieLine line;
        // The correction removes the record: Value reads "absent" for an id no longer in the
        // table. It also takes its amounts back out of the balances, except for X.
        QVERIFY(f.Saisie->CorrectOperation(line));
        QCOMPARE(f.Value(id, "Pointe").toString(), QStringLiteral("absent"));
        QCOMPARE(line.Date, date);
        QCOMPARE(line.Trans, trans);
        QCOMPARE(line.Montant, Eur(42.5));
        QCOMPARE(line.Credit, credit);
        QCOMPARE(line.Rubrique, QStringLiteral("Divers"));
        QCOMPARE(line.Libelle, QStringLiteral("Courses"));
        if (letter != QLatin1String("X"))
            QVERIFY(f.Compte.Solde != solde);

        // The line is recorded again unchanged. It gets a new, higher id and the same letter, and
        // every balance is restored.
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
        TSaisieFixture f(100);
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 30));
        // A wrong running balance on the opening record shows the recompute.
        f.Go(1);
        f.Mois()->Edit();
        f.Mois()->FieldByName("Solde")->SetAsFloat(0);
        f.Mois()->Post();
        QVERIFY(f.Go(id));
        f.Env.Prompt.Answer(true);
        // The delete asks one confirmation, whose text names the category and the label.
        QVERIFY(f.Saisie->DeleteOperation(true));
        QCOMPARE(f.Env.Prompt.Texts(), QStringList{"Suppression de l'enregistrement : Divers - Courses ?"});
        QCOMPARE(f.Count(), 1);
        QCOMPARE(f.Value(1, "Solde").toDouble(), 100.0);
        QCOMPARE(f.Compte.Solde, Eur(100.0));
        QCOMPARE(f.Compte.SoldeI, Eur(100.0));
    }

    // The window shown holds only the deleted operation: the later ones
    // are recomputed all the same.
    void deleteLastOfWindowRecomputesLaterOperations()
    {
        // Opening of 100 on 1 January. February 30 gives 70, March 20 gives 50.
        TSaisieFixture f(100, QDate(2011, 1, 1));
        const int feb = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 2, 10), 30));
        const int mar = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 10), 20));
        QCOMPARE(f.Value(mar, "Solde").toDouble(), 50.0);
        // Only February is shown, so the window holds just the operation to delete.
        QVERIFY(f.Store.FilterMois(TdtmVesk::MonthFilter(2011, 2), false));
        QVERIFY(f.Go(feb));
        f.Env.Prompt.Answer(true);
        QVERIFY(f.Saisie->DeleteOperation(true));
        // The filter is still active after the delete. Removing it shows March recomputed as 100 −
        // 20 = 80.
        QVERIFY(f.Mois()->Filtered());
        QVERIFY(f.Mois()->IsEmpty());
        f.Mois()->SetFiltered(false);
        QCOMPARE(f.Value(mar, "Solde").toDouble(), 80.0);
        QCOMPARE(f.Compte.Solde, Eur(80.0));
    }

    void deleteKeepsDescendingOrder()
    {
        TSaisieFixture f(100);
        const int a = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 5), 10));
        const int b = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 6), 20));
        const int c = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 7), 30));
        // The date index is rebuilt as descending and another index is made active. This checks
        // that the recompute neither depends on them nor changes them.
        f.Mois()->SetIndexName(QString());
        f.Mois()->DeleteIndex("IXDate");
        f.Mois()->AddIndex("IXDate", "Date;IdData", ixDescending);
        f.Mois()->SetIndexName("IXMontant");
        QVERIFY(f.Go(a));
        f.Env.Prompt.Answer(true);
        QVERIFY(f.Saisie->DeleteOperation(true));
        QCOMPARE(f.Mois()->IndexName(), QStringLiteral("IXMontant"));
        // After deleting the 10 on the 5th: b = 100 − 20 = 80, then c = 80 − 30 = 50. Balances
        // still run in ascending date order.
        QCOMPARE(f.Value(b, "Solde").toDouble(), 80.0);
        QCOMPARE(f.Value(c, "Solde").toDouble(), 50.0);
    }

    void deleteGuards_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("message");
        // A ticked record (P) is refused with a message and no question.
        QTest::newRow("ticked") << "P" << QVariant() << "Impossible de supprimer une fiche pointée !";
        // A C record gets the confirmation, and the No answer keeps it.
        QTest::newRow("answered No") << "C" << QVariant(false) << "Suppression de l'enregistrement : Divers - Courses ?";
    }
    void deleteGuards()
    {
        QFETCH(QString, which);
        QFETCH(QVariant, answer);
        QFETCH(QString, message);
        TSaisieFixture f;
        const int id = f.Put(QDate(2011, 3, 5), which, 10);
        if (answer.isValid())
            f.Env.Prompt.Answer(answer);
        QVERIFY(f.Go(id));
        QVERIFY(!f.Saisie->DeleteOperation(true));
        QCOMPARE(f.Env.Prompt.Texts(), QStringList{message});
        // Both cases keep the opening record and the one put, with the balance still at 100.
        QCOMPARE(f.Count(), 2);
        QCOMPARE(f.Compte.Solde, Eur(100.0));
    }

    void openingBalanceCannotBeCorrectedOrDeleted()
    {
        TSaisieFixture f;
        QVERIFY(f.Go(1));
        TSaisieLine line;
        // The opening record (IdData 1) raises EVeskError instead of returning false, both for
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
        QCOMPARE(f.Compte.Solde, Eur(100.0));
    }

    void tickedOperationIsNotCorrected()
    {
        TSaisieFixture f;
        const int id = f.Put(QDate(2011, 3, 5), "P", 10);
        QVERIFY(f.Go(id));
        TSaisieLine line;
        // A ticked record cannot be corrected either: false, one message, and the row stays.
        QVERIFY(!f.Saisie->CorrectOperation(line));
        QCOMPARE(f.Env.Prompt.Texts(), QStringList{"Impossible de corriger une fiche pointée !"});
        QCOMPARE(f.Count(), 2);
    }
    // A random run of recordings, corrections, deletions and status changes
    // keeps every balance equal to what the table holds.
    void randomRunKeepsBalancesWithTable_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 2011u, 65537u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void randomRunKeepsBalancesWithTable()
    {
        QFETCH(quint32, seed);
        // Opening of 100 on 1 February. The card totals start at 0 so they can be compared with
        // sums taken from the table.
        TSaisieFixture f(100, QDate(2011, 2, 1));
        f.Visa().DebitMois = Eur(0);
        f.Visa().DebitMoisPlus = Eur(0);
        QRandomGenerator rng(seed);
        const QStringList trans{"Chèque", "Visa", "CB", "Commentaire"};
        // Amounts in cents only ever grow, by 1 to 5000 each time. No two lines share an amount,
        // so no duplicate question is raised.
        int cents = 1000;
        auto ids = [&] {
            QList<int> r;
            // Ids of every row except the opening record, which cannot be deleted or corrected.
            const int idIx = f.Mois()->FieldIndex("IdData");
            for (int row = 0; row < f.Mois()->RecordCount(); ++row)
                if (f.Mois()->ValueAt(row, idIx).toInt() != 1)
                    r << f.Mois()->ValueAt(row, idIx).toInt();
            return r;
        };
        auto randomLine = [&] {
            // Unique amounts: no duplicate question.
            cents += 1 + int(rng.bounded(5000));
            // Dates from 1 February plus 0 to 57 days, that is up to 28 March. One line in three
            // is a credit.
            const QDate d = QDate(2011, 2, 1).addDays(int(rng.bounded(58)));
            return TSaisieFixture::Line(d, cents / 100.0, rng.bounded(3) == 0, trans[int(rng.bounded(4))]);
        };
        for (int step = 0; step < 150; ++step) {
            const QList<int> present = ids();
            // With only the opening record left, the step always records. Otherwise 0 records, 1
            // deletes, 2 corrects and 3 changes the status.
            const int action = present.isEmpty() ? 0 : int(rng.bounded(4));
            if (action == 0) {
                QVERIFY(f.Saisie->RecordOperation(randomLine()) > 0);
            } else {
                const int id = present[int(rng.bounded(present.size()))];
                QVERIFY(f.Go(id));
                const QString letter = f.Mois()->FieldByName("Pointe")->AsString();
                // A ticked row is never deleted or corrected: for it, actions 1 and 2 fall through
                // to a status change.
                if (action == 1 && letter != "P") {
                    f.Env.Prompt.Answer(true);
                    QVERIFY(f.Saisie->DeleteOperation(true));
                } else if (action == 2 && letter != "P") {
                    TSaisieLine line;
                    QVERIFY(f.Saisie->CorrectOperation(line));
                    cents += 1 + int(rng.bounded(5000));
                    // The corrected line is recorded again with a new, still unique amount, so its
                    // balances move.
                    line.Montant = TMoney::FromCents(cents);
                    QVERIFY(f.Saisie->RecordOperation(line) > 0);
                } else {
                    const TPointeItems items = f.Saisie->EnabledItems();
                    QList<TPointeItem> enabled;
                    for (TPointeItem it : {piMD, piMC, piDM, piPointe, piDePointe})
                        if (items.Enabled(it))
                            enabled << it;
                    if (enabled.isEmpty())
                        continue;
                    const TPointeItem it = enabled[int(rng.bounded(enabled.size()))];
                    // The first answer confirms the change. Ticking and unticking also take a
                    // second, Yes or No, answer.
                    f.Env.Prompt.Answer(true);
                    if (it == piPointe || it == piDePointe)
                        f.Env.Prompt.Answer(int(rng.bounded(2) ? TPrompt::Yes : TPrompt::No));
                    QVERIFY(f.Saisie->ChangeStatus(it));
                }
            }
            // Every answer queued in this step has been used, no more and no fewer.
            QCOMPARE(f.Env.Prompt.Pending(), 0);

            // What the table says the balances are.
            TMyClientDataSet* t = f.Mois();
            // The filter is removed so every row of the table is summed.
            t->SetFiltered(false);
            TMoney solde, soldeI, debitMois, debitMoisPlus;
            QList<std::tuple<QDate, int, TMoney, QString>> ops;
            for (int row = 0; row < t->RecordCount(); ++row) {
                const QString p = t->ValueAt(row, t->FieldIndex("Pointe")).toString();
                // "+" is a credit, anything else a debit.
                const TMoney montant = TMoney::FromDouble(t->ValueAt(row, t->FieldIndex("Montant")).toDouble());
                const TMoney s = t->ValueAt(row, t->FieldIndex("RD")).toString() == "+" ? montant : -montant;
                const QString tr = t->ValueAt(row, t->FieldIndex("Transaction")).toString();
                ops << std::make_tuple(t->ValueAt(row, t->FieldIndex("Date")).toDate(),
                                       t->ValueAt(row, t->FieldIndex("IdData")).toInt(), s, p);
                // An X row counts in no balance and no running balance.
                if (p == "X")
                    continue;
                solde += s;
                // Only P and C rows make up SoldeI.
                if (p == "P" || p == "C")
                    soldeI += s;
                // A Visa debit has a negative s, so subtracting it adds its amount to the card
                // total: M goes to DebitMois and D to DebitMoisPlus.
                if (p == "M" && tr == "Visa")
                    debitMois -= s;
                if (p == "D" && tr == "Visa")
                    debitMoisPlus -= s;
            }
            const QString where = QStringLiteral("step %1").arg(step);
            // Exact units: not one ten-thousandth apart.
            QVERIFY2(f.Compte.Solde == solde, qPrintable(where + " Solde " + MoneyText(f.Compte.Solde) + " table " + MoneyText(solde)));
            QVERIFY2(f.Compte.SoldeI == soldeI, qPrintable(where + " SoldeI " + MoneyText(f.Compte.SoldeI) + " table " + MoneyText(soldeI)));
            QVERIFY2(f.Visa().DebitMois == debitMois, qPrintable(where + " DebitMois"));
            QVERIFY2(f.Visa().DebitMoisPlus == debitMoisPlus, qPrintable(where + " DebitMoisPlus"));
            // The running balance of every counted operation, in date order.
            std::sort(ops.begin(), ops.end(), [](const auto& a, const auto& b) {
                return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
            });
            TMoney running;
            for (const auto& [date, id, s, p] : ops) {
                if (p == "X")
                    continue;
                running += s;
                // Each stored running balance is turned into TMoney so the comparison is exact, to
                // the unit.
                QVERIFY2(TMoney::FromDouble(f.Value(id, "Solde").toDouble()) == running,
                         qPrintable(where + QStringLiteral(" id %1").arg(id)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestSaisieDelete)
#include "tst_SaisieDelete.moc"
