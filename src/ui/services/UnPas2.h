#pragma once
// Single-instance guard: the first process listens on a local socket named
// from the executable and the user; a later process asks it to bring its
// window to the front, then stops.
#include <QObject>
#include <QPointer>
#include <functional>

class QLocalServer;
class QWidget;

class TUnPas2 : public QObject {
    Q_OBJECT
public:
    // Detects a running instance. `serverName` empty: DefaultServerName().
    explicit TUnPas2(QWidget* owner, const QString& serverName = {});
    ~TUnPas2() override;

    // Runs once the owner's contents exist: either activates the first
    // instance (and asks this one to stop) or starts answering later ones.
    void Loaded();

    bool StopSiDejaLance() const { return FStopSiDejaLance; }
    void SetStopSiDejaLance(bool stop) { FStopSiDejaLance = stop; }
    std::function<void(QObject*)> OnDejaLance;
    std::function<void(QObject*)> OnPasDejaLance;

    bool ApplicationDejaLance() const { return FApplicationDejaLance; }
    // True when this process handed over to the first instance and must stop.
    bool Terminated() const { return FTerminated; }
    QString ServerName() const { return FServerName; }

    // "UnPas2" + executable file name + "-" + user id.
    static QString DefaultServerName();
    // Hands a file to the instance listening on `serverName` (a file opened
    // from the desktop while the program runs); false when none answers.
    static bool SendOpen(const QString& serverName, const QString& path);

signals:
    // The first instance received an activation request (after raising the window).
    void Activated();
    // The first instance was handed a file to open (after raising the window).
    void OpenRequested(const QString& path);

private:
    void ActivateOwner();
    void NewConnection();

    QPointer<QWidget> FormAOwner;
    QString FServerName;
    QLocalServer* FServer = nullptr;
    bool FStopSiDejaLance = true;
    bool FApplicationDejaLance = false;
    bool FTerminated = false;
};
