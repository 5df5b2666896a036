/*
 * Builds the main window TFormVesk in a test environment and checks what happens around start and
 * close: folder creation, the first paint, Ctrl+Q writing Vesk.ini, the queued removal of the
 * entry view, and a data folder that cannot be made. The remaining tests cover the single-instance
 * guard TUnPas2. They start a second window in the same process, hand a file path to the running
 * window with SendOpen, and launch a second real program through QProcess with its own home
 * folders. A last test leaves a file under the instance name. The in-process tests take distinct
 * names from instanceName, so their guards do not meet.
 */
#include "VeskTest.h"
#include "unVeskSession.h"
#include "IniFile.h"
#include "unGlobals.h"

#include "services/UnPas2.h"
#include "shell/frmVesk.h"
#include "unGlobals.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestFrmVesk : public QObject {
    Q_OBJECT
private slots:
    void creationMakesFolders();
    void firstPaintAndCtrlQ();
    void closeSaisieIsQueued();
    void unwritableDataFolder();
    void secondInstanceInProcess();
    void fileHandedToFirstInstance();
    void secondInstanceProcesses();
    void staleInstanceSocket();
};

void TestFrmVesk::creationMakesFolders()
{
    TTestEnv env;
    // Removing the data folder forces the constructor to make the folders again.
    QDir(DirData).removeRecursively();
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("test", "create"));
    QVERIFY(!form.Terminated());
    QVERIFY(!form.CreationFailed());
    // Four subfolders of DirAppli are checked, and QVERIFY2 names any that is missing.
    for (const char* sub : {"Data", "Backup", "Relevés", "Export"})
        QVERIFY2(QFileInfo(DirAppli + QString::fromUtf8(sub)).isDir(), sub);
    // The current date comes from the test environment's clock.
    QCOMPARE(form.FDateEnCours, QDate(2011, 3, 15));
    // First stays true until the first paint, which this test never reaches.
    QVERIFY(form.First);
    // -1 means no account was opened before.
    QCOMPARE(form.FLastOpenId, -1);
    // The date timer only starts at the first paint.
    QVERIFY(!form.TimerDate->isActive());
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestFrmVesk::firstPaintAndCtrlQ()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("test", "paint"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Suivi de compte"));
    auto* fichier = form.menuBar()->findChild<QMenu*>(QStringLiteral("MI_Fichier"));
    QVERIFY(fichier);
    QCOMPARE(fichier->title(), QStringLiteral("&Fichier"));
    QCOMPARE(form.MI_Close->text(), QStringLiteral("&Quitter"));
    QCOMPARE(form.MI_Close->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The first-paint work runs after exposure, so QTRY polls until it clears First.
    QTRY_VERIFY(!form.First);
    QCOMPARE(form.FTitleCaption, QStringLiteral("Suivi de compte"));
    QVERIFY(form.TimerDate->isActive());
    QVERIFY(!form.TimerAutoOpen->isActive()); // no account to open
    QVERIFY(!form.TimerCheckVersion->isActive());

    // Setting VESK_GRAB saves a picture of the window to that path.
    if (const QByteArray grab = qgetenv("VESK_GRAB"); !grab.isEmpty())
        form.grab().save(QString::fromLocal8Bit(grab));

    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The shortcut reaches the menu action only in the active window.
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!form.isVisible());

    // The close writes the settings and the account counters.
    const TIniFile ini(DirAppli + QStringLiteral("Vesk.ini"));
    QCOMPARE(ini.ReadString(QStringLiteral("Vesk"), QStringLiteral("Program"), {}), QStringLiteral("Vesk"));
    QCOMPARE(ini.ReadString(QStringLiteral("Vesk"), QStringLiteral("Version"), {}), QStringLiteral("5.0"));
    // The default -9 differs from every expected value, so a missing key fails the check. With no
    // account the values are 0 and -1.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Data"), QStringLiteral("NbCompte"), -9), 0);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Data"), QStringLiteral("IdCompte"), -9), -1);
}

void TestFrmVesk::closeSaisieIsQueued()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("test", "close"));
    form.WindowSaisie = true;
    // The close arrives as a posted event, not a direct call.
    TFormVesk::PostCloseSaisie(&form, TCloseSaisieEvent::FrameSaisie);
    QVERIFY(form.WindowSaisie); // nothing happens inside the poster's handler
    // Delivers only the pending events of this type for the form, synchronously.
    QCoreApplication::sendPostedEvents(&form, TCloseSaisieEvent::EventType);
    QVERIFY(!form.WindowSaisie);
}

void TestFrmVesk::unwritableDataFolder()
{
    TTestEnv env;
    // A plain file takes the name of the program folder, so no folder can be made beneath it.
    QFile blocker(env.Root() + QStringLiteral("bloqué"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DirAppli = blocker.fileName() + QLatin1Char('/');
    DirData = DirAppli + QStringLiteral("Data/");
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("test", "unwritable"));
    QVERIFY(form.CreationFailed());
    // Exactly one message is shown, and it is an error.
    QCOMPARE(env.Prompt.Requests.size(), 1);
    QCOMPARE(env.Prompt.Requests.at(0).kind, TPromptRequest::Error);
    QVERIFY(env.Prompt.LastText().startsWith(QStringLiteral("Impossible de créer le dossier")));
    form.close(); // nothing to save, nothing breaks
}

void TestFrmVesk::secondInstanceInProcess()
{
    TTestEnv env;
    const QString name = instanceName("test", "second");
    TVeskSession session(DirAppli);
    TFormVesk first(session, nullptr, name);
    // The first window now owns the instance name.
    QVERIFY(!first.UnPas2->ApplicationDejaLance());
    first.showMinimized();
    // Counts the activations the first instance receives from the second.
    QSignalSpy activated(first.UnPas2, &TUnPas2::Activated);

    // The second start must not touch the user folder.
    DirAppli = env.Root() + QStringLiteral("second/");
    DirData = DirAppli + QStringLiteral("Data/");
    bool terminated = false;
    // The first instance answers from the event loop, which runs while the
    // second waits for its request to be read.
    QTimer::singleShot(0, [&] {
        // The second window lives only inside this call. It finds the name taken and marks itself
        // terminated.
        TFormVesk second(session, nullptr, name);
        terminated = second.Terminated();
        QVERIFY(second.UnPas2->ApplicationDejaLance());
        QVERIFY(!second.First);
    });
    // QTRY spins the event loop, which runs the timer and lets the first instance answer.
    QTRY_VERIFY(activated.count() == 1);
    QVERIFY(terminated);
    QVERIFY(!QFileInfo::exists(DirAppli));
    // The activation also restores the minimized window.
    QVERIFY(!first.isMinimized());
}

// A file opened from the desktop while the program runs goes to the running
// window, whatever its name holds.
void TestFrmVesk::fileHandedToFirstInstance()
{
    TTestEnv env;
    const QString name = instanceName("test", "handover");
    TVeskSession session(DirAppli);
    TFormVesk first(session, nullptr, name);
    QStringList opened;
    // OnOpenFile receives each path the window is asked to open.
    first.OnOpenFile = [&](const QString& path) { opened << path; };
    // Spaces, an accented letter and a percent sign must reach the window unchanged.
    const QString path = QStringLiteral("/tmp/Relevé de mars 100%.ofx");
    QTimer::singleShot(0, [&] { QVERIFY(TUnPas2::SendOpen(name, path)); });
    QTRY_COMPARE(opened, QStringList{path});
    // No window listens under this name, so SendOpen returns false.
    QVERIFY(!TUnPas2::SendOpen(name + QStringLiteral("-nobody"), path));
}

void TestFrmVesk::secondInstanceProcesses()
{
    TTestEnv env;
    const QString home = env.Root() + QStringLiteral("home");
    QDir().mkpath(home);
    // The copied environment sends the home, data, configuration, runtime and temporary folders of
    // both programs into the test folder. The offscreen platform means no display is needed.
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert(QStringLiteral("HOME"), home);
    pe.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/share"));
    pe.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    pe.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    pe.insert(QStringLiteral("TMPDIR"), home); // the instance socket lives here, away from other runs
    pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Turns on the info messages of vesk.instance, which the first program writes to its standard
    // error.
    pe.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vesk.instance.info=true"));
    const QString user = home + QStringLiteral("/share/Vesk/");

    QProcess first;
    first.setProcessEnvironment(pe);
    // Standard error stays a channel of its own and is read below for the activation message.
    first.setProcessChannelMode(QProcess::SeparateChannels);
    first.start(QStringLiteral(VESK_BINARY), {});
    QVERIFY(first.waitForStarted());
    // The Export folder appearing shows the first start has made its folders.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(user + QStringLiteral("Export")).isDir(), 20000);
    // The first instance listens once its socket appears in its TMPDIR.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(home).entryList({QStringLiteral("UnPas2*")}, QDir::System).isEmpty(), 20000);

    // An account file the second start must leave alone.
    const QString ini = user + QStringLiteral("Vesk.ini");
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Written while the first program runs, so the second start's effect on the file can be
    // checked by content and time.
    f.write("[Vesk]\nIdCompte=1\n");
    f.close();
    const QDateTime stamp = QFileInfo(ini).lastModified();

    QProcess second;
    second.setProcessEnvironment(pe);
    second.start(QStringLiteral(VESK_BINARY), {});
    // The second start must end on its own within 20 seconds, with exit code 0.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QByteArray log;
    // Each read empties the buffer, so the text is gathered across the retries until it holds
    // "Activation".
    QTRY_VERIFY_WITH_TIMEOUT((log += first.readAllStandardError()).contains("Activation"), 5000);
    QCOMPARE(first.state(), QProcess::Running);
    // Neither the time nor the content of the file changed.
    QCOMPARE(QFileInfo(ini).lastModified(), stamp);
    f.open(QIODevice::ReadOnly);
    QCOMPARE(f.readAll(), QByteArray("[Vesk]\nIdCompte=1\n"));

    first.terminate();
    // Terminate first, and kill only if the program has not ended after 5 seconds.
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished();
    }
}

void TestFrmVesk::staleInstanceSocket()
{
    // What a process that ended abruptly leaves behind must not block the next start.
    const QString name = instanceName("test", "stale");
    // An empty file left in the temporary folder under the instance name.
    QFile stale(QDir::tempPath() + QLatin1Char('/') + name);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    QWidget owner;
    TUnPas2 guard(&owner, name);
    // The leftover file does not make the name look taken.
    QVERIFY(!guard.ApplicationDejaLance());
    guard.Loaded();
    // After Loaded() the guard is still not terminated.
    QVERIFY(!guard.Terminated());
    TUnPas2 other(&owner, name);
    // A second guard with the same name now finds it in use.
    QVERIFY(other.ApplicationDejaLance());
}

QTEST_MAIN(TestFrmVesk)
#include "tst_frmVesk.moc"
