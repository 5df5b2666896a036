#pragma once
// TdtmVersion, the update service: asks the program's web site whether a
// newer version exists and, when the user agrees, downloads the installer
// into the file the user chooses while a progress window can cancel it.
// Everything runs on the user-interface thread: a local event loop keeps the
// windows alive while the query waits, the download is driven by the
// progress window's modal loop. What is downloaded is never run.
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class TVesk;
class QNetworkReply;
class QNetworkRequest;

// The progress window as the service sees it (the window layer gives one).
class TDownloadProgress {
public:
    virtual ~TDownloadProgress() = default;
    // Clears the aborted flag; the gauge goes from 0 to `size`.
    virtual void SetFileSize(qint64 size) = 0;
    virtual void Progress(qint64 received) = 0;
    // The user cancelled or closed the window.
    virtual bool Aborted() const = 0;
    // Modal until Finish() or the user cancels.
    virtual void Exec() = 0;
    virtual void Finish() = 0;
};

class TdtmVersion : public QObject {
    Q_OBJECT
public:
    using TProgressFactory = std::function<std::unique_ptr<TDownloadProgress>()>;
    explicit TdtmVersion(TProgressFactory progress, QObject* parent = nullptr);
    ~TdtmVersion() override;

    enum TResult {
        rFailed,         // no answer, a refusal or a malformed answer
        rNoNewVersion,   // the answer's version is not newer than ours
        rDeclined,       // newer, the user did not want it
        rCancelled,      // the download was cancelled (or no file chosen)
        rDownloadFailed, // the download did not complete; nothing kept
        rDownloaded,     // the installer is in the chosen file
        rBusy            // a check is already running
    };
    // The whole check, with the offer to download; aSilent shows nothing
    // unless a newer version is found.
    TResult CheckVersion(const TVesk& settings, bool aSilent);

    // The query and the server's answer (or "Failed : " and the reason).
    const QStringList& Log() const { return FLog; }
    qint64 FileSize() const { return FFileSize; }
    QString NewVersion() const { return FNewVersion; }
    // The transfer gives up after this long without data.
    int TimeoutMs = 15000;
    // Where the save dialog opens (the user's download folder by default).
    QString DownloadFolder;

private:
    // True when the query failed; *message: why (for the user).
    bool QueryVersion(const TVesk& settings, QString* message);
    TResult Download(const TVesk& settings);
    QNetworkRequest MakeRequest(const QUrl& url) const;
    void GuardRedirects(QNetworkReply* reply);

    TProgressFactory FProgressFactory;
    QNetworkAccessManager FHttp;
    QStringList FLog;
    qint64 FFileSize = 0;
    QString FNewVersion;
    bool FBusy = false;
};
