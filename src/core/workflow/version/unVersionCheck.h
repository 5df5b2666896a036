#pragma once
// The rules of the update check that need no network: the running version,
// numeric version comparison, the server's two-line answer, the request
// body's form encoding, which addresses may be contacted, and the proxy.
#include "unDefinitionVesk.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QStringList>
#include <QUrl>

// Compares dotted versions number by number ("5.10" > "5.9", "10.0" >
// "5.0", "5" == "5.0"): <0, 0, >0. Both must be valid (IsVersionText).
int CompareVersions(const QString& a, const QString& b);
// Digits separated by single dots, at most 8 parts ("5", "5.1", "12.0.3").
bool IsVersionText(const QString& v);

struct TVersionAnswer {
    enum TStatus { Ok, Refused, Malformed };
    TStatus Status = Malformed;
    QStringList Lines; // the answer's lines, as received (without line ends)
    QString Version;   // line 1, trimmed
    qint64 FileSize = 0; // line 2
};
// Reads the body of the version query's answer: a refusal when any line
// holds "ERREUR" or "ERROR" (any case); otherwise exactly two lines, a
// version and a size in bytes (a positive decimal integer below 2 GiB).
// An empty last line (the text's final line end) does not count.
TVersionAnswer ParseVersionAnswer(const QByteArray& body);

// Form encoding of one value: letters and digits stay, a space becomes "+",
// anything else "%" and its UTF-16 code in upper-case hex (at least 2 digits).
QString FormEncode(const QString& value);

// Only https, or plain http on the loopback (tests run a local server).
bool IsAllowedUpdateUrl(const QUrl& url);

// The proxy of the settings: an empty host is a direct connection. A host
// that is not a host name or address, or a port that is not a number from 1
// to 65535, is refused with a French message in *error.
bool ProxyFromSettings(const QString& host, const QString& port, QNetworkProxy& proxy, QString* error);

// Addresses on the update server (base: the setting, e.g. "https://host/").
QUrl VersionEndpoint(const QString& server);  // server + "Vesk/version.php"
QUrl InstallerAddress(const QString& server); // server + "Vesk/" + installer file name
QString InstallerFileName();                  // last segment of the installer address
