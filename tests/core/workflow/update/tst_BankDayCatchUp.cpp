// Ten years of monthly, quarterly and yearly schedules on the 1st, 15th,
// 29th, 30th and 31st with each bank-day rule, the program opened at random
// (seeded) moments after random absences, some catch-ups killed midway: at
// the end every occurrence is in the table exactly once, on its bank day.
#include "VeskTest.h"
#include "StoreFixture.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "unJoursFeries.h"
#include "unRoutine.h"
#include "unUpdateCompte.h"
#include "dmDataBase.h"

#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Host passed to UpdateCompte whose AutoBackup does nothing, so each catch-up runs with no backup
// step.
class TNoBackup : public TUpdateCompteHost {
public:
    void AutoBackup(TCompte*) override {}
};

// One schedule, with what Expected needs to recompute its occurrences: a label, the first date,
// the months between occurrences, a count (0 means no limit, as Expected treats it) and the
// bank-day rule.
struct TPlan {
    QString Libelle;
    QDate First;
    int Periode = 1;
    int Nombre = 0;
    TDecalage Decalage = TDecalage::Aucun;
};

// Each occurrence's expected day, month by month from the first one.
QStringList Expected(const TPlan& p, int lastYear, int lastMonth)
{
    QStringList out;
    int made = 0;
    // Walks the months from the first one through lastMonth of lastYear inclusive; each step moves
    // to the next month through MoisSuivant, whose result is added to the year.
    for (int y = p.First.year(), m = p.First.month(); EcartMois(lastMonth, lastYear, m, y) >= 0; y += MoisSuivant(m)) {
        // Only months a whole number of periods after the first month count, so a quarterly plan
        // from March takes March, June, September and December.
        if (EcartMois(m, y, p.First.month(), p.First.year()) % p.Periode != 0)
            continue;
        // A counted plan stops once Nombre occurrences are made.
        if (p.Nombre > 0 && made == p.Nombre)
            break;
        ++made;
        // The day of the first date is rebuilt in each month and then moved by the plan's rule;
        // the test below expects 31 January to give 28 February.
        const QDate day = DecaleDate(EncodeDateSafe(y, m, p.First.day()), p.Decalage, false);
        // Uses the same label|ISO-date form as Written, so the two lists compare directly.
        out << p.Libelle + QLatin1Char('|') + day.toString(Qt::ISODate);
    }
    return out;
}
} // namespace

class TestBankDayCatchUp : public QObject, protected TStoreFixture {
    Q_OBJECT
private:
    TCompte* Compte() const { return FList->Compte(0); }
    QList<TPlan> FPlans;

    void Prepare()
    {
        // Account 0 starts in January 2015 with a balance of 5000 and 48 schedules, each a debit
        // of 10. Forty-five come from three periods times five days times three rules, starting in
        // March 2015. Three counted ones run every two months from 28 February 2015, seven times
        // each, so their last falls in February 2016.
        TCompte* c = Compte();
        c->Annee = 2015;
        c->Mois = 1;
        c->Solde = c->SoldeI = Eur(5000);
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(FStore->LoadDataCompte(c, false));
        TMyClientDataSet* e = FStore->Ta_Echeance;
        const TDecalage rules[] = {TDecalage::Aucun, TDecalage::Precedent, TDecalage::Suivant};
        for (int periode : {1, 3, 12})
            for (int day : {1, 15, 29, 30, 31})
                for (TDecalage rule : rules)
                    FPlans << TPlan{QStringLiteral("P%1 J%2 R%3").arg(periode).arg(day).arg(int(rule)),
                                    QDate(2015, 3, day), periode, 0, rule};
        // Counted schedules stop after their count, also across stops.
        for (TDecalage rule : rules)
            FPlans << TPlan{QStringLiteral("N7 R%1").arg(int(rule)), QDate(2015, 2, 28), 2, 7, rule};
        // Each plan becomes one schedule record of account 1 with the same date, period, count and
        // rule.
        for (const TPlan& p : std::as_const(FPlans)) {
            e->Append();
            e->FieldByName("IdCompte")->SetAsInteger(1);
            e->FieldByName("Date")->SetAsDate(p.First);
            e->FieldByName("Periode")->SetAsInteger(p.Periode);
            e->FieldByName("Nombre")->SetAsInteger(p.Nombre);
            e->FieldByName("Decalage")->SetAsInteger(int(p.Decalage));
            e->FieldByName("Rubrique")->SetAsString("Logement");
            e->FieldByName(QStringLiteral("Libellé"))->SetAsString(p.Libelle);
            e->FieldByName("Transaction")->SetAsString(QStringLiteral("Prélèvement"));
            e->FieldByName("Montant")->SetAsFloat(10);
            e->FieldByName("RD")->SetAsString("-");
            e->Post();
        }
        FStore->SaveDataCompte(c, true);
    }

    // The operations of the account as a new start reads them.
    QStringList Written()
    {
        Restart();
        QStringList out;
        if (!FStore->LoadDataEcheance(1) || !FStore->LoadDataCompte(Compte(), false))
            return {QStringLiteral("<unreadable>")};
        TMyClientDataSet* m = FStore->Ta_Mois;
        // Every operation except the one with IdData 1 is listed in the label|date form that
        // Expected produces.
        for (m->First(); !m->Eof(); m->Next())
            if (m->FieldByName("IdData")->AsInteger() != 1)
                out << m->FieldByName(QStringLiteral("Libellé"))->AsString() + QLatin1Char('|')
                           + m->FieldByName("Date")->AsDate().toString(Qt::ISODate);
        const TTableBalances b = FStore->TableBalances(Compte());
        // If the account's balances differ from those TableBalances reports, a marker is added, so
        // the list comparison fails too.
        if (b.Solde != Compte()->Solde || b.SoldeI != Compte()->SoldeI)
            out << QStringLiteral("<balances differ>");
        FStore->SaveDataCompte(Compte(), true);
        return out;
    }

private slots:
    void init()
    {
        SetUpStore();
        // Every test starts with the clock at 20 January 2015, the date the account is brought up
        // to.
        FEnv->SetNow(QDateTime(QDate(2015, 1, 20), QTime(10, 0)));
        FPlans.clear();
    }
    void cleanup() { TearDownStore(); }

    void expectedDaysAreBankDays()
    {
        // A few occurrences of the plan, written out: 1 May 2021 was a Saturday.
        const TPlan next{"x", QDate(2021, 5, 1), 12, 1, TDecalage::Suivant};
        QCOMPARE(Expected(next, 2021, 5), QStringList{"x|2021-05-03"});
        const TPlan prev{"x", QDate(2021, 5, 1), 12, 1, TDecalage::Precedent};
        QCOMPARE(Expected(prev, 2021, 5), QStringList{"x|2021-04-30"});
        const TPlan none{"x", QDate(2021, 1, 31), 1, 2, TDecalage::Aucun};
        QCOMPARE(Expected(none, 2021, 3), (QStringList{"x|2021-01-31", "x|2021-02-28"}));
    }

    void tenYearsOfStops_data()
    {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds make the runs repeatable; setting VESK_SEED replays any other seed.
        for (quint32 seed : {20150120u, 7u, 424242u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void tenYearsOfStops()
    {
        Prepare();
        QFETCH(quint32, seed);
        if (qEnvironmentVariableIsSet("VESK_SEED"))
            seed = quint32(qEnvironmentVariableIntValue("VESK_SEED"));
        QRandomGenerator rng(seed);
        QDate now(2015, 1, 20);
        const QDate end(2025, 1, 1);
        // Upper bound, in microseconds, for the random kill delay. It starts at 2 ms and is raised
        // to the longest clean catch-up measured so far.
        qint64 runUs = 2000;
        int openings = 0, killed = 0;
        while (now < end) {
            // Away for 0 to 7 months, back on a random day.
            const QDate month = QDate(now.year(), now.month(), 1).addMonths(int(rng.bounded(8)));
            // Days 1 to 28 exist in every month; the last opening is clamped to 1 January 2025.
            now = std::min(QDate(month.year(), month.month(), 1 + int(rng.bounded(28))), end);
            FEnv->SetNow(QDateTime(now, QTime(9, 0)));
            ++openings;
            // About one opening in three first runs a catch-up in a forked child and kills it.
            if (rng.bounded(3) == 0) {
                // A start whose catch-up is killed at a random moment.
                const qint64 delayUs = qint64(rng.bounded(quint32(runUs + 1)));
                const pid_t child = fork();
                QVERIFY(child >= 0);
                if (child == 0) {
                    Restart();
                    TNoBackup host;
                    UpdateCompte(*FStore, 0, now.year(), now.month(), &host);
                    // _exit leaves the child without running exit handlers or flushing inherited
                    // stdio buffers.
                    _exit(0);
                }
                usleep(useconds_t(delayUs));
                // If the child finished before the kill, waitpid reports a normal exit, and the
                // run is not counted as killed.
                kill(child, SIGKILL);
                int status = 0;
                waitpid(child, &status, 0);
                killed += WIFSIGNALED(status) ? 1 : 0;
            }
            // After any stop, a full catch-up for the same month must succeed, and this leaves the
            // store ready for the next opening.
            Restart();
            TNoBackup host;
            QElapsedTimer timer;
            timer.start();
            QVERIFY2(UpdateCompte(*FStore, 0, now.year(), now.month(), &host),
                     qPrintable(QStringLiteral("seed %1, %2").arg(seed).arg(now.toString(Qt::ISODate))));
            runUs = std::max<qint64>(runUs, timer.nsecsElapsed() / 1000);
        }
        QStringList expected;
        for (const TPlan& p : std::as_const(FPlans))
            expected << Expected(p, end.year(), end.month());
        expected.sort();
        QStringList written = Written();
        written.sort();
        // The sorted lists are compared, so a doubled or missing occurrence fails. The message
        // counts each string in both lists to name up to eight missing and eight extra entries.
        if (written != expected) {
            QStringList missing, extra;
            for (const QString& s : expected)
                if (written.count(s) < expected.count(s))
                    missing << s;
            for (const QString& s : written)
                if (written.count(s) > expected.count(s))
                    extra << s;
            missing.removeDuplicates();
            extra.removeDuplicates();
            QFAIL(qPrintable(QStringLiteral("seed %1: missing %2, extra %3")
                                 .arg(seed)
                                 .arg(missing.mid(0, 8).join(", "), extra.mid(0, 8).join(", "))));
        }
        // Guards against a run that produced almost nothing, which would make the equality check
        // meaningless.
        QVERIFY(expected.size() > 2500);
        qInfo("seed %u: %d openings, %d catch-ups killed, %lld operations", seed, openings, killed,
              qint64(expected.size()));
    }
};

QTEST_GUILESS_MAIN(TestBankDayCatchUp)
#include "tst_BankDayCatchUp.moc"
