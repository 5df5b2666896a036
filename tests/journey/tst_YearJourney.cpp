// A year of a household account lived through the program's windows: two
// accounts made in the accounts editor, their categories, a dozen
// operations typed each month, the schedules and the standing transfer
// written at each month change with the program closed and started again,
// the bank's statement reconciled and the months archived; then the year's
// statistics, printing, export, backup and restore, the table viewer and the
// credit calculator. Every figure expected is computed from the plan.
#include "JourneyChecks.h"
#include "ProgramSession.h"
#include "JourneyDriver.h"

#include <QDialog>
#include <QElapsedTimer>

namespace {
QtMessageHandler PreviousHandler = nullptr;
// The offscreen platform says at every popup that it cannot raise or grab:
// noise that would hide what matters.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    PreviousHandler(type, context, text);
}
} // namespace

class TestYearJourney : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PreviousHandler = qInstallMessageHandler(QuietHandler); }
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
    QCOMPARE(ProgramSession().ListCompte()->NbCompte(), 2);
    TFrameSaisie* f = j.OpenCompte(1);
    QVERIFY(f);
    QTRY_VERIFY(f->pRubrique->isVisible());
    QVERIFY(AnswerModal([&] { Click(f->B_New); }, [&](QWidget* d) { j.DefineCodes(static_cast<QDialog*>(d), plan.CodesLivret()); }));
    QTRY_VERIFY(!f->pRubrique->isVisible());
    Click(f->ButtonQuitter);
    QTRY_VERIFY(!j.Form->WindowSaisie);
    f = j.OpenCompte(0);
    QVERIFY(f);
    QTRY_VERIFY(f->pRubrique->isVisible());
    QVERIFY(AnswerModal([&] { Click(f->B_New); }, [&](QWidget* d) { j.DefineCodes(static_cast<QDialog*>(d), plan.CodesCourant()); }));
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
        const int asked = j.Env.Prompt.Requests.size();
        if (mois == TJourney::ImportedMonth()) {
            j.ImportMonth(mois);
            if (failed(qPrintable(QStringLiteral("importation du mois %1").arg(mois))))
                return;
        }
        j.TypeMonth(mois);
        if (failed(qPrintable(QStringLiteral("saisie du mois %1").arg(mois))))
            return;
        j.Reconcile(mois);
        if (failed(qPrintable(QStringLiteral("pointage du mois %1").arg(mois))))
            return;
        QCOMPARE(j.Env.Prompt.Texts().mid(asked), plan.Asked(mois));
        j.Stop();
        CheckAccountFiles(plan, mois);
        if (failed(qPrintable(QStringLiteral("contrôle du mois %1").arg(mois))))
            return;
    }

    // The year's end: the program started again on the last day it is used.
    j.Start(QDateTime(plan.Today(plan.Months), QTime(18, 0)));
    j.CheckLivret();
    if (failed("livret"))
        return;
    QVERIFY(j.OpenCompte(0));
    j.Statistics();
    if (failed("statistiques"))
        return;
    const QString liste = j.Env.Root() + QStringLiteral("liste.pdf");
    j.PrintMonthList(liste);
    if (failed("impression"))
        return;
    CheckMonthList(plan, pdfPages(liste));
    if (failed("liste imprimée"))
        return;
    const QString rib = j.Env.Root() + QStringLiteral("rib.pdf");
    j.PrintRib(rib);
    if (failed("rib"))
        return;
    const QStringList ribPages = pdfPages(rib);
    QCOMPARE(ribPages.size(), 1);
    QVERIFY(ribPages.first().contains(QStringLiteral("RELEVÉ D'IDENTITÉ BANCAIRE")));
    QVERIFY(ribPages.first().contains(plan.NumCompte()));
    QVERIFY(ribPages.first().contains(QStringLiteral("FR76 0001 2345 678")));
    j.ExportAll(plan.Months);
    if (failed("export"))
        return;
    j.TableViewer(1 + int(plan.Counted().size()));
    if (failed("lecture directe"))
        return;
    j.Credit();
    if (failed("crédit"))
        return;
    j.BackupRestore(j.Env.Root() + QStringLiteral("courant.bck"));
    if (failed("sauvegarde"))
        return;
    j.Stop();
    CheckAccountFiles(plan, plan.Months);
    if (failed("contrôle final"))
        return;
    qInfo("parcours de %d mois en %lld ms", plan.Months, clock.elapsed());
}

QTEST_MAIN(TestYearJourney)
#include "tst_YearJourney.moc"
