// Checking, recording, carrying out, correcting and deleting scheduled
// operations, without a window. Clock at 2011-03-15 10:00.
#include "SaisieFixture.h"

#include "unEcheancier.h"
#include "unDefinitionListCompte.h"

namespace {
// Loads account 1's schedules into the store before building the scheduler. If the load fails,
// qFatal stops the whole run.
struct TEcheancierFixture : TSaisieFixture {
    TListNomCompte Names;
    std::unique_ptr<TEcheancier> Ech;
    TEcheancierFixture()
    {
        if (!Store.LoadDataEcheance(1))
            qFatal("schedules not loaded");
        // Names is declared before Ech, so it already exists when its reference is handed to the
        // scheduler.
        Ech = std::make_unique<TEcheancier>(Store, Compte, Names);
    }
    TMyClientDataSet* Echeance() const { return Store.Ta_Echeance; }
    // Builds a schedule line: a monthly-or-other debit of 50 by cheque unless told otherwise.
    // IsTransComment is true only for the "Commentaire" transaction.
    static TEcheanceLine Line(const QDate& d, int periode, double montant = 50, bool credit = false,
                              const QString& trans = QStringLiteral("Chèque"))
    {
        TEcheanceLine l;
        l.Date = d;
        l.Periode = periode;
        l.Rubrique = QStringLiteral("Logement");
        l.Libelle = QStringLiteral("Loyer");
        l.Trans = trans;
        l.Montant = TMoney::FromDouble(montant);
        l.Credit = credit;
        l.IsTransComment = trans == QLatin1String("Commentaire");
        return l;
    }
};
// The exact prompt texts the checks compare against. "\r" separates their two sentences.
const QString KUniqueMonth = QStringLiteral("Une échéance unique ne peut être utilisée pour le mois en cours.\r"
                                            "Pour entrer cette opération, utilisez la page de saisie normale");
const QString KUniqueBefore = QStringLiteral("Une échéance unique ne peut être utilisée pour une date antérieure au "
                                             "premier du mois prochain.\rPour entrer cette opération, utilisez la page "
                                             "de saisie normale");
const QString KRealise = QStringLiteral("Cette échéance commence avec ce mois, on la réalise ?");
} // namespace

class TestEcheancier : public QObject {
    Q_OBJECT
private slots:
    void checkEcheance_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("periode");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("thisMonth");
        QTest::addColumn<QString>("message");
        // A one-off dated in the current month is refused with KUniqueMonth.
        QTest::newRow("once, this month") << QDate(2011, 3, 20) << 0 << false << false << KUniqueMonth;
        QTest::newRow("once, later month") << QDate(2011, 5, 2) << 0 << true << false << QString();
        // A one-off dated before the current month is refused with the other text, KUniqueBefore.
        QTest::newRow("once, earlier month") << QDate(2011, 2, 2) << 0 << false << false << KUniqueBefore;
        // A periodic schedule starting this month is accepted and reports that it starts now
        // through the bool argument.
        QTest::newRow("quarterly, this month") << QDate(2011, 3, 2) << 3 << true << true << QString();
        // A periodic schedule starting in an earlier month is accepted without any message.
        QTest::newRow("monthly, earlier month") << QDate(2011, 1, 31) << 1 << true << false << QString();
        QTest::newRow("monthly on the 31st, next month") << QDate(2011, 5, 31) << 1 << true << false << QString();
        // 13 and −1 fall outside the 0 to 12 range allowed for the period.
        QTest::newRow("period 13") << QDate(2011, 5, 2) << 13 << false << false
                                   << QStringLiteral("La périodicité doit être comprise entre 0 et 12 mois.");
        QTest::newRow("negative period") << QDate(2011, 5, 2) << -1 << false << false
                                         << QStringLiteral("La périodicité doit être comprise entre 0 et 12 mois.");
        // A null QDate and an invalid one get the same message.
        QTest::newRow("no date") << QDate() << 1 << false << false
                                 << QStringLiteral("La date de l'échéance n'est pas valide.");
        // 31 April does not exist: a date field can never give it.
        QTest::newRow("31 April") << QDate(2011, 4, 31) << 1 << false << false
                                  << QStringLiteral("La date de l'échéance n'est pas valide.");
    }
    void checkEcheance()
    {
        QFETCH(QDate, date);
        QFETCH(int, periode);
        QFETCH(bool, accepted);
        QFETCH(bool, thisMonth);
        QFETCH(QString, message);
        TEcheancierFixture f;
        // starts is primed to the opposite of the expected value. This proves CheckEcheance writes
        // it in both directions.
        bool starts = !thisMonth;
        QCOMPARE(f.Ech->CheckEcheance(TEcheancierFixture::Line(date, periode), starts), accepted);
        QCOMPARE(starts, thisMonth);
        // An empty LastText on an accepted line shows that no message was shown.
        QCOMPARE(f.Env.Prompt.LastText(), message);
        // A refused line writes nothing, even when recorded.
        if (!accepted) {
            f.Env.Prompt.Reset();
            // RecordEcheance applies the same checks and writes no row when they fail.
            QVERIFY(!f.Ech->RecordEcheance(TEcheancierFixture::Line(date, periode)));
            QCOMPARE(f.Echeance()->RecordCount(), 0);
        }
    }

    void recordedFields()
    {
        TEcheancierFixture f;
        // A one-off credit dated in June: Nombre is stored as 1 and RD as "+".
        QVERIFY(f.Ech->RecordEcheance(TEcheancierFixture::Line(QDate(2011, 6, 10), 0, 12.34, true)));
        // A two-monthly debit: Nombre 0 (no limit) and RD "-".
        QVERIFY(f.Ech->RecordEcheance(TEcheancierFixture::Line(QDate(2011, 4, 5), 2, 99.99)));
        QCOMPARE(f.Echeance()->RecordCount(), 2);
        f.Echeance()->Locate(QStringLiteral("Date"), QDate(2011, 6, 10));
        QCOMPARE(f.Echeance()->FieldByName(QStringLiteral("Nombre"))->AsInteger(), 1);
        QCOMPARE(f.Echeance()->FieldByName(QStringLiteral("RD"))->AsString(), QStringLiteral("+"));
        QCOMPARE(f.Echeance()->FieldByName(QStringLiteral("Montant"))->AsMoney(), Eur(12.34));
        QCOMPARE(f.Echeance()->FieldByName(QStringLiteral("IdCompte"))->AsInteger(), 1);
        f.Echeance()->Locate(QStringLiteral("Date"), QDate(2011, 4, 5));
        QCOMPARE(f.Echeance()->FieldByName(QStringLiteral("Nombre"))->AsInteger(), 0);
        QCOMPARE(f.Echeance()->FieldByName(QStringLiteral("Periode"))->AsInteger(), 2);
        QCOMPARE(f.Echeance()->FieldByName(QStringLiteral("RD"))->AsString(), QStringLiteral("-"));
        // Neither schedule starts in March, so no operation is carried out.
        QCOMPARE(f.Count(), 1); // nothing carried out: only the opening balance
    }

    void zeroAmountAndDuplicate_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<int>("count");
        // A first schedule of 50 on 5 May, monthly; then the same again, or 0.
        QTest::newRow("zero, No") << 0.0 << QVariantList{false} << 1;
        QTest::newRow("zero, Yes") << 0.0 << QVariantList{true} << 2;
        QTest::newRow("duplicate, No") << 50.0 << QVariantList{false} << 1;
        QTest::newRow("duplicate, Yes") << 50.0 << QVariantList{true} << 2;
    }
    void zeroAmountAndDuplicate()
    {
        QFETCH(double, first);
        QFETCH(QVariantList, answers);
        QFETCH(int, count);
        TEcheancierFixture f;
        QVERIFY(f.Ech->RecordEcheance(TEcheancierFixture::Line(QDate(2011, 5, 5), 1, 50)));
        for (const QVariant& a : answers)
            f.Env.Prompt.Answer(a);
        // The result is not checked: only the row count and the consumed answers matter here.
        f.Ech->RecordEcheance(TEcheancierFixture::Line(QDate(2011, 5, 5), 1, first));
        QCOMPARE(f.Echeance()->RecordCount(), count);
        // Pending 0 shows exactly one question was asked in each case.
        QCOMPARE(f.Env.Prompt.Pending(), 0);
    }

    void realisedThisMonth_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QString>("trans");
        QTest::addColumn<bool>("realise");
        QTest::addColumn<QString>("letter"); // empty: nothing carried out
        QTest::addColumn<double>("solde");
        QTest::addColumn<double>("soldeI");
        QTest::addColumn<double>("debitMoisPlus");
        // Start 100 / 100, Visa DebitMoisPlus 0; amounts of 40.
        QTest::newRow("No: schedule only") << QDate(2011, 3, 2) << false << "Chèque" << false << "" << 100.0 << 100.0 << 0.0;
        // On 2 March the 40 is counted in both balances: 100 − 40 = 60. The letter is C.
        QTest::newRow("debit counted") << QDate(2011, 3, 2) << false << "Chèque" << true << "C" << 60.0 << 60.0 << 0.0;
        // Dated 20 March, after the 15 March clock, the operation gets U. It moves Solde to 60 but
        // not SoldeI.
        QTest::newRow("later this month") << QDate(2011, 3, 20) << false << "Chèque" << true << "U" << 60.0 << 100.0 << 0.0;
        QTest::newRow("credit on deferred card") << QDate(2011, 3, 12) << true << "Visa" << true << "C" << 140.0 << 140.0 << 0.0;
        // A debit by Visa gets D: Solde 60, SoldeI 100, and the 40 goes to the card's
        // DebitMoisPlus.
        QTest::newRow("debit on deferred card after switch") << QDate(2011, 3, 12) << false << "Visa" << true << "D" << 60.0 << 100.0 << 40.0;
        // A comment is written with X and changes no balance.
        QTest::newRow("comment") << QDate(2011, 3, 2) << false << "Commentaire" << true << "X" << 100.0 << 100.0 << 0.0;
    }
    void realisedThisMonth()
    {
        QFETCH(QDate, date);
        QFETCH(bool, credit);
        QFETCH(QString, trans);
        QFETCH(bool, realise);
        QFETCH(QString, letter);
        QFETCH(double, solde);
        QFETCH(double, soldeI);
        QFETCH(double, debitMoisPlus);
        TEcheancierFixture f;
        // The answer is queued before recording, because a monthly schedule dated this month
        // always raises the KRealise question.
        f.Env.Prompt.Answer(realise);
        QVERIFY(f.Ech->RecordEcheance(TEcheancierFixture::Line(date, 1, 40, credit, trans)));
        QCOMPARE(f.Env.Prompt.LastText(), KRealise);
        QCOMPARE(f.Echeance()->RecordCount(), 1);
        // When the schedule is carried out, one operation is added to the opening record.
        QCOMPARE(f.Count(), letter.isEmpty() ? 1 : 2);
        if (!letter.isEmpty()) {
            QVERIFY(f.Mois()->Locate(QStringLiteral("Date"), date));
            QCOMPARE(f.Mois()->FieldByName(QStringLiteral("Pointe"))->AsString(), letter);
            QCOMPARE(f.Mois()->FieldByName(QStringLiteral("Transaction"))->AsString(), trans);
        }
        QCOMPARE(f.Compte.Solde, Eur(solde));
        QCOMPARE(f.Compte.SoldeI, Eur(soldeI));
        QCOMPARE(f.Visa().DebitMoisPlus, Eur(debitMoisPlus));
    }

    void monthlyOn31stSeenNextMonthAndCarriedOut()
    {
        TEcheancierFixture f;
        // No to carrying it out now, since 31 March is in the current month.
        f.Env.Prompt.Answer(false);
        QVERIFY(f.Ech->RecordEcheance(TEcheancierFixture::Line(QDate(2011, 3, 31), 1, 25)));
        // Next month has 30 days: the forecast puts it on the 30th.
        int mois = 0;
        TMoney credit, debit;
        // The forecast fills Ta_Compil and reports the month, 4, along with the credit and debit
        // totals for that month.
        f.Store.ComputeNextEcheance(mois, credit, debit);
        QCOMPARE(mois, 4);
        QCOMPARE(f.Store.Ta_Compil->RecordCount(), 1);
        f.Store.Ta_Compil->First();
        QCOMPARE(f.Store.Ta_Compil->FieldByName(QStringLiteral("Date"))->AsDate(), QDate(2011, 4, 30));
        QCOMPARE(debit, Eur(25));
        QCOMPARE(credit, TMoney());
        // And when April comes, it is written on the 30th.
        f.Env.SetNow(QDateTime(QDate(2011, 4, 2), QTime(9, 0)));
        QVERIFY(f.Store.MiseAJourEcheance(&f.Compte, 2011, 4));
        QVERIFY(f.Mois()->Locate(QStringLiteral("Date"), QDate(2011, 4, 30)));
        QCOMPARE(f.Mois()->FieldByName(QStringLiteral("Pointe"))->AsString(), QStringLiteral("U"));
    }

    void correctAndDelete()
    {
        TEcheancierFixture f;
        QVERIFY(f.Ech->RecordEcheance(TEcheancierFixture::Line(QDate(2011, 5, 7), 2, 33.33, true)));
        // Delete answered No keeps it; the question names category and label.
        f.Env.Prompt.Answer(false);
        // The confirmation is answered No, so DeleteEcheance returns false and the row stays.
        QVERIFY(!f.Ech->DeleteEcheance(true));
        QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Suppression de l'échéance : Logement - Loyer ?"));
        QCOMPARE(f.Echeance()->RecordCount(), 1);
        // The correction loads it exactly and deletes it without a question.
        f.Env.Prompt.Reset();
        TEcheanceLine line;
        // CorrectEcheance fills line from the current schedule row and removes that row, asking
        // nothing.
        QVERIFY(f.Ech->CorrectEcheance(line));
        QVERIFY(f.Env.Prompt.Requests.isEmpty());
        QCOMPARE(line.Date, QDate(2011, 5, 7));
        QCOMPARE(line.Periode, 2);
        QCOMPARE(line.Montant, Eur(33.33));
        QVERIFY(line.Credit);
        QCOMPARE(line.Libelle, QStringLiteral("Loyer"));
        QVERIFY(!f.Ech->HasEcheance());
        // With no schedule left, the delete returns false without raising any question.
        QVERIFY(!f.Ech->DeleteEcheance(true)); // nothing left, nothing asked
        QVERIFY(f.Env.Prompt.Requests.isEmpty());
    }

    void changeNombre_data()
    {
        QTest::addColumn<int>("periode");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("message");
        QTest::newRow("five") << 1 << QVariant(QStringLiteral("5")) << 5 << QString();
        // Spaces around the typed value are accepted, and 0 means no limit.
        QTest::newRow("zero: no limit") << 1 << QVariant(QStringLiteral(" 0 ")) << 0 << QString();
        // A negative or non-numeric entry gets "Valeur incorrecte" and leaves Nombre at 0.
        QTest::newRow("negative") << 1 << QVariant(QStringLiteral("-2")) << 0 << QStringLiteral("Valeur incorrecte");
        QTest::newRow("not a number") << 1 << QVariant(QStringLiteral("trois")) << 0 << QStringLiteral("Valeur incorrecte");
        // An invalid QVariant stands for a cancelled input: Nombre stays as it was.
        QTest::newRow("cancelled") << 1 << QVariant() << 0 << QString();
        // A one-off keeps the Nombre of 1 it was recorded with, and only the refusal message is
        // shown.
        QTest::newRow("period 0") << 0 << QVariant() << 1
                                  << QStringLiteral("On ne peut pas modifier le nombre d'échéance d'une échéance de période 0 "
                                                    "vue qu'elle ne sera réalisée qu'une seule fois");
    }
    void changeNombre()
    {
        QFETCH(int, periode);
        QFETCH(QVariant, typed);
        QFETCH(int, nombre);
        QFETCH(QString, message);
        TEcheancierFixture f;
        QVERIFY(f.Ech->RecordEcheance(TEcheancierFixture::Line(QDate(2011, 5, 7), periode)));
        // No input is queued for period 0. Pending 0 then shows that no answer was consumed.
        if (periode != 0)
            f.Env.Prompt.Answer(typed);
        f.Ech->ChangeNombre();
        QCOMPARE(f.Echeance()->FieldByName(QStringLiteral("Nombre"))->AsInteger(), nombre);
        if (!message.isEmpty())
            QCOMPARE(f.Env.Prompt.LastText(), message);
        QCOMPARE(f.Env.Prompt.Pending(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEcheancier)
#include "tst_Echeancier.moc"
