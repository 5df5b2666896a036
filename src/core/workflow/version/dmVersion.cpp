/*
 * Runs the update check on the user-interface thread. CheckVersion refuses re-entry, then
 * QueryVersion posts the form-encoded query and waits in a local event loop; the parsed answer
 * fills the log, the announced size and the new version. When that version is newer and the user
 * agrees, Download asks for a file and streams the reply into a QSaveFile under the progress
 * window's modal loop. It commits the file only when no cancel or error occurred and exactly the
 * announced number of bytes arrived. Both requests share one network manager, the proxy from the
 * settings, the same headers and timeout, and a guard that re-checks each redirection.
 */
#include "dmVersion.h"

#include "unFileSteps.h"
#include "TPrompt.h"
#include "unDefinitionVesk.h"
#include "unVersionCheck.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString KFailedCheck = QStringLiteral(
    "Impossible de déterminer s'il existe une nouvelle version.\nPeut-être que votre connexion Internet est défaillante "
    "ou que votre pare-feu bloque le programme ...");
const QString KProblem = QStringLiteral("Le problème suivant est survenu :\n%1");
// The answer is two short lines; anything longer is not one.
constexpr qint64 KMaxAnswer = 4096;

QString QueryText() { return QStringLiteral("Vesk %1 linux").arg(VeskVersion); }
} // namespace

TdtmVersion::TdtmVersion(TProgressFactory progress, QObject* parent)
    : QObject(parent), FProgressFactory(std::move(progress))
{
    // An empty writable location falls back to the home folder, so the save dialog always gets a
    // starting folder.
    DownloadFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (DownloadFolder.isEmpty())
        DownloadFolder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

TdtmVersion::~TdtmVersion() = default;

QNetworkRequest TdtmVersion::MakeRequest(const QUrl& url) const
{
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible)"));
    r.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    // With this policy Qt waits at each redirection until redirectAllowed is emitted, which
    // GuardRedirects decides; at most five hops are followed.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    r.setMaximumRedirectsAllowed(5);
    // TimeoutMs is read on each call, so a change applies to the next request.
    r.setTransferTimeout(TimeoutMs);
    return r;
}

void TdtmVersion::GuardRedirects(QNetworkReply* reply)
{
    // A redirection may only lead where the first address could.
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& url) {
        // Each hop goes through the same test as the first address; a refused hop aborts the
        // reply, which then ends with an error.
        if (IsAllowedUpdateUrl(url))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
}

TdtmVersion::TResult TdtmVersion::CheckVersion(const TVesk& settings, bool aSilent)
{
    // The local event loops let the user ask for a check again while one runs; that second call
    // returns at once.
    if (FBusy)
        return rBusy;
    FBusy = true;
    // Its destructor clears FBusy on every return path below, including the one through Download.
    struct TDone {
        bool& b;
        ~TDone() { b = false; }
    } done{FBusy};

    FLog.clear();
    FFileSize = 0;
    FNewVersion.clear();
    QString why;
    // QueryVersion returns true on failure. An empty reason, which network and answer failures
    // leave, shows the general message.
    if (QueryVersion(settings, &why)) {
        if (!aSilent)
            Prompt().Information(why.isEmpty() ? KFailedCheck : why);
        return rFailed;
    }
    // FLog[0] is the "Query= " line, so the rest is the answer's lines; re-joined, they parse the
    // same way they did in QueryVersion.
    const TVersionAnswer answer = ParseVersionAnswer(FLog.mid(1).join(QLatin1Char('\n')).toLatin1());
    FFileSize = answer.FileSize;
    FNewVersion = answer.Version;
    // Only a strictly newer version is offered; for example "5.10" against "5.9" gives 1, while
    // "5.0" against "5" gives 0 and ends as rNoNewVersion.
    if (CompareVersions(answer.Version, VeskVersion) > 0) {
        if (Prompt().YesNoCancel(
                QStringLiteral("Il existe une nouvelle version : V%1.\nSouhaitez-vous la télécharger ?").arg(answer.Version))
            != TPrompt::Yes)
            return rDeclined;
        return Download(settings);
    }
    if (!aSilent)
        Prompt().Information(QStringLiteral("Pas de nouvelle version disponible."));
    return rNoNewVersion;
}

bool TdtmVersion::QueryVersion(const TVesk& settings, QString* message)
{
    const QString query = QueryText();
    FLog << QStringLiteral("Query= ") + query;
    // Logs the reason and hands text to the caller, who shows it to the user; it always returns
    // true, the failure value.
    auto fail = [&](const QString& reason, const QString& text = {}) {
        FLog << QStringLiteral("Failed : ") + reason;
        if (message)
            *message = text;
        return true;
    };

    QNetworkProxy proxy;
    QString error;
    if (!ProxyFromSettings(settings.FProxyName, settings.FProxyPort, proxy, &error))
        return fail(error, error);
    const QUrl url = VersionEndpoint(settings.FUpdateServer);
    if (!IsAllowedUpdateUrl(url)) {
        const QString text =
            QStringLiteral("L'adresse du serveur de mise à jour doit commencer par https:// : %1").arg(url.toString());
        return fail(text, text);
    }
    // The proxy is set on the shared manager, so Download sets it again from the settings before
    // its own request.
    FHttp.setProxy(proxy);

    QNetworkRequest request = MakeRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The body is "query=" and the encoded text; a dot becomes "%2E" and spaces "+".
    QNetworkReply* reply = FHttp.post(request, (QStringLiteral("query=") + FormEncode(query)).toLatin1());
    GuardRedirects(reply);
    bool tooLong = false;
    // Nothing is read before the end, so bytesAvailable holds the whole body so far; past 4096
    // bytes the reply is aborted.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, &tooLong] {
        if (reply->bytesAvailable() > KMaxAnswer) {
            tooLong = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that had already finished would never emit finished again, and exec would then wait
    // forever.
    if (!reply->isFinished())
        loop.exec(); // the windows stay alive meanwhile
    // deleteLater instead of delete: the reply is still the context of the connections made above.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // Tested before error(): the abort also sets an error, whose text would hide the real reason.
    if (tooLong)
        return fail(QStringLiteral("Réponse trop longue"));
    if (reply->error() != QNetworkReply::NoError) {
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // The server's reason phrase is preferred; Qt's error text is used only when there is
        // none.
        return fail(phrase.isEmpty() ? reply->errorString() : phrase);
    }
    const TVersionAnswer answer = ParseVersionAnswer(reply->readAll());
    FLog << answer.Lines;
    // A refused or malformed answer is a failure without a message, so the caller shows the
    // general one; its lines stay in the log either way.
    return answer.Status != TVersionAnswer::Ok;
}

TdtmVersion::TResult TdtmVersion::Download(const TVesk& settings)
{
    const QString path = Prompt().SaveFile(QStringLiteral("Enregistrer le programme d'installation"),
                                           DownloadFolder + QLatin1Char('/') + InstallerFileName(),
                                           QStringLiteral("Paquet Debian (*.deb);;Tous les fichiers (*)"));
    // An empty path means the dialog was cancelled; nothing has been written.
    if (path.isEmpty())
        return rCancelled;
    // Shows the reason inside the problem message and gives the failed result.
    auto problem = [](const QString& reason) {
        Prompt().Error(KProblem.arg(reason));
        return rDownloadFailed;
    };

    QNetworkProxy proxy;
    QString error;
    if (!ProxyFromSettings(settings.FProxyName, settings.FProxyPort, proxy, &error))
        return problem(error);
    const QUrl url = InstallerAddress(settings.FUpdateServer);
    if (!IsAllowedUpdateUrl(url))
        return problem(QStringLiteral("adresse refusée : %1").arg(url.toString()));
    FHttp.setProxy(proxy);

    // Written beside the chosen name and renamed into place only when whole:
    // a cut or cancelled transfer leaves nothing under that name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return problem(FileErrorText(file.errorString()));

    // The factory may be unset or return nothing; without a window there would be no loop to drive
    // the transfer.
    std::unique_ptr<TDownloadProgress> progress = FProgressFactory ? FProgressFactory() : nullptr;
    if (!progress)
        return problem(QStringLiteral("fenêtre de progression absente"));
    // Also clears the window's aborted flag, so a cancel from an earlier download does not carry
    // over.
    progress->SetFileSize(FFileSize);

    QNetworkRequest request = MakeRequest(url);
    request.setRawHeader("Accept-Language", "en, fr");
    QNetworkReply* reply = FHttp.get(request);
    // Owned at once, so every return below schedules its deletion.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    GuardRedirects(reply);

    qint64 received = 0;
    bool finished = false;
    bool aborted = false;
    QString failure;
    // Each chunk is written as it arrives. With 1000 bytes announced, chunks of 600 and then 500
    // give 1100, which aborts before the second chunk is written.
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray data = reply->readAll();
        received += data.size();
        if (received > FFileSize) {
            failure = QStringLiteral("le fichier reçu dépasse la taille annoncée (%1 octets).").arg(FFileSize);
            reply->abort();
            return;
        }
        if (file.write(data) != data.size()) {
            failure = FileErrorText(file.errorString());
            reply->abort();
            return;
        }
        progress->Progress(received);
        // The window's cancel button is polled after each chunk.
        if (progress->Aborted()) {
            aborted = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, reply, [&] {
        finished = true;
        // Ends the window's modal loop.
        progress->Finish();
    });
    // An already finished reply emitted finished before the connection, so Exec would never be
    // ended.
    if (!reply->isFinished())
        progress->Exec();
    // Exec came back without finished, so the transfer is stopped here.
    if (!finished) { // the window was closed while the transfer ran
        aborted = true;
        reply->abort();
    }
    // Cancellation is tested before errors, so the error from its own abort is never reported.
    if (aborted || progress->Aborted()) {
        file.cancelWriting();
        return rCancelled;
    }
    // A reason set while receiving (oversize or short write) takes precedence over the network
    // error.
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) {
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        failure = phrase.isEmpty() ? reply->errorString() : phrase;
    }
    // Catches a transfer that ended cleanly but short, for example 900 bytes received of 1000
    // announced.
    if (failure.isEmpty() && received != FFileSize)
        failure = QStringLiteral("le fichier reçu fait %1 octets au lieu des %2 annoncés.").arg(received).arg(FFileSize);
    if (!failure.isEmpty()) {
        file.cancelWriting();
        return problem(failure);
    }
    // Only here does the file appear under the chosen name; a failed rename is reported like any
    // other failure.
    if (!file.commit())
        return problem(FileErrorText(file.errorString()));
    Prompt().Information(QStringLiteral("Téléchargement terminé.\nPour installer la nouvelle version, quitter le "
                                        "programme et lancer le programme d'installation"));
    return rDownloaded;
}
