/*
 * Keeps one running process per executable and user through a named local socket. The constructor
 * tries to listen on the name; if another process answers there, it only records that. Loaded then
 * either asks that process to activate and marks this one Terminated, or runs the first-instance
 * callback. The listening process reads one newline-ended request per connection, "activate" or
 * "open " plus a percent-encoded path. It raises FormAOwner and emits Activated, and also
 * OpenRequested when a path came with the request.
 */
#include "UnPas2.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>

// By default only warnings and above are logged, so the activation info message stays hidden
// unless the category is enabled.
Q_LOGGING_CATEGORY(lcInstance, "vesk.instance", QtWarningMsg)

namespace {
const QByteArray ActivateRequest = "activate\n";
const QByteArray OpenRequest = "open ";
const int ConnectTimeoutMs = 1000;

// Only the user's own processes may ask anything (the socket file itself
// may be reachable by others).
bool SameUser(const QLocalSocket* socket)
{
    // SO_PEERCRED gives the uid of the connected process; if getsockopt fails, the request is
    // refused like another user's.
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0
        && cred.uid == getuid();
}
} // namespace

bool TUnPas2::SendOpen(const QString& serverName, const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    // Percent encoding keeps any newline out of the path, so the request stays one line: "/tmp/a
    // b" is sent as "open %2Ftmp%2Fa%20b\n".
    socket.write(OpenRequest + path.toUtf8().toPercentEncoding() + '\n');
    socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.waitForDisconnected(ConnectTimeoutMs);
    // True as soon as a listener accepts the connection, whether or not it read the request in
    // time.
    return true;
}

QString TUnPas2::DefaultServerName()
{
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The executable "vesk" run by uid 1000 gives "UnPas2vesk-1000".
    return QStringLiteral("UnPas2") + exe + QLatin1Char('-') + QString::number(getuid());
}

TUnPas2::TUnPas2(QWidget* owner, const QString& serverName)
    : QObject(owner)
    , FormAOwner(owner)
    , FServerName(serverName.isEmpty() ? DefaultServerName() : serverName)
{
    // Binding the socket name is the claim: only one process can hold it.
    // (No access option: Qt would then bind elsewhere and rename over the
    // name, taking it from a running instance. The name carries the user id.)
    FServer = new QLocalServer(this);
    connect(FServer, &QLocalServer::newConnection, this, &TUnPas2::NewConnection);
    // At most two tries. If listening fails and the name answers, another instance is running. If
    // it fails with no answer, the stale name is removed and listening is tried once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (FServer->listen(FServerName))
            return;
        QLocalSocket probe;
        probe.connectToServer(FServerName);
        if (probe.waitForConnected(ConnectTimeoutMs)) {
            probe.disconnectFromServer();
            FApplicationDejaLance = true;
            break;
        }
        // Left behind by a process that ended abruptly: nobody answers.
        QLocalServer::removeServer(FServerName);
    }
    // Also reached when the second listen fails. FApplicationDejaLance then stays false, so Loaded
    // treats this process as the first although it answers nobody.
    if (!FApplicationDejaLance)
        qCWarning(lcInstance) << "Serveur d'instance unique indisponible :" << FServer->errorString();
    // Without a listening server, FServer is null, so the destructor skips close and no connection
    // is ever taken.
    delete FServer;
    FServer = nullptr;
}

TUnPas2::~TUnPas2()
{
    if (FServer)
        FServer->close();
}

void TUnPas2::Loaded()
{
    if (FApplicationDejaLance) {
        if (OnDejaLance)
            OnDejaLance(this);
        // With stopping turned off, the process carries on beside the first instance and
        // Terminated stays false.
        if (!FStopSiDejaLance)
            return;
        QLocalSocket socket;
        socket.connectToServer(FServerName);
        if (socket.waitForConnected(ConnectTimeoutMs)) {
            socket.write(ActivateRequest);
            socket.waitForBytesWritten(ConnectTimeoutMs);
            // Wait for the first instance to read the request before leaving.
            socket.waitForDisconnected(ConnectTimeoutMs);
        }
        // Set even when the first instance did not answer within the timeout.
        FTerminated = true;
        return;
    }
    if (OnPasDejaLance)
        OnPasDejaLance(this);
}

void TUnPas2::NewConnection()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SameUser(socket)) {
            qCWarning(lcInstance) << "Demande d'un autre utilisateur refusée";
            socket->disconnectFromServer();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Bytes without a newline stay buffered until a later readyRead completes the line.
            if (!socket->canReadLine())
                return;
            // A line reaching the 4096 limit is cut before its newline, so the endsWith check
            // drops it; any other unknown line is ignored too.
            const QByteArray line = socket->readLine(4096);
            // One request per connection: disconnecting also releases the sender waiting in
            // waitForDisconnected.
            socket->disconnectFromServer();
            if (line == ActivateRequest) {
                ActivateOwner();
            } else if (line.startsWith(OpenRequest) && line.endsWith('\n')) {
                const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(OpenRequest.size()).chopped(1)));
                ActivateOwner();
                // "open \n" decodes to an empty path, so the window is raised but no file is
                // requested.
                if (!path.isEmpty())
                    emit OpenRequested(path);
            }
        });
    }
}

void TUnPas2::ActivateOwner()
{
    qCInfo(lcInstance) << "Activation demandée par une autre instance";
    // FormAOwner is a QPointer: once the owner is destroyed it reads null and only the signal is
    // sent.
    if (QWidget* w = FormAOwner) {
        if (w->isMinimized())
            w->showNormal();
        else if (!w->isVisible())
            w->show();
        w->raise();
        w->activateWindow();
    }
    emit Activated();
}
