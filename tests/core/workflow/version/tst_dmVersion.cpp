// The update check: version rules, the answer, and the whole check and
// download against a local HTTP server.
#include "TLocalHttpServer.h"
#include "VeskTest.h"

#include "unDefinitionVesk.h"
#include "dmVersion.h"
#include "unVersionCheck.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTest>

namespace {
// The progress window without a window: runs the loop until the transfer
// ends; cancels once `CancelAt` bytes arrived, or at once when `CloseAtOnce`.
struct TProgressLog {
    // Keeps what the window saw after the window is gone. The factory hands each TFakeProgress to
    // TdtmVersion as a unique_ptr, so the test reads the size and steps here.
    qint64 Size = -1;
    QList<qint64> Steps;
};

class TFakeProgress : public TDownloadProgress {
public:
    TProgressLog* Log = nullptr; // outlives the window
    qint64 Size = -1;
    QList<qint64> Steps;
    qint64 CancelAt = -1;
    bool CloseAtOnce = false;
    bool FAborted = false;
    QEventLoop Loop;
    // Clears FAborted so every transfer starts not cancelled.
    void SetFileSize(qint64 size) override
    {
        Size = size;
        if (Log)
            Log->Size = size;
        FAborted = false;
    }
    void Progress(qint64 received) override
    {
        Steps << received;
        if (Log)
            Log->Steps << received;
        // With CancelAt 100000 (half of 200000), the first step at or past that mark aborts and
        // leaves Exec's loop.
        if (CancelAt >= 0 && received >= CancelAt) {
            FAborted = true;
            Loop.quit();
        }
    }
    bool Aborted() const override { return FAborted; }
    // CloseAtOnce returns already aborted, before any data, without entering the loop. Otherwise
    // this blocks in a nested event loop until Finish or a cancel quits it.
    void Exec() override
    {
        if (CloseAtOnce) {
            FAborted = true;
            return;
        }
        Loop.exec();
    }
    void Finish() override { Loop.quit(); }
};

// Prompt texts are compared exactly, so these must match the shown messages character for
// character.
const QString KFailed = QStringLiteral(
    "Impossible de déterminer s'il existe une nouvelle version.\nPeut-être que votre connexion Internet est défaillante "
    "ou que votre pare-feu bloque le programme ...");
const QString KNoNew = QStringLiteral("Pas de nouvelle version disponible.");
const QString KDone = QStringLiteral(
    "Téléchargement terminé.\nPour installer la nouvelle version, quitter le programme et lancer le programme d'installation");
// The local server answers these paths: the version query first, then the installer fetched after
// the user says Yes.
const QString KVersionPath = QStringLiteral("/Vesk/version.php");
const QString KInstallerPath = QStringLiteral("/Vesk/vesk_amd64.deb");

QByteArray Installer(int size)
{
    // Bytes that vary with position, so a truncated or shifted file never compares equal to the
    // one sent.
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}
} // namespace

// QtTest runs the slots in the order declared. The first group calls pure functions; the second
// runs the whole check against a local HTTP server.
class TestDmVersion : public QObject {
    Q_OBJECT
private slots:
    void compareVersions_data();
    void compareVersions();
    void parseAnswer_data();
    void parseAnswer();
    void formEncode();
    void allowedUrl_data();
    void allowedUrl();
    void proxy_data();
    void proxy();

    void check_data();
    void check();
    void queryBody();
    void slowServerTimesOut();
    void plainHttpElsewhereRefused();
    void badProxyHost();
    void download_data();
    void download();
    void cancelWhileStalled();
    void saveDialogCancelled();
};

void TestDmVersion::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    // Versions compare by number, part by part: 5.10 beats 5.9 although it sorts lower as text, a
    // missing part counts as 0 ("5" equals "5.0"), and leading zeros drop out ("5.01" equals
    // "5.1").
    QTest::newRow("5.10 newer than 5.9") << "5.10" << "5.9" << 1;
    QTest::newRow("10.0 newer than 5.0") << "10.0" << "5.0" << 1;
    QTest::newRow("5.0 same") << "5.0" << "5.0" << 0;
    QTest::newRow("5 equals 5.0") << "5" << "5.0" << 0;
    QTest::newRow("5.0.1 newer") << "5.0.1" << "5.0" << 1;
    QTest::newRow("4.9 older") << "4.9" << "5.0" << -1;
    QTest::newRow("5.01 equals 5.1") << "5.01" << "5.1" << 0;
}

void TestDmVersion::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    QCOMPARE(CompareVersions(a, b), sign);
    // Swapping the arguments must flip the sign, so each row also checks the reverse order.
    QCOMPARE(CompareVersions(b, a), -sign);
}

void TestDmVersion::parseAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("size");
    using A = TVersionAnswer;
    // An answer is a version line and then a size line, and a final line end or CRLF is accepted.
    // "ERREUR", or "error" in any case on any line, means Refused. The size must be a positive
    // decimal number no greater than 2 GiB (3000000000 fails), and the first line must read as a
    // version.
    QTest::newRow("two lines") << QByteArray("5.1\n123456") << int(A::Ok) << "5.1" << qint64(123456);
    QTest::newRow("final line end, CRLF") << QByteArray("5.10\r\n2048\r\n") << int(A::Ok) << "5.10" << qint64(2048);
    QTest::newRow("refusal ERREUR") << QByteArray("ERREUR base\n0") << int(A::Refused) << "" << qint64(0);
    QTest::newRow("refusal error, any case") << QByteArray("5.1\nan Error occurred") << int(A::Refused) << "" << qint64(0);
    QTest::newRow("three lines") << QByteArray("5.1\n100\nmore") << int(A::Malformed) << "" << qint64(0);
    QTest::newRow("one line") << QByteArray("5.1") << int(A::Malformed) << "" << qint64(0);
    QTest::newRow("empty") << QByteArray() << int(A::Malformed) << "" << qint64(0);
    QTest::newRow("size not a number") << QByteArray("5.1\n12a4") << int(A::Malformed) << "" << qint64(0);
    QTest::newRow("size negative") << QByteArray("5.1\n-5") << int(A::Malformed) << "" << qint64(0);
    QTest::newRow("size zero") << QByteArray("5.1\n0") << int(A::Malformed) << "" << qint64(0);
    QTest::newRow("size beyond 2 GiB") << QByteArray("5.1\n3000000000") << int(A::Malformed) << "" << qint64(0);
    QTest::newRow("version not a version") << QByteArray("<html>\n100") << int(A::Malformed) << "" << qint64(0);
}

void TestDmVersion::parseAnswer()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, version);
    QFETCH(qint64, size);
    const TVersionAnswer a = ParseVersionAnswer(body);
    QCOMPARE(int(a.Status), status);
    // Version and size are only defined for an Ok answer.
    if (status == TVersionAnswer::Ok) {
        QCOMPARE(a.Version, version);
        QCOMPARE(a.FileSize, size);
    }
}

void TestDmVersion::formEncode()
{
    // A space becomes "+" and even "." is escaped. "é" gives one byte, %E9, while "€" gives "%"
    // followed by the four hex digits of its code point.
    QCOMPARE(FormEncode(QStringLiteral("Vesk 5.0")), QStringLiteral("Vesk+5%2E0"));
    QCOMPARE(FormEncode(QStringLiteral("a&b=é\n")), QStringLiteral("a%26b%3D%E9%0A"));
    QCOMPARE(FormEncode(QStringLiteral("€")), QStringLiteral("%20AC"));
}

void TestDmVersion::allowedUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://vesk.example.org/Vesk/version.php" << true;
    QTest::newRow("http elsewhere") << "http://vesk.example.org/Vesk/version.php" << false;
    QTest::newRow("http loopback v4") << "http://127.0.0.1:8080/x" << true;
    QTest::newRow("http loopback v6") << "http://[::1]:8080/x" << true;
    QTest::newRow("http localhost") << "http://localhost/x" << true;
    QTest::newRow("http private net") << "http://192.168.1.5/x" << false;
    QTest::newRow("ftp") << "ftp://vesk.example.org/x" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
}

void TestDmVersion::allowedUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(IsAllowedUpdateUrl(QUrl(url)), allowed);
}

void TestDmVersion::proxy_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("type");
    // An empty host means no proxy whatever the port. A host with no port is accepted (the
    // "address" row). A host containing a space or a slash, a port that is not a number, or a port
    // above 65535 is rejected, with an error that mentions "proxy".
    QTest::newRow("none") << "" << "80" << true << int(QNetworkProxy::NoProxy);
    QTest::newRow("name") << "proxy.example.org" << "3128" << true << int(QNetworkProxy::HttpProxy);
    QTest::newRow("address") << "10.0.0.1" << "" << true << int(QNetworkProxy::HttpProxy);
    QTest::newRow("not a host") << "pro xy/" << "80" << false << 0;
    QTest::newRow("port not a number") << "proxy" << "8o" << false << 0;
    QTest::newRow("port out of range") << "proxy" << "70000" << false << 0;
}

void TestDmVersion::proxy()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(bool, ok);
    QFETCH(int, type);
    QNetworkProxy p;
    QString error;
    QCOMPARE(ProxyFromSettings(host, port, p, &error), ok);
    if (ok)
        QCOMPARE(int(p.type()), type);
    else
        QVERIFY(error.contains(QStringLiteral("proxy")));
}

void TestDmVersion::check_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("texts");
    const QString offer510 = QStringLiteral("Il existe une nouvelle version : V5.10.\nSouhaitez-vous la télécharger ?");
    using V = TdtmVersion;
    // Only this row answers the offer, with No, so nothing is downloaded. Silent hides "no new
    // version" and failure messages but never hides the offer of a newer version.
    QTest::newRow("newer 5.10, declined") << 200 << QByteArray("5.10\n1000\n") << false << int(V::rDeclined) << QStringList{offer510};
    QTest::newRow("newer, silent still offers") << 200 << QByteArray("5.10\n1000") << true << int(V::rDeclined) << QStringList{offer510};
    QTest::newRow("same") << 200 << QByteArray("5.0\n1000") << false << int(V::rNoNewVersion) << QStringList{KNoNew};
    QTest::newRow("same, silent") << 200 << QByteArray("5.0\n1000") << true << int(V::rNoNewVersion) << QStringList{};
    QTest::newRow("older") << 200 << QByteArray("4.9\n1000") << false << int(V::rNoNewVersion) << QStringList{KNoNew};
    QTest::newRow("refusal") << 200 << QByteArray("ERREUR: requête inconnue\n") << false << int(V::rFailed) << QStringList{KFailed};
    QTest::newRow("refusal, silent") << 200 << QByteArray("Error\n") << true << int(V::rFailed) << QStringList{};
    QTest::newRow("three lines") << 200 << QByteArray("5.1\n1000\nx\n") << false << int(V::rFailed) << QStringList{KFailed};
    QTest::newRow("size not a number") << 200 << QByteArray("5.1\nmille\n") << false << int(V::rFailed) << QStringList{KFailed};
    // An HTTP 500 fails like a malformed answer, and its body is not read as a version.
    QTest::newRow("server error") << 500 << QByteArray("oops") << false << int(V::rFailed) << QStringList{KFailed};
}

void TestDmVersion::check()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, silent);
    QFETCH(int, result);
    QFETCH(QStringList, texts);
    TTestEnv env;
    TLocalHttpServer server;
    QVERIFY(server.Listening());
    server.SetAnswer(KVersionPath, TCannedAnswer{status, body});
    TVesk settings;
    settings.FUpdateServer = server.BaseUrl();
    // The factory only matters if a download starts; none does in these rows.
    TdtmVersion version([] { return std::make_unique<TFakeProgress>(); });
    if (result == TdtmVersion::rDeclined)
        env.Prompt.Answer(int(TPrompt::No));
    QCOMPARE(int(version.CheckVersion(settings, silent)), result);
    QCOMPARE(env.Prompt.Texts(), texts);
    // One request only: declining or failing never goes on to fetch the installer.
    QCOMPARE(server.Requests.size(), 1);
    QVERIFY(version.Log().value(0).startsWith(QStringLiteral("Query= ")));
    // A non-200 status adds a "Failed : " entry right after the query line.
    if (status != 200)
        QVERIFY(version.Log().value(1).startsWith(QStringLiteral("Failed : ")));
}

void TestDmVersion::queryBody()
{
    TTestEnv env;
    TLocalHttpServer server;
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "5.0\n10"});
    TVesk settings;
    settings.FUpdateServer = server.BaseUrl();
    TdtmVersion version({});
    QCOMPARE(version.CheckVersion(settings, true), TdtmVersion::rNoNewVersion);
    QCOMPARE(server.Requests.size(), 1);
    const auto& r = server.Requests.first();
    QCOMPARE(r.Method, QByteArray("POST"));
    QCOMPARE(r.Headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(r.Headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible)"));
    // The query is FormEncode of "Vesk 5.0", the running version; that is why a "5.0" answer gives
    // no new version.
    QVERIFY(r.Body.startsWith("query=Vesk+5%2E0"));
    // The log holds the query text and then the two answer lines as received.
    QCOMPARE(version.Log(), (QStringList{QStringLiteral("Query= Vesk 5.0 linux"), "5.0", "10"}));
}

void TestDmVersion::slowServerTimesOut()
{
    TTestEnv env;
    TLocalHttpServer server;
    // Status 200 and the headers are sent, then no byte and no close. Only the timeout can end the
    // check.
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "5.1\n100", -1, 0, true}); // headers, then silence
    TVesk settings;
    settings.FUpdateServer = server.BaseUrl();
    TdtmVersion version({});
    // A short timeout keeps the test quick. The 10 s bound only proves that the check does not
    // wait forever.
    version.TimeoutMs = 300;
    QElapsedTimer t;
    t.start();
    QCOMPARE(version.CheckVersion(settings, false), TdtmVersion::rFailed);
    QVERIFY2(t.elapsed() < 10000, "the check must give up");
    QCOMPARE(env.Prompt.Texts(), QStringList{KFailed});
}

void TestDmVersion::plainHttpElsewhereRefused()
{
    TTestEnv env;
    TVesk settings;
    settings.FUpdateServer = QStringLiteral("http://vesk.example.org/");
    TdtmVersion version({});
    QCOMPARE(version.CheckVersion(settings, false), TdtmVersion::rFailed);
    QVERIFY(env.Prompt.LastText().contains(QStringLiteral("https://")));
    // Silent: nothing shown.
    env.Prompt.Reset();
    QCOMPARE(version.CheckVersion(settings, true), TdtmVersion::rFailed);
    QVERIFY(env.Prompt.Texts().isEmpty());
}

void TestDmVersion::badProxyHost()
{
    TTestEnv env;
    TLocalHttpServer server;
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "5.1\n100"});
    TVesk settings;
    settings.FUpdateServer = server.BaseUrl();
    // The space makes the host invalid, so the check stops before contacting the server at all.
    settings.FProxyName = QStringLiteral("mon proxy!");
    TdtmVersion version({});
    QCOMPARE(version.CheckVersion(settings, false), TdtmVersion::rFailed);
    QCOMPARE(env.Prompt.LastText(), QStringLiteral("L'adresse du proxy « mon proxy! » n'est pas un nom de machine valide."));
    QVERIFY(server.Requests.isEmpty());
}

void TestDmVersion::download_data()
{
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<qint64>("length");    // Content-Length sent
    QTest::addColumn<qint64>("sendBytes"); // -1: all
    QTest::addColumn<qint64>("cancelAt");  // -1: never
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message"); // start of the last text, empty: none
    const qint64 n = 200000;
    using V = TdtmVersion;
    // n = 200000. Columns: the size in the version answer, the Content-Length sent, the bytes
    // actually sent and the progress mark where the window cancels.
    QTest::newRow("whole") << n << n << qint64(-1) << qint64(-1) << int(V::rDownloaded) << KDone;
    // Content-Length promises n but only n/2 arrive, so the download fails and only the message's
    // first line is checked.
    QTest::newRow("cut in the middle") << n << n << n / 2 << qint64(-1) << int(V::rDownloadFailed)
                                       << QStringLiteral("Le problème suivant est survenu :\n");
    // The server is consistent with itself (n - 100 bytes, same Content-Length), but the file is
    // shorter than the announced n.
    QTest::newRow("smaller than announced") << n << n - 100 << qint64(-1) << qint64(-1) << int(V::rDownloadFailed)
                                            << QStringLiteral("Le problème suivant est survenu :\nle fichier reçu fait");
    // Announced n - 100, but n bytes arrive: exceeding the announced size fails as well.
    QTest::newRow("larger than announced") << n - 100 << n << qint64(-1) << qint64(-1) << int(V::rDownloadFailed)
                                           << QStringLiteral("Le problème suivant est survenu :\nle fichier reçu dépasse");
    // The window cancels at n/2. No message follows, so the save dialog stays the last prompt.
    QTest::newRow("cancelled at half") << n << n << n << n / 2 << int(V::rCancelled) << QString();
}

void TestDmVersion::download()
{
    QFETCH(qint64, announced);
    QFETCH(qint64, length);
    QFETCH(qint64, sendBytes);
    QFETCH(qint64, cancelAt);
    QFETCH(int, result);
    QFETCH(QString, message);
    TTestEnv env;
    TLocalHttpServer server;
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "5.1\n" + QByteArray::number(announced)});
    const QByteArray installer = Installer(int(length));
    // A cancelled transfer waits on a stalled server: only the cancel ends it.
    server.SetAnswer(KInstallerPath, TCannedAnswer{200, installer, length, sendBytes, cancelAt >= 0});
    TVesk settings;
    settings.FUpdateServer = server.BaseUrl();
    TProgressLog log;
    // The log is captured by reference, so it can be read after TdtmVersion has destroyed the
    // window.
    TdtmVersion version([&] {
        auto p = std::make_unique<TFakeProgress>();
        p->CancelAt = cancelAt;
        p->Log = &log;
        return p;
    });
    // An older installer already under the chosen name stays unless the new one is whole.
    const QString target = env.Root() + QStringLiteral("vesk_amd64.deb");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old installer");
    }
    // Answers are used in order: Yes to the offer, then this path for the save dialog.
    env.Prompt.Answer(int(TPrompt::Yes));
    env.Prompt.Answer(target);
    // Silent still shows the offer and the save dialog, as in check.
    QCOMPARE(int(version.CheckVersion(settings, true)), result);
    // The window is sized from the version answer, not from Content-Length.
    QCOMPARE(log.Size, announced);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), result == TdtmVersion::rDownloaded ? installer : QByteArray("old installer"));
    // Nothing else is left beside it (no partial file).
    QCOMPARE(QDir(env.Root()).entryList({QStringLiteral("vesk_amd64*")}, QDir::Files), QStringList{"vesk_amd64.deb"});
    if (message.isEmpty())
        QCOMPARE(env.Prompt.Requests.last().kind, TPromptRequest::SaveFile);
    else
        QVERIFY2(env.Prompt.LastText().startsWith(message), qPrintable(env.Prompt.LastText()));
    if (result == TdtmVersion::rDownloaded)
        QCOMPARE(log.Steps.last(), announced);
    // Checked on the installer request, the last one the server received.
    QCOMPARE(server.Requests.last().Headers.value("accept-language"), QByteArray("en, fr"));
}

void TestDmVersion::cancelWhileStalled()
{
    // The window closed before any data came: the transfer stops at once.
    TTestEnv env;
    TLocalHttpServer server;
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "5.1\n5000"});
    // Status and headers arrive and then the server stalls without any data, while the window is
    // already closed.
    server.SetAnswer(KInstallerPath, TCannedAnswer{200, Installer(5000), 5000, 0, true});
    TVesk settings;
    settings.FUpdateServer = server.BaseUrl();
    TdtmVersion version([] {
        auto p = std::make_unique<TFakeProgress>();
        p->CloseAtOnce = true;
        return p;
    });
    const QString target = env.Root() + QStringLiteral("setup.deb");
    env.Prompt.Answer(int(TPrompt::Yes));
    env.Prompt.Answer(target);
    QCOMPARE(version.CheckVersion(settings, false), TdtmVersion::rCancelled);
    // A cancelled download leaves neither the target nor any partial file under a name starting
    // with "setup".
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QDir(env.Root()).entryList({QStringLiteral("setup*")}, QDir::Files).isEmpty());
}

void TestDmVersion::saveDialogCancelled()
{
    TTestEnv env;
    TLocalHttpServer server;
    server.SetAnswer(KVersionPath, TCannedAnswer{200, "6.0\n5000"});
    TVesk settings;
    settings.FUpdateServer = server.BaseUrl();
    TdtmVersion version({});
    env.Prompt.Answer(int(TPrompt::Yes));
    // An empty path is a cancelled save dialog: the check ends as rCancelled without asking for
    // the 6.0 installer.
    env.Prompt.Answer(QString());
    QCOMPARE(version.CheckVersion(settings, false), TdtmVersion::rCancelled);
    QCOMPARE(server.Requests.size(), 1); // no download asked
}

QTEST_MAIN(TestDmVersion)
#include "tst_dmVersion.moc"
