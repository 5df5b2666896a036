// A restore stopped at any point: by a failing write step (disk full, I/O
// error), by the process being stopped right at a step, or killed at a
// random moment. After the next start the account has either all its files
// as they were or all the archive's, never a mix; nothing else is lost.
#include "VeskTest.h"

#include "unArchive.h"
#include "unBackup.h"
#include "unDefinition.h"
#include "unFileSteps.h"
#include "unGlobals.h"
#include "unRestoreSwitch.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TQuietHost : public TRestoreHost {
public:
    void SaveSaisie() override {}
    void CloseSaisie(bool, bool) override {}
    void EnableMenuCompte(bool) override {}
    void HideFramesCompte() override {}
    void RefreshFramesCompte(bool, bool) override {}
    bool LoadCompte(int, bool) override { return true; }
    void SelectCompte(int, int, int) override {}
};

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Every file of account 3 but its mailbox, by name.
QMap<QString, QByteArray> Files3()
{
    QMap<QString, QByteArray> r;
    for (const QString& f : QDir(DirData).entryList(QDir::Files | QDir::Hidden))
        if (TListCompte::NumberOfFile(f) == 3 && !f.startsWith("VirCompte"))
            r.insert(f, ReadFile(DirData + f));
    return r;
}

qint64 MonotonicMicro()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

const QByteArray kMailbox = "Virement\x11" "Epargne\x11" "12/03/2011\x11" "150\r\n";

// Accounts 1 "Courant" and 3 "Compte joint"; an archive of account 3, then
// other contents for its files (and a ".bak" the archive does not have), a
// pending transfer for it. `known` false: the installation then forgets
// account 3 (the restore creates it).
struct TFixture {
    TTestEnv Env;
    TListCompte List;
    TQuietHost Host;
    QString Archive;
    QMap<QString, QByteArray> Restored; // account 3 as the archive brings it
    QMap<QString, QByteArray> Current;  // account 3 before the restore
    QByteArray Other;                   // account 1's settings
    bool Known;

    TFixture(bool known, int tableSize = 20000) : Known(known)
    {
        // A stopped process loses nothing the system holds: only a power
        // cut needs the flushes, and no test makes one.
        SetSyncToDisk(false);
        List.Add(1, "Courant");
        List.Add(3, "Compte joint");
        List.SaveToFile(true, true);
        WriteFileAtomic(DirData + "Compte3.ini", "[Rubriques]\r\nAlimentation=-\r\n");
        WriteFileAtomic(DirData + "Compte3.cds", QByteArray(tableSize, 'a') + "archivé");
        WriteFileAtomic(DirData + "Echeance3.cds", "échéances archivées");
        Archive = Env.Root() + "Compte joint.bck";
        Restored = Files3();
        QVERIFY(BackupCompte(List.Compte(1), false));
        QVERIFY(QFile::rename(AutoBackupPath(*List.Compte(1)), Archive));
        if (known) {
            List.Compte(1)->Solde = Eur(99);
            List.Compte(1)->SaveToFile();
            WriteFileAtomic(DirData + "Compte3.cds", QByteArray(tableSize, 'c') + "courant");
            WriteFileAtomic(DirData + "Compte3.bak", "précédent");
            WriteFileAtomic(DirData + "Echeance3.cds", "échéances courantes");
        } else {
            List.Delete(1);
            List.SaveToFile(true, true);
        }
        WriteFileAtomic(DirData + "VirCompte3.dat", kMailbox);
        Current = Files3();
        Other = ReadFile(DirData + "Vesk1.ini");
        Env.Prompt.Reset();
    }
    ~TFixture()
    {
        SetFileStepWatcher({});
        SetSyncToDisk(true);
    }

    bool Restore()
    {
        Env.Prompt.Answer(Archive);
        Env.Prompt.Answer(true);
        return RestoreCompte(Host, List, nullptr);
    }

    // The next start, and what it must find. Returns which state it found.
    QString CheckAfterNextStart(const QString& context)
    {
        SetFileStepWatcher({});
        Env.Prompt.Reset();
        TListCompte next;
        next.LoadFromFile();
        const auto files = Files3();
        const bool restored = files == Restored;
        const bool current = files == Current;
        if (!restored && !current) {
            qWarning() << context << "found" << files.keys() << "restored" << Restored.keys() << "current"
                       << Current.keys();
            QTest::qFail("account 3 holds a mix of restored and current files", __FILE__, __LINE__);
            return {};
        }
        if (ReadFile(DirData + "VirCompte3.dat") != kMailbox)
            QTest::qFail("the pending transfer was lost", __FILE__, __LINE__);
        if (ReadFile(DirData + "Vesk1.ini") != Other)
            QTest::qFail("another account changed", __FILE__, __LINE__);
        if (!QDir(DirData).entryList({".restauration*"}, QDir::Dirs | QDir::Hidden).isEmpty())
            QTest::qFail("a staging folder stayed", __FILE__, __LINE__);
        // Listed exactly when its files are there.
        const bool listed = next.GetIndex(3) >= 0;
        if (listed != (Known || restored))
            QTest::qFail(qPrintable(context + ": account 3 listed " + QString::number(listed)), __FILE__, __LINE__);
        if (listed && next.Compte(next.GetIndex(3))->Nom() != QStringLiteral("Compte joint"))
            QTest::qFail("restored under another name", __FILE__, __LINE__);
        if (next.GetIndex(1) != 0)
            QTest::qFail("account 1 left the list", __FILE__, __LINE__);
        return restored ? QStringLiteral("restored") : QStringLiteral("current");
    }
};

// How many file steps a whole restore takes.
int CountSteps(bool known)
{
    TFixture f(known);
    int steps = 0;
    SetFileStepWatcher([&](TFileStep, const QString&) {
        ++steps;
        return 0;
    });
    const bool ok = f.Restore();
    SetFileStepWatcher({});
    if (!ok || f.CheckAfterNextStart("complete") != QStringLiteral("restored"))
        QTest::qFail("a restore without stop does not restore", __FILE__, __LINE__);
    return steps;
}

// Runs the restore in a child process that `stop` may end abruptly; the
// parent waits for it.
void RestoreInChild(TFixture& f, const std::function<void(pid_t)>& stop, const TFileStepWatcher& watcher = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        SetFileStepWatcher(watcher);
        f.Restore();
        _exit(0); // no clean-up of the parent's folders
    }
    QVERIFY(pid > 0);
    if (stop)
        stop(pid);
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
}

} // namespace

class TestRestoreInterrupted : public QObject {
    Q_OBJECT
private slots:
    void failureAtEachStep_data();
    void failureAtEachStep();
    void stopAtEachStep_data();
    void stopAtEachStep();
    void killedAtRandomMoments();
};

void TestRestoreInterrupted::failureAtEachStep_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("err");
    QTest::newRow("known account, disk full") << true << ENOSPC;
    QTest::newRow("known account, I/O error") << true << EIO;
    QTest::newRow("new account, disk full") << false << ENOSPC;
}

// A step that fails: the restore reports it, and either stops with the
// account as it was or (once decided) is finished by the next start.
void TestRestoreInterrupted::failureAtEachStep()
{
    QFETCH(bool, known);
    QFETCH(int, err);
    const int steps = CountSteps(known);
    QVERIFY(steps > 10);
    QMap<QString, int> outcomes;
    for (int k = 1; k <= steps; ++k) {
        TFixture f(known);
        int step = 0;
        SetFileStepWatcher([&](TFileStep, const QString&) { return ++step == k ? err : 0; });
        const bool ok = f.Restore();
        SetFileStepWatcher({});
        const QString context = QStringLiteral("failure at step %1 of %2").arg(k).arg(steps);
        const QString state = f.CheckAfterNextStart(context);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(context));
        // Reported done means done.
        if (ok)
            QCOMPARE(state, QStringLiteral("restored"));
        ++outcomes[state];
    }
    QVERIFY(outcomes.value("restored") > 0);
    QVERIFY(outcomes.value("current") > 0);
}

void TestRestoreInterrupted::stopAtEachStep_data()
{
    QTest::addColumn<bool>("known");
    QTest::newRow("known account") << true;
    QTest::newRow("new account") << false;
}

// The process stops right before a step (as a power cut or a kill would):
// the next start finishes or undoes the switch.
void TestRestoreInterrupted::stopAtEachStep()
{
    QFETCH(bool, known);
    const int steps = CountSteps(known);
    QMap<QString, int> outcomes;
    for (int k = 1; k <= steps + 1; ++k) {
        TFixture f(known);
        int step = 0;
        RestoreInChild(f, {}, [&](TFileStep, const QString&) {
            if (++step == k)
                _exit(9);
            return 0;
        });
        const QString context = QStringLiteral("stop at step %1 of %2").arg(k).arg(steps);
        const QString state = f.CheckAfterNextStart(context);
        if (qEnvironmentVariableIsSet("VESK_VERBOSE"))
            qInfo() << context << state;
        ++outcomes[state];
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(context));
    }
    QVERIFY(outcomes.value("restored") > 0);
    QVERIFY(outcomes.value("current") > 0);
}

// Killed at moments drawn at random over the length of a restore of a
// bigger account.
void TestRestoreInterrupted::killedAtRandomMoments()
{
    const quint32 seed = qEnvironmentVariableIsSet("VESK_SEED") ? quint32(qEnvironmentVariableIntValue("VESK_SEED"))
                                                                 : QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    const int tableSize = 3 * 1024 * 1024;
    // When, after the fork, the restore runs in the child (it writes its
    // start and end on the monotonic clock).
    qint64 from = 0;
    qint64 to = 0;
    {
        TFixture f(true, tableSize);
        const QString times = f.Env.Root() + "durée";
        const qint64 t0 = MonotonicMicro();
        const pid_t pid = fork();
        if (pid == 0) {
            const qint64 start = MonotonicMicro();
            f.Restore();
            const qint64 end = MonotonicMicro();
            WriteFileAtomic(times, QByteArray::number(start) + ' ' + QByteArray::number(end));
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        const QList<QByteArray> parts = ReadFile(times).split(' ');
        QCOMPARE(parts.size(), 2);
        from = parts[0].toLongLong() - t0;
        to = parts[1].toLongLong() - t0;
        QFile::remove(times);
        QCOMPARE(f.CheckAfterNextStart("complete"), QStringLiteral("restored"));
    }
    QMap<QString, int> outcomes;
    for (int run = 0; run < 25; ++run) {
        const bool known = rng.bounded(3) != 0;
        TFixture f(known, tableSize);
        const auto delay = useconds_t(from + qint64(rng.bounded(quint32(qMax<qint64>(to - from, 1)))));
        RestoreInChild(f, [&](pid_t pid) {
            usleep(delay);
            kill(pid, SIGKILL);
        });
        const QString context = QStringLiteral("seed %1, run %2, killed after %3 µs (restore from %4 to %5 µs)")
                                    .arg(seed).arg(run).arg(delay).arg(from).arg(to);
        const QString state = f.CheckAfterNextStart(context);
        if (qEnvironmentVariableIsSet("VESK_VERBOSE"))
            qInfo() << context << state;
        ++outcomes[state];
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(context + " (VESK_SEED reruns it)"));
    }
    qInfo() << "seed" << seed << "outcomes" << outcomes;
}

QTEST_GUILESS_MAIN(TestRestoreInterrupted)
#include "tst_RestoreInterrupted.moc"
