/*
 * Serves scripted HTTP answers on a loopback port the system chooses. Each accepted socket is
 * owned by the server and read into its own buffer; once the head and the announced body are
 * whole, the request is added to Requests and answered from FAnswers by its path, with 404 when no
 * answer is set. Unless the answer stalls, the connection is then closed.
 */
#include "TLocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

TLocalHttpServer::TLocalHttpServer()
{
    connect(&FServer, &QTcpServer::newConnection, this, &TLocalHttpServer::OnConnection);
    // Port 0 lets the system pick a free port, which BaseUrl reads back.
    FServer.listen(QHostAddress::LocalHost, 0);
}

QString TLocalHttpServer::BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort()); }

void TLocalHttpServer::OnConnection()
{
    while (QTcpSocket* s = FServer.nextPendingConnection()) {
        // Parenting to the server deletes any socket still open along with it; a socket that
        // disconnects drops its buffer and is deleted later.
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            FBuffers.remove(s);
            s->deleteLater();
        });
    }
}

void TLocalHttpServer::OnReadyRead(QTcpSocket* s)
{
    QByteArray& buf = FBuffers[s];
    buf += s->readAll();
    // Nothing is parsed until the blank line that ends the head has arrived; partial reads
    // accumulate in this socket's buffer.
    const qsizetype end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    TRequest req;
    // Lines are split on LF alone, and trimmed() then drops each CR.
    const QList<QByteArray> lines = buf.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.Method = first.value(0);
    req.Path = QString::fromLatin1(first.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            req.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qint64 length = req.Headers.value("content-length", "0").toLongLong();
    // For example, a head ending at index 40 with Content-Length 10 needs 40 + 4 + 10 = 54 bytes
    // before the request is taken.
    if (buf.size() < end + 4 + length)
        return; // the body is still coming
    req.Body = buf.mid(end + 4, length);
    // Clearing the buffer leaves room for one request at a time; every answer sends Connection:
    // close.
    buf.clear();
    Requests << req;

    const TCannedAnswer a = FAnswers.value(req.Path, TCannedAnswer{404, "not found"});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.Status) + (a.Status == 200 ? " OK" : " Failure") + "\r\n";
    head += "Content-Type: " + a.ContentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(a.Length < 0 ? a.Body.size() : a.Length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    s->write(head);
    s->write(a.SendBytes < 0 ? a.Body : a.Body.left(a.SendBytes));
    s->flush();
    if (!a.Stall)
        s->disconnectFromHost();
}
