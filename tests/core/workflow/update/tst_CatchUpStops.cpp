// A catch-up (card settlement, three months of schedules, transfers waiting
// in the mailbox, the saves that end it) stopped at random moments by
// killing the process that runs it: the next start must end with exactly
// the operations of one uninterrupted run, none lost or doubled, and with
// balances equal to what the table holds, and every transfer a schedule
// sends to the other account sent once. The clock stands at 15 March 2011.
#include "VeskTest.h"
#include "StoreFixture.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "unUpdateCompte.h"
#include "dmDataBase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>
#include <memory>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Host for UpdateCompte whose AutoBackup does nothing.
class TNoBackup : public TUpdateCompteHost {
public:
    void AutoBackup(TCompte*) override {}
};

using TFiles = QMap<QString, QByteArray>;

// Reads every file in DirData into memory, keyed by name; a file that cannot be opened is left
// out.
TFiles Snapshot()
{
    TFiles files;
    for (const QString& name : QDir(DirData).entryList(QDir::Files)) {
        QFile f(DirData + name);
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

// Deletes every file in DirData and writes the snapshot back, so each trial starts from the same
// bytes, even if a stopped run created new files.
void Restore(const TFiles& files)
{
    for (const QString& name : QDir(DirData).entryList(QDir::Files))
        QFile::remove(DirData + name);
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile f(DirData + it.key());
        if (f.open(QIODevice::WriteOnly))
            f.write(it.value());
    }
}

// What a new start sees after a catch-up. A default value (empty lists, Mois 0) marks a failed run
// and fails every comparison with the reference.
struct TOutcome {
    QStringList Operations; // sorted
    TMoney Solde, SoldeI, DebitMois, DebitMoisPlus;
    int Mois = 0;
    TTableBalances Table;
    QStringList Sent; // lines waiting for the other account, sorted
};
} // namespace

class TestCatchUpStops : public QObject, protected TStoreFixture {
    Q_OBJECT
private:
    TCompte* Compte() const { return FList->Compte(0); }
    TMyClientDataSet* Mois() const { return FStore->Ta_Mois; }

    // Appends one operation and keeps the in-memory balances in step. Solde always moves, and
    // SoldeI moves only for Pointe C. M or D move the card's DebitMois or DebitMoisPlus in the
    // opposite sense, so a debit of 10 raises DebitMois by 10. U touches Solde only.
    void AddOp(const QDate& date, const QString& pointe, double montant, const QString& rd, const QString& trans)
    {
        Mois()->Append();
        Mois()->FieldByName("IdCompte")->SetAsInteger(1);
        Mois()->FieldByName("Date")->SetAsDate(date);
        Mois()->FieldByName("Pointe")->SetAsString(pointe);
        Mois()->FieldByName("Montant")->SetAsFloat(montant);
        Mois()->FieldByName("RD")->SetAsString(rd);
        Mois()->FieldByName("Rubrique")->SetAsString("Courses");
        // The label numbers operations by record count, so they are told apart in the outcome.
        Mois()->FieldByName(QStringLiteral("Libellé"))->SetAsString(QStringLiteral("Opération %1").arg(Mois()->RecordCount()));
        Mois()->FieldByName("Transaction")->SetAsString(trans);
        Mois()->Post();
        const TMoney s = Eur(rd == "+" ? montant : -montant);
        Compte()->Solde += s;
        if (pointe == "C")
            Compte()->SoldeI += s;
        else if (pointe == "M")
            Compte()->Carte[0]->DebitMois -= s;
        else if (pointe == "D")
            Compte()->Carte[0]->DebitMoisPlus -= s;
    }

    // Appends one debit schedule of account 1 under Logement, with the given period and count.
    void AddSchedule(const QDate& date, int periode, int nombre, double montant, const QString& libelle)
    {
        TMyClientDataSet* e = FStore->Ta_Echeance;
        e->Append();
        e->FieldByName("IdCompte")->SetAsInteger(1);
        e->FieldByName("Date")->SetAsDate(date);
        e->FieldByName("Periode")->SetAsInteger(periode);
        e->FieldByName("Nombre")->SetAsInteger(nombre);
        e->FieldByName("Rubrique")->SetAsString("Logement");
        e->FieldByName(QStringLiteral("Libellé"))->SetAsString(libelle);
        e->FieldByName("Transaction")->SetAsString(QStringLiteral("Prélèvement"));
        e->FieldByName("Montant")->SetAsFloat(montant);
        e->FieldByName("RD")->SetAsString("-");
        e->Post();
    }

    // An account last brought up to date in October 2010: 3,000 operations,
    // a deferred card with spending in both periods, schedules of every kind
    // and three transfers waiting.
    void Prepare()
    {
        TCompte* c = Compte();
        c->Annee = 2010;
        c->Mois = 10;
        c->Solde = c->SoldeI = Eur(1000);
        // A deferred-debit card with its switch and settlement days, and the periods they fall in
        // as of October 2010.
        TCarte* visa = c->Carte[size_t(c->AddCarte())].get();
        visa->Nom = "Visa";
        visa->DebitDiff = true;
        visa->Bascule = 10;
        visa->Liquidation = 31;
        visa->LiqMois = QDate(2010, 10, 31);
        visa->LiqMoisPlus = QDate(2010, 11, 30);
        visa->BasMois = QDate(2010, 10, 10);
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(FStore->LoadDataCompte(c, false));
        // Controls stay off during the bulk insert of 3000 operations and are switched back on
        // before the balance update.
        Mois()->DisableControls();
        for (int i = 0; i < 3000; ++i) {
            // Dates cycle through 1 to 27 October 2010.
            const QDate d = QDate(2010, 10, 1).addDays(i % 27);
            // One operation in ten goes on M and one in ten on D, and the rest are C. Every sixth,
            // from i = 0, is a credit.
            const QString p = i % 10 == 3 ? "M" : i % 10 == 7 ? "D" : "C";
            AddOp(d, p, 1 + (i % 97) * 0.37, i % 6 ? "-" : "+", p == "C" ? "Chèque" : "Visa");
        }
        // Two operations with later dates and Pointe U; the second is dated after the 15 March
        // 2011 clock.
        AddOp(QDate(2010, 12, 24), "U", 80, "-", "Chèque");
        AddOp(QDate(2011, 3, 20), "U", 15, "+", "Chèque");
        Mois()->EnableControls();
        FStore->UpdateSolde(1);
        // The schedules are monthly rent from November 2010 with no end, and a single insurance
        // date with period 0. There are also three monthly credit payments from December and a
        // monthly Livret payment that the transfer below matches.
        AddSchedule(QDate(2010, 11, 5), 1, 0, 650, "Loyer");
        AddSchedule(QDate(2011, 1, 20), 0, 0, 99.99, "Assurance");
        AddSchedule(QDate(2010, 12, 8), 1, 3, 45.5, "Crédit");
        AddSchedule(QDate(2010, 11, 2), 1, 0, 100, "Livret");
        // A transfer rule that matches the debit heading Logement and label Livret and sends the
        // payment to account 2; the reference expects five such payments, November to March.
        TVirement* v = c->ListVirement().Virement(c->ListVirement().Add());
        v->RubriqueD = "Logement";
        v->LibelleD = "Livret";
        v->CompteA = 2;
        v->RubriqueA = "Epargne";
        v->LibelleA = QStringLiteral("Versement reçu");
        c->ListVirement().SaveToFile();
        FStore->SaveDataCompte(c, true);
        // Three transfers waiting for account 1, with fields split by byte 0x11, dates as
        // dd/MM/yyyy and a decimal comma.
        QFile f(DirData + "VirCompte1.dat");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Famille\x11" "Cadeau\x11" "01/03/2011\x11" "25\r\n"
                "Famille\x11" "Remboursement\x11" "02/03/2011\x11" "12,5\r\n"
                "Epargne\x11" "Virement\x11" "20/03/2011\x11" "100\r\n");
    }

    // The account as the next start sees it once the catch-up is over.
    TOutcome Outcome()
    {
        TOutcome o;
        // Runs the catch-up to March 2011 after Restart, then restarts again and reloads, so only
        // what was stored is counted.
        Restart();
        TNoBackup host;
        if (!UpdateCompte(*FStore, 0, 2011, 3, &host))
            return o;
        Restart();
        if (!FStore->LoadDataEcheance(1) || !FStore->LoadDataCompte(Compte(), false))
            return o;
        auto text = [&](const char* f) { return Mois()->FieldByName(QString::fromUtf8(f))->AsString(); };
        // Each operation becomes date|label|amount|RD|Pointe and the list is sorted. The order of
        // writing doesn't matter, but duplicates and losses do.
        for (Mois()->First(); !Mois()->Eof(); Mois()->Next())
            o.Operations << Mois()->FieldByName("Date")->AsDate().toString(Qt::ISODate) + '|' + text("Libellé") + '|'
                                + text("Montant") + '|' + text("RD") + '|' + text("Pointe");
        o.Operations.sort();
        o.Solde = Compte()->Solde;
        o.SoldeI = Compte()->SoldeI;
        o.DebitMois = Compte()->Carte[0]->DebitMois;
        o.DebitMoisPlus = Compte()->Carte[0]->DebitMoisPlus;
        o.Mois = Compte()->Mois;
        o.Table = FStore->TableBalances(Compte());
        // Lines in account 2's mailbox files are what the schedules sent; blank lines are dropped
        // and the rest sorted.
        for (const QString& name : MailboxFiles(2)) {
            QFile f(DirData + name);
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray& line : f.readAll().split('\n'))
                    if (!line.trimmed().isEmpty())
                        o.Sent << QString::fromUtf8(line.trimmed());
        }
        o.Sent.sort();
        return o;
    }

private slots:
    void init()
    {
        // Account 2 exists so that the Livret transfer has somewhere to go.
        FAccounts = {{1, QStringLiteral("Courant")}, {2, QStringLiteral("Epargne")}};
        SetUpStore();
    }
    void cleanup() { TearDownStore(); }

    void killedCatchUpEndsAsOneRun()
    {
        Prepare();
        // The state every trial is restored to.
        const TFiles start = Snapshot();
        // One uninterrupted run: what every stopped run must end with.
        QElapsedTimer timer;
        timer.start();
        // The reference is one uninterrupted catch-up. Its time, which includes Outcome's restarts
        // and reloads, bounds the random stop delay below.
        const TOutcome reference = Outcome();
        const qint64 runNs = timer.nsecsElapsed();
        QCOMPARE(reference.Mois, 3);
        QVERIFY(reference.Operations.size() > 3000);
        QCOMPARE(reference.Solde, reference.Table.Solde);
        QCOMPARE(reference.SoldeI, reference.Table.SoldeI);
        QCOMPARE(reference.Sent.size(), 5); // November to March

        // A fresh seed each run, printed in every failure message.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator rng(seed);
        int killed = 0;
        for (int trial = 0; trial < 24; ++trial) {
            Restore(start);
            // The delay runs from 0 up to the reference time in microseconds, so a stop can land
            // anywhere in the run or just after it.
            const qint64 delayUs = qint64(rng.bounded(quint32(runNs / 1000 + 1)));
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                Restart();
                TNoBackup host;
                UpdateCompte(*FStore, 0, 2011, 3, &host);
                // _exit skips exit handlers and stdio flushing in the child.
                _exit(0);
            }
            usleep(useconds_t(delayUs));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            // A child that finished before SIGKILL exits normally and is not counted.
            killed += WIFSIGNALED(status) ? 1 : 0;
            // Outcome's own run must finish whatever the killed child left half done.
            const TOutcome o = Outcome();
            const QString where = QStringLiteral("seed %1, trial %2, stopped after %3 µs").arg(seed).arg(trial).arg(delayUs);
            // Operations must match one for one, so a schedule applied twice or a mailbox line
            // imported twice fails here.
            QVERIFY2(o.Operations == reference.Operations, qPrintable(where));
            QVERIFY2(o.Mois == reference.Mois, qPrintable(where));
            QVERIFY2(o.Sent == reference.Sent, qPrintable(where + QStringLiteral(": %1 transfers sent").arg(o.Sent.size())));
            // The balances the account holds must equal what the table gives, and must also equal
            // the reference, as must the card debits.
            QVERIFY2(o.Solde == o.Table.Solde && o.SoldeI == o.Table.SoldeI, qPrintable(where));
            QVERIFY2(o.Solde == reference.Solde && o.SoldeI == reference.SoldeI, qPrintable(where));
            QVERIFY2(o.DebitMois == reference.DebitMois && o.DebitMoisPlus == reference.DebitMoisPlus, qPrintable(where));
        }
        // Most runs must really be stopped for the check to mean anything.
        QVERIFY2(killed >= 8, qPrintable(QStringLiteral("seed %1: only %2 runs stopped").arg(seed).arg(killed)));
    }
};

QTEST_GUILESS_MAIN(TestCatchUpStops)
#include "tst_CatchUpStops.moc"
