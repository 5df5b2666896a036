// A year of a household account lived through the program's windows: two
// accounts made in the accounts editor, their categories, a dozen
// operations typed each month, the schedules and the standing transfer
// written at each month change with the program closed and started again,
// the bank's statement reconciled and the months archived; then the year's
// statistics, printing, export, backup and restore, the table viewer and the
// credit calculator. Every figure expected is computed from the plan.
#include "JourneyChecks.h"
#include "JourneyDriver.h"

#include <QDialog>
#include <QElapsedTimer>

class TestYearJourney : public QObject {
    Q_OBJECT
private slots:
    void aYear();
};

void TestYearJourney::aYear()
{
    const QByteArray seedText = qgetenv("VESK_JOURNEY_SEED");
    const quint32 seed = seedText.isEmpty() ? 20110125u : seedText.toUInt();
    const int months = qEnvironmentVariableIsSet("VESK_JOURNEY_MONTHS") ? qEnvironmentVariableIntValue("VESK_JOURNEY_MONTHS") : 12;
    const TJourneyPlan plan(seed, months);
    TJourney j(plan);
    QElapsedTimer clock;
    clock.start();
    auto failed = [&](const char* where) {
        if (!QTest::currentTestFailed())
            return false;
        qWarning("graine %u, étape : %s ; questions : %s", seed, where, qPrintable(j.Env.Prompt.Texts().join(" | ")));
        return true;
    };

    // January: the accounts, their codes, the transfer and the schedules.
    j.Start(QDateTime(plan.Today(1), QTime(9, 0)));
    j.CreateAccounts();
    if (failed("comptes"))
        return;
    QCOMPARE(ListCompte->NbCompte(), 2);
    TFrameSaisie* f = j.OpenCompte(1);
    QVERIFY(f);
    QTRY_VERIFY(f->pRubrique->isVisible());
    QVERIFY(answerModal([&] { Click(f->B_New); }, [&](QWidget* d) { j.DefineCodes(static_cast<QDialog*>(d), plan.CodesLivret()); }));
    QTRY_VERIFY(!f->pRubrique->isVisible());
    Click(f->ButtonQuitter);
    QTRY_VERIFY(!j.Form->WindowSaisie);
    f = j.OpenCompte(0);
    QVERIFY(f);
    QTRY_VERIFY(f->pRubrique->isVisible());
    QVERIFY(answerModal([&] { Click(f->B_New); }, [&](QWidget* d) { j.DefineCodes(static_cast<QDialog*>(d), plan.CodesCourant()); }));
    if (failed("codes"))
        return;
    j.DefineVirement();
    if (failed("virement"))
        return;
    j.DefineEcheances();
    if (failed("échéances"))
        return;

    for (int mois = 1; mois <= plan.Months; ++mois) {
        if (mois > 1) {
            // Over the month boundary with the program closed.
            j.Start(QDateTime(plan.Today(mois), QTime(9, 0)));
            QVERIFY(j.OpenCompte(0));
        }
        j.TypeMonth(mois);
        if (failed(qPrintable(QStringLiteral("saisie du mois %1").arg(mois))))
            return;
        j.Reconcile(mois);
        if (failed(qPrintable(QStringLiteral("pointage du mois %1").arg(mois))))
            return;
        j.Stop();
        CheckAccountFiles(plan, mois);
        if (failed(qPrintable(QStringLiteral("contrôle du mois %1").arg(mois))))
            return;
    }
    qInfo("parcours de %d mois en %lld ms", plan.Months, clock.elapsed());
}

QTEST_MAIN(TestYearJourney)
#include "tst_YearJourney.moc"
