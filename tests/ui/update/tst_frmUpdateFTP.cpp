// The download window: its gauge follows the transfer, "Annuler" stops it
// and leaves no file; the update command and the silent check of the main
// window reach the server set in the settings.
#include "TLocalHttpServer.h"
#include "VeskTest.h"
#include "unVeskSession.h"

#include "shell/frmVesk.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "dmDataBase.h"
#include "dmVersion.h"
#include "update/frmUpdateFTP.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// The paths the local server answers: the version file and the installer.
const QString KVersionPath = QStringLiteral("/Vesk/version.php");
const QString KInstallerPath = QStringLiteral("/Vesk/vesk_amd64.deb");

// Writes the server URL and the check flag into the saved account list, so a main window built
// afterwards reads them.
void PointAt(const TLocalHttpServer& server)
{
    TListCompte list;
    list.LoadFromFile();
    list.Vesk().FUpdateServer = server.BaseUrl();
    list.Vesk().FCheckVersion = true;
    list.SaveToFile(false, false);
}
} // namespace

class TestFrmUpdateFTP : public QObject {
    Q_OBJECT
private slots:
    void window();
    void cancelButtonStopsTransfer();
    void wholeDownloadThroughWindow();
    void updateCommand();
    void silentCheckAfterStart();
};

void TestFrmUpdateFTP::window()
{
    TFormUpdateFTP form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Téléchargement du programme en cours"));
    QCOMPARE(form.size(), QSize(422, 113));
    QCOMPARE(form.Label1->text(), QStringLiteral("Avancement : "));
    QCOMPARE(form.ButtonAnnuler->text(), QStringLiteral("Annuler"));
    // SetFileSize must clear a previous abort, set the gauge maximum, and leave Progress to set
    // the value.
    form.FAborted = true;
    form.SetFileSize(1000);
    QVERIFY(!form.Aborted());
    QCOMPARE(form.Gauge->maximum(), 1000);
    form.Progress(500);
    QCOMPARE(form.Gauge->value(), 500);
}

void TestFrmUpdateFTP::cancelButtonStopsTransfer()
{
    TTestEnv env;
    TLocalHttpServer server;
    const qint64 size = 100000;
    // A version line, then the installer size in bytes.
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "5.2\n" + QByteArray::number(size)});
    // Half the file, then the server waits: only "Annuler" ends it.
    server.SetAnswer(KInstallerPath, TCannedAnswer{200, QByteArray(size, 'v'), size, size / 2, true});
    TVesk settings;
    settings.FUpdateServer = server.BaseUrl();
    // The factory gives the window that CheckVersion shows during the download.
    TdtmVersion version([] { return std::make_unique<TFormUpdateFTP>(); });
    const QString target = env.Root() + QStringLiteral("vesk_amd64.deb");
    // Queued answers: yes to downloading, then the target path for the save dialog.
    env.Prompt.Answer(int(TPrompt::Yes));
    env.Prompt.Answer(target);
    // Starts at rFailed, so the check below proves CheckVersion set the result.
    TdtmVersion::TResult result = TdtmVersion::rFailed;
    QVERIFY(answerModal([&] { result = version.CheckVersion(settings, false); },
                        [&](QWidget* d) {
                            auto* form = qobject_cast<TFormUpdateFTP*>(d);
                            QVERIFY(form);
                            // QTRY_COMPARE waits until half the body has arrived.
                            QTRY_COMPARE(form->Gauge->value(), int(size / 2));
                            QCOMPARE(form->Gauge->maximum(), int(size));
                            QTest::mouseClick(form->ButtonAnnuler, Qt::LeftButton);
                        }));
    QCOMPARE(result, TdtmVersion::rCancelled);
    // No partial file is left after the cancel.
    QVERIFY(QDir(env.Root()).entryList({QStringLiteral("vesk_amd64*")}, QDir::Files).isEmpty());
    // No message after a cancel.
    QCOMPARE(env.Prompt.Requests.last().kind, TPromptRequest::SaveFile);
}

void TestFrmUpdateFTP::wholeDownloadThroughWindow()
{
    TTestEnv env;
    TLocalHttpServer server;
    const qint64 size = 300000;
    QByteArray body(size, Qt::Uninitialized);
    // Varied bytes, so that a lost or reordered chunk makes the comparison fail.
    for (qint64 i = 0; i < size; ++i)
        body[i] = char(i % 251);
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "5.0.1\n" + QByteArray::number(size)});
    server.SetAnswer(KInstallerPath, TCannedAnswer{200, body});
    TVesk settings;
    settings.FUpdateServer = server.BaseUrl();
    TdtmVersion version([] { return std::make_unique<TFormUpdateFTP>(); });
    const QString target = env.Root() + QStringLiteral("nouveau.deb");
    env.Prompt.Answer(int(TPrompt::Yes));
    env.Prompt.Answer(target);
    QCOMPARE(version.CheckVersion(settings, false), TdtmVersion::rDownloaded);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), body);
    // Saved, never made runnable.
    QVERIFY(!(QFileInfo(target).permissions() & QFileDevice::ExeUser));
    // A completion message is shown after a full download.
    QVERIFY(env.Prompt.LastText().startsWith(QStringLiteral("Téléchargement terminé.")));
}

void TestFrmUpdateFTP::updateCommand()
{
    TTestEnv env;
    TLocalHttpServer server;
    // Version "5.0" with size 1000, for which no download is offered.
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "5.0\n1000"});
    PointAt(server);
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("update", "command"));
    // The timer is started by hand, and the menu command must stop it.
    form.TimerCheckVersion->start();
    form.MI_Update->trigger();
    QVERIFY(!form.TimerCheckVersion->isActive()); // one check at a time
    QCOMPARE(env.Prompt.Texts(), QStringList{QStringLiteral("Pas de nouvelle version disponible.")});
    // Exactly one request reaches the server.
    QCOMPARE(server.Requests.size(), 1);
}

void TestFrmUpdateFTP::silentCheckAfterStart()
{
    TTestEnv env;
    TLocalHttpServer server;
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "5.0\n1000"});
    PointAt(server);
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("update", "silent"));
    // The silent check waits 10 s.
    QCOMPARE(form.TimerCheckVersion->interval(), 10000);
    form.show();
    // QTRY_VERIFY waits until start-up has cleared First, after which the timer runs.
    QTRY_VERIFY(!form.First);
    QVERIFY(form.TimerCheckVersion->isActive());
    // Sooner than 10 s for the test.
    form.TimerCheckVersion->start(10);
    QTRY_COMPARE(server.Requests.size(), 1);
    QTRY_VERIFY(!form.TimerCheckVersion->isActive());
    // The version answered is the running one, so nothing is shown.
    QVERIFY(env.Prompt.Requests.isEmpty()); // silent: same version, nothing said
}

QTEST_MAIN(TestFrmUpdateFTP)
#include "tst_frmUpdateFTP.moc"
