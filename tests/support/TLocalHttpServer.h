#pragma once
// A small HTTP/1.x server on 127.0.0.1 for tests of the network code: each
// path gets a scripted answer (status, body, optional cut or stall). It runs
// on the test's thread, served by whatever event loop the code under test
// spins.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

struct TCannedAnswer {
    TCannedAnswer(int status = 200, const QByteArray& body = {}, qint64 length = -1, qint64 sendBytes = -1,
                  bool stall = false)
        : Status(status), Body(body), Length(length), SendBytes(sendBytes), Stall(stall)
    {
    }
    int Status = 200;
    QByteArray Body;
    // Content-Length sent (-1: the body's size).
    qint64 Length = -1;
    // Only this many bytes of the body are sent (-1: all); then the server
    // closes the connection (Stall false) or keeps it open silently.
    qint64 SendBytes = -1;
    bool Stall = false;
    QByteArray ContentType = "application/octet-stream";
};

class TLocalHttpServer : public QObject {
    Q_OBJECT
public:
    TLocalHttpServer();
    bool Listening() const { return FServer.isListening(); }
    // "http://127.0.0.1:<port>/"
    QString BaseUrl() const;
    void SetAnswer(const QString& path, const TCannedAnswer& answer) { FAnswers.insert(path, answer); }

    struct TRequest {
        QByteArray Method;
        QString Path;
        QHash<QByteArray, QByteArray> Headers; // names in lower case
        QByteArray Body;
    };
    QList<TRequest> Requests;

private:
    void OnConnection();
    void OnReadyRead(QTcpSocket* socket);
    QTcpServer FServer;
    QHash<QString, TCannedAnswer> FAnswers;
    QHash<QTcpSocket*, QByteArray> FBuffers;
};
