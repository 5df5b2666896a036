// The "Connexion Internet" window started as its own program: found beside
// the main program, refused when absent, and really showing a local page.
#include "TLocalHttpServer.h"
#include "VeskTest.h"

#include "tools/unConnexionLauncher.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class TestConnexionLauncher : public QObject {
    Q_OBJECT
private slots:
    void findsProgramBesideTheMainOne();
    void missingProgramIsNotStarted();
    void opensLocalPageInItsOwnProcess();
};

void TestConnexionLauncher::findsProgramBesideTheMainOne()
{
    // A new temporary directory is empty, so nothing is found.
    QTemporaryDir dir;
    QCOMPARE(FindConnexionProgram(dir.path()), QString()); // nothing there
    QFile program(dir.path() + QLatin1Char('/') + ConnexionProgramName());
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    // The file exists but has no owner execute bit, so it is still not returned.
    QCOMPARE(FindConnexionProgram(dir.path()), QString()); // not executable
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    // Once the bit is set, the search returns the absolute path of the file.
    QCOMPARE(FindConnexionProgram(dir.path()), QFileInfo(program).absoluteFilePath());
}

void TestConnexionLauncher::missingProgramIsNotStarted()
{
    QTemporaryDir dir;
    // Preset to -1 so the test can tell that a failed start never wrote it.
    qint64 pid = -1;
    QVERIFY(!StartConnexionWindow(dir.path(), QStringLiteral("Connexion Internet : X"),
                                  QStringLiteral("https://www.banque-exemple.fr/"), {}, &pid));
    QCOMPARE(pid, qint64(-1));
}

void TestConnexionLauncher::opensLocalPageInItsOwnProcess()
{
    TLocalHttpServer server;
    QVERIFY(server.Listening());
    TCannedAnswer page{200, "<html><head><title>Banque locale</title></head><body>ok</body></html>"};
    page.ContentType = "text/html; charset=utf-8";
    server.SetAnswer(QStringLiteral("/"), page);

    // VESK_BINARY is the main program's path, given at build time; its directory is where the
    // connexion program is looked for.
    const QString programDir = QFileInfo(QStringLiteral(VESK_BINARY)).absolutePath();
    qint64 pid = -1;
    QVERIFY(StartConnexionWindow(programDir, QStringLiteral("Connexion Internet : Banque locale"), server.BaseUrl(),
                                 QStringLiteral(VESK_SOURCE_DIR "/resources/Ressources/Banque Exemple.png"), &pid));
    QVERIFY(pid > 0);
    // The window's engine asks the page: the program really runs and navigates.
    QTRY_VERIFY_WITH_TIMEOUT(!server.Requests.isEmpty(), 60000);
    QCOMPARE(server.Requests.first().Path, QStringLiteral("/"));
    ::kill(pid_t(pid), SIGTERM);
}

int main(int argc, char** argv)
{
    // A full QApplication is built here rather than by QTEST_MAIN, so the widget side of Qt is up
    // for the tests.
    QApplication app(argc, argv);
    TestConnexionLauncher test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ConnexionLauncher.moc"
