// Date check, status letter and recording of a new operation.
#include "SaisieFixture.h"

#include <QFile>

namespace {
// A fixed now is passed to StatusLetter, so each letter depends on the row's dates and not on the
// clock.
const QDateTime KNow(QDate(2011, 3, 15), QTime(10, 0));
}

class TestSaisieRecord : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an operation date, a transaction and the Visa card's BasMois and LiqMois,
    // with the letter StatusLetter must pick at 15 March 2011.
    void statusLetter_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("trans");
        QTest::addColumn<QDate>("basMois");
        QTest::addColumn<QDate>("liqMois");
        QTest::addColumn<QString>("letter");
        const QDate bas(2011, 3, 10), liq(2011, 3, 31);
        QTest::newRow("today") << QDate(2011, 3, 15) << "Chèque" << bas << liq << "C";
        // Any date after now gives U, or X for a comment. A card with immediate debit gives C,
        // like a cheque.
        QTest::newRow("tomorrow") << QDate(2011, 3, 16) << "Chèque" << bas << liq << "U";
        QTest::newRow("comment tomorrow") << QDate(2011, 3, 16) << "Commentaire" << bas << liq << "X";
        QTest::newRow("immediate card") << QDate(2011, 3, 12) << "CB" << bas << liq << "C";
        QTest::newRow("card tomorrow") << QDate(2011, 3, 16) << "Visa" << bas << liq << "U";
        // For the deferred Visa with BasMois 10 March: 10 March on gives D, 10 February to 9 March
        // gives M, and anything before 10 February gives C.
        QTest::newRow("on BasMois") << QDate(2011, 3, 10) << "Visa" << bas << liq << "D";
        QTest::newRow("day before BasMois") << QDate(2011, 3, 9) << "Visa" << bas << liq << "M";
        QTest::newRow("BasMois - 1 month") << QDate(2011, 2, 10) << "Visa" << bas << liq << "M";
        QTest::newRow("before BasMois - 1 month") << QDate(2011, 2, 9) << "Visa" << bas << liq << "C";
        // Settlement passed (dates not moved on yet): limits one month later.
        const QDate oldBas(2011, 2, 10), oldLiq(2011, 2, 28);
        // 15 March is past the old LiqMois of 28 February. 10 March (old BasMois + 1 month) gives
        // D and 9 March gives M. 28 February gives M, while 10 February, on the old BasMois and
        // before LiqMois, still gives D.
        QTest::newRow("passed: BasMois + 1 month") << QDate(2011, 3, 10) << "Visa" << oldBas << oldLiq << "D";
        QTest::newRow("passed: day before") << QDate(2011, 3, 9) << "Visa" << oldBas << oldLiq << "M";
        QTest::newRow("passed: on LiqMois") << QDate(2011, 2, 28) << "Visa" << oldBas << oldLiq << "M";
        QTest::newRow("passed: before LiqMois, on BasMois") << QDate(2011, 2, 10) << "Visa" << oldBas << oldLiq << "D";
    }
    void statusLetter()
    {
        QFETCH(QDate, date);
        QFETCH(QString, trans);
        QFETCH(QDate, basMois);
        QFETCH(QDate, liqMois);
        QFETCH(QString, letter);
        TSaisieFixture f;
        f.Visa().BasMois = basMois;
        f.Visa().LiqMois = liqMois;
        // StatusLetter is static and takes the account, the line and now, so no record or prompt
        // is involved.
        QCOMPARE(PointeLetter(TSaisie::StatusLetter(f.Compte, TSaisieFixture::Line(date, 10, false, trans), KNow)), letter);
    }

    // The fixture's Visa is deferred, and a second card with the same name is added after it.
    void lastCardOfTheNameCounts()
    {
        TSaisieFixture f;
        const int i = f.Compte.AddCarte();
        f.Compte.Carte[size_t(i)]->Nom = QStringLiteral("Visa"); // immediate, same name
        // FindCarte returns the new, last card of that name, so the immediate card decides and 12
        // March gives C. An empty name matches no card and gives -1.
        QCOMPARE(TSaisie::FindCarte(f.Compte, QStringLiteral("Visa")), i);
        QCOMPARE(TSaisie::StatusLetter(f.Compte, TSaisieFixture::Line(QDate(2011, 3, 12), 10, false, QStringLiteral("Visa")), KNow),
                 TPointe::C);
        QCOMPARE(TSaisie::FindCarte(f.Compte, QString()), -1);
    }

    // Each row gives a date, an optional answer to the archived-month question, whether CheckDate
    // accepts the date, the PointedOp it leaves and the first message shown.
    void checkDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QVariant>("answer"); // to the archive question
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("pointed");
        QTest::addColumn<QString>("message");
        QTest::newRow("current month") << QDate(2011, 3, 31) << QVariant() << true << false << QString();
        QTest::newRow("before the opening balance") << QDate(2010, 1, 31) << QVariant() << false << false
                                                   << "Vous ne pouvez pas choisir une date antérieure à la date du solde initial.";
        QTest::newRow("next month") << QDate(2011, 4, 1) << QVariant() << false << false
                                    << "Pour entrer une donnée comptant pour le(s) mois suivant(s),\r"
                                       "utilisez une échéance de période 0. Cette donnée sera ainsi\r"
                                       "automatiquement insérée lors de la création du mois";
        QTest::newRow("archived, OK") << QDate(2010, 12, 5) << QVariant(true) << true << true
                                      << "Le mois \"Décembre 2010\" est archivé.\rL'opération sera enregistrée comme déjà pointée.";
        QTest::newRow("archived, Cancel") << QDate(2010, 12, 5) << QVariant(false) << false << false << QString();
        // January 2011 is after the archived December 2010, so it is accepted with no question and
        // PointedOp stays false.
        QTest::newRow("month after the limit") << QDate(2011, 1, 5) << QVariant() << true << false << QString();
    }
    void checkDate()
    {
        QFETCH(QDate, date);
        QFETCH(QVariant, answer);
        QFETCH(bool, accepted);
        QFETCH(bool, pointed);
        QFETCH(QString, message);
        // 31 January 2010 is before this fixture's opening date. Today is in March 2011, so April
        // 2011 already counts as next month.
        TSaisieFixture f(100, QDate(2010, 2, 1));
        f.Compte.AnneeP = 2009; // last archived month: December 2010
        f.Compte.MoisP = 12;
        f.Saisie->SetPointedOp(true); // cleared by every check
        // Only the archived rows ask a question, and the answer queued for them must be used, as
        // Pending() checks at the end.
        if (answer.isValid())
            f.Env.Prompt.Answer(answer);
        QCOMPARE(f.Saisie->CheckDate(date), accepted);
        QCOMPARE(f.Saisie->PointedOp(), pointed);
        if (!message.isEmpty())
            QCOMPARE(f.Env.Prompt.Texts().value(0), message);
        QCOMPARE(f.Env.Prompt.Pending(), 0);
    }

    // The default fixture starts at Solde and SoldeI 100 with card totals at 0. C changes Solde
    // and SoldeI, U only Solde (100 + 20 = 120), and M and D change Solde plus DebitMois or
    // DebitMoisPlus. A card credit in D lowers DebitMoisPlus to -30.
    void recordBalances_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("trans");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<double>("solde");
        QTest::addColumn<double>("soldeI");
        QTest::addColumn<double>("debitMois");
        QTest::addColumn<double>("debitMoisPlus");
        QTest::newRow("debit today") << QDate(2011, 3, 15) << "Chèque" << false << 50.0 << "C" << 50.0 << 50.0 << 0.0 << 0.0;
        QTest::newRow("credit tomorrow") << QDate(2011, 3, 16) << "Virement" << true << 20.0 << "U" << 120.0 << 100.0 << 0.0 << 0.0;
        QTest::newRow("card M") << QDate(2011, 3, 9) << "Visa" << false << 30.0 << "M" << 70.0 << 100.0 << 30.0 << 0.0;
        QTest::newRow("card D") << QDate(2011, 3, 10) << "Visa" << false << 30.0 << "D" << 70.0 << 100.0 << 0.0 << 30.0;
        QTest::newRow("card refund D") << QDate(2011, 3, 12) << "Visa" << true << 30.0 << "D" << 130.0 << 100.0 << 0.0 << -30.0;
        // A comment changes no balance even though it carries an amount.
        QTest::newRow("comment") << QDate(2011, 3, 15) << "Commentaire" << false << 40.0 << "X" << 100.0 << 100.0 << 0.0 << 0.0;
        // A negative amount typed is taken as its absolute value; the
        // credit/debit state gives the direction.
        QTest::newRow("negative typed, debit") << QDate(2011, 3, 15) << "Chèque" << false << -40.0 << "C" << 60.0 << 60.0 << 0.0 << 0.0;
        QTest::newRow("negative typed, credit") << QDate(2011, 3, 15) << "Chèque" << true << -40.0 << "C" << 140.0 << 140.0 << 0.0 << 0.0;
    }
    void recordBalances()
    {
        QFETCH(QDate, date);
        QFETCH(QString, trans);
        QFETCH(bool, credit);
        QFETCH(double, montant);
        QFETCH(QString, letter);
        QFETCH(double, solde);
        QFETCH(double, soldeI);
        QFETCH(double, debitMois);
        QFETCH(double, debitMoisPlus);
        TSaisieFixture f;
        int shown = 0;
        // Counts how often the balance display is refreshed.
        f.Saisie->OnShowSolde = [&] { ++shown; };
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(date, montant, credit, trans));
        QVERIFY(id > 1);
        QCOMPARE(f.Value(id, "Pointe").toString(), letter);
        // The stored amount is always positive; RD alone carries the direction.
        QCOMPARE(f.Value(id, "Montant").toDouble(), qAbs(montant));
        QCOMPARE(f.Value(id, "RD").toString(), credit ? QStringLiteral("+") : QStringLiteral("-"));
        // A newly recorded operation has no Banque pointage value.
        QVERIFY(f.Value(id, "Banque pointage").isNull());
        QCOMPARE(f.Compte.Solde, Eur(solde));
        QCOMPARE(f.Compte.SoldeI, Eur(soldeI));
        QCOMPARE(f.Visa().DebitMois, Eur(debitMois));
        QCOMPARE(f.Visa().DebitMoisPlus, Eur(debitMoisPlus));
        if (letter == QLatin1String("X")) {
            QVERIFY(f.Value(id, "Solde").isNull()); // running balances untouched
            QCOMPARE(shown, 0);
        } else {
            QCOMPARE(f.Value(id, "Solde").toDouble(), solde); // only operation after the opening
            QCOMPARE(shown, 1);
            // LastDate becomes the later of 15 March 2011 and the operation date, so the tomorrow
            // row moves it to 16 March.
            QCOMPARE(f.Compte.LastDate, qMax(date, QDate(2011, 3, 15)));
        }
        // None of these rows asks a duplicate, zero or archive question.
        QVERIFY(f.Env.Prompt.Requests.isEmpty());
    }

    // CheckDate with a true answer for the archived December 2010 comes before RecordOperation,
    // which then stores the operation as P with Banque pointage false.
    void archivedMonthStoredTickedBalancesByLetter()
    {
        TSaisieFixture f(100, QDate(2010, 2, 1));
        f.Compte.AnneeP = 2009;
        f.Compte.MoisP = 12;
        f.Env.Prompt.Answer(true);
        QVERIFY(f.Saisie->CheckDate(QDate(2010, 12, 5)));
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2010, 12, 5), 25));
        QCOMPARE(f.Value(id, "Pointe").toString(), QStringLiteral("P"));
        QCOMPARE(f.Value(id, "Banque pointage"), QVariant(false));
        // Solde and SoldeI both drop from 100 to 75, while SoldeR stays at 0.
        QCOMPARE(f.Compte.Solde, Eur(75.0));
        QCOMPARE(f.Compte.SoldeI, Eur(75.0)); // as for "C"
        QCOMPARE(f.Compte.SoldeR, Eur(0.0));
    }

    // A comment stays a comment in an archived month: stored "X", counted
    // nowhere, and the next running balance is taken over it.
    void archivedMonthCommentStaysComment()
    {
        TSaisieFixture f(100, QDate(2010, 2, 1));
        f.Compte.AnneeP = 2009;
        f.Compte.MoisP = 12;
        f.Env.Prompt.Answer(true);
        QVERIFY(f.Saisie->CheckDate(QDate(2010, 12, 5)));
        const int x = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2010, 12, 5), 25, false, QStringLiteral("Commentaire")));
        QCOMPARE(f.Value(x, "Pointe").toString(), QStringLiteral("X"));
        QCOMPARE(f.Compte.Solde, Eur(100.0));
        QCOMPARE(f.Compte.SoldeI, Eur(100.0));
        // CheckDate on an unarchived date clears PointedOp, so the next operation is not stored as
        // P.
        QVERIFY(f.Saisie->CheckDate(QDate(2011, 3, 12)));
        const int c = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 10));
        // 100 - 10 = 90, because the running balance skips the comment recorded before this
        // operation.
        QCOMPARE(TMoney::FromDouble(f.Value(c, "Solde").toDouble()), Eur(90.0));
        f.Store.UpdateSolde(1); // a full recompute agrees
        QCOMPARE(TMoney::FromDouble(f.Value(c, "Solde").toDouble()), Eur(90.0));
        QCOMPARE(f.Compte.Solde, Eur(90.0));
    }

    // A later day of the current month, recorded while that month is
    // archived: stored ticked, it counts as ticked (in SoldeI too).
    void archivedCurrentMonthLaterDayCountsAsTicked()
    {
        TSaisieFixture f(100, QDate(2011, 2, 1));
        // With AnneeP 2010 and MoisP 3, March 2011 is archived. So 20 March, though after today,
        // asks the archive question and is stored as P.
        f.Compte.AnneeP = 2010;
        f.Compte.MoisP = 3;
        f.Env.Prompt.Answer(true);
        QVERIFY(f.Saisie->CheckDate(QDate(2011, 3, 20)));
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 20), 40));
        QCOMPARE(f.Value(id, "Pointe").toString(), QStringLiteral("P"));
        QCOMPARE(f.Compte.Solde, Eur(60.0));
        QCOMPARE(f.Compte.SoldeI, Eur(60.0));
        // Undoing it takes back what the stored letter says.
        QVERIFY(f.Go(id));
        // UndoOperation is given the stored letter P and brings both Solde and SoldeI back to 100.
        f.Saisie->UndoOperation(TPointe::P);
        QCOMPARE(f.Compte.Solde, Eur(100.0));
        QCOMPARE(f.Compte.SoldeI, Eur(100.0));
    }

    void runningBalanceAndDates()
    {
        TSaisieFixture f;
        // a is a debit of 30 on 12 March; b, recorded after it, is a credit of 10 on 5 March.
        const int a = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 30));
        const int b = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 5), 10, true));
        // b comes first in date order: 100 + 10 = 110, and a is then recomputed to 110 - 30 = 80.
        QCOMPARE(f.Value(b, "Solde").toDouble(), 110.0);
        QCOMPARE(f.Value(a, "Solde").toDouble(), 80.0); // after b in date order
        // FirstDate stays 1 March because both dates are later, and LastDate stays 15 March
        // because both are earlier.
        QCOMPARE(f.Compte.FirstDate, QDate(2011, 3, 1));
        QCOMPARE(f.Compte.LastDate, QDate(2011, 3, 15));
        // The new operation is current.
        QCOMPARE(f.Mois()->FieldByName("IdData")->AsInteger(), b);
    }

    // The first operation is 12.5 on 12 March. Each row records a second one on the same date with
    // its own amount and transaction.
    void duplicateAndZeroQuestions_data()
    {
        QTest::addColumn<double>("second");
        QTest::addColumn<QString>("trans");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("recorded");
        const QString dup = QStringLiteral("Il semble que cette donnée existe déjà. On l'enregistre quand même ?");
        const QString zero = QStringLiteral("Le montant de l'opération est nul. On l'enregistre quand même ?");
        QTest::newRow("duplicate, No") << 12.5 << "Chèque" << QVariantList{false} << QStringList{dup} << false;
        QTest::newRow("duplicate, Yes") << 12.5 << "Chèque" << QVariantList{true} << QStringList{dup} << true;
        // 12.504 is taken as 12.50, so amounts are compared to the cent.
        QTest::newRow("same cents") << 12.504 << "Chèque" << QVariantList{false} << QStringList{dup} << false;
        // A different transaction or a different cent is not a duplicate, so nothing is asked.
        QTest::newRow("other transaction") << 12.5 << "CB" << QVariantList{} << QStringList{} << true;
        QTest::newRow("other amount") << 12.51 << "Chèque" << QVariantList{} << QStringList{} << true;
        // A zero amount asks its own question. When recorded, it still leaves Solde unchanged.
        QTest::newRow("zero, No") << 0.0 << "Chèque" << QVariantList{false} << QStringList{zero} << false;
        QTest::newRow("zero, Yes") << 0.0 << "Chèque" << QVariantList{true} << QStringList{zero} << true;
    }
    void duplicateAndZeroQuestions()
    {
        QFETCH(double, second);
        QFETCH(QString, trans);
        QFETCH(QVariantList, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, recorded);
        TSaisieFixture f;
        QVERIFY(f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 12.5)) > 0);
        // The duplicate test looks at the whole table, not the window shown.
        f.Mois()->SetFilter(QStringLiteral("Date > '13/03/2011'"));
        f.Mois()->SetFiltered(true);
        for (const QVariant& a : answers)
            f.Env.Prompt.Answer(a);
        const TMoney soldeBefore = f.Compte.Solde;
        const int n = f.Count();
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), second, false, trans));
        QCOMPARE(id > 0, recorded);
        QCOMPARE(f.Count(), recorded ? n + 1 : n);
        // Solde moves only when the operation is recorded with an amount other than zero.
        QCOMPARE(f.Compte.Solde == soldeBefore, !recorded || second == 0);
        // Texts lists every question shown, so each row shows at most the one expected question.
        QCOMPARE(f.Env.Prompt.Texts(), questions);
    }

    // A counted operation matching a standing transfer reaches the other
    // account's mailbox; a comment never does.
    void transferSent()
    {
        TSaisieFixture f;
        TListCompte list;
        list.Add(1, "Courant");
        list.Add(4, "Livret");
        f.Store.SetListCompte(&list);
        // The standing transfer matches rubric Divers and label Courses and sends to account 4,
        // named Livret in the list.
        TVirement* v = f.Compte.ListVirement().Virement(f.Compte.ListVirement().Add());
        v->RubriqueD = "Divers";
        v->LibelleD = "Courses";
        v->CompteA = 4;
        v->RubriqueA = "Epargne";
        v->LibelleA = "Versement";
        // The comment is recorded first and must not create the mailbox file.
        f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 150, false, "Commentaire"));
        QVERIFY(!QFile::exists(DirData + "VirCompte4.dat"));
        f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 150));
        // The list is a local declared after the fixture, so it is destroyed first. It is detached
        // while still alive so the store no longer points to it.
        f.Store.SetListCompte(nullptr);
        QFile mailbox(DirData + "VirCompte4.dat");
        QVERIFY(mailbox.open(QIODevice::ReadOnly));
        // One counted operation writes one line into account 4's mailbox and shows one message
        // naming the target account.
        QCOMPARE(mailbox.readAll().count('\n'), 1);
        QCOMPARE(f.Env.Prompt.Texts(), QStringList{"Virement sur compte \"Livret\" pris en compte"});
        // The sending account's VirChecked stays false.
        QVERIFY(!list.Compte(1)->VirChecked);
    }

    void commentInLocalCurrency()
    {
        TSaisieFixture f;
        f.Compte.Local = true;
        const int id = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 12), 10));
        // With Local set, Comment holds the amount in the other currency; without it, Comment
        // stays empty.
        QCOMPARE(f.Value(id, "Comment").toString(), QStringLiteral("Soit 65,60 F"));
        f.Compte.Local = false;
        const int other = f.Saisie->RecordOperation(TSaisieFixture::Line(QDate(2011, 3, 13), 10));
        QVERIFY(f.Value(other, "Comment").toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSaisieRecord)
#include "tst_SaisieRecord.moc"
