/*
 * Holds the update check's rules that need no network: dotted version text and its numeric
 * comparison, the two-line answer from the server, the form encoding of the query, the addresses
 * that may be contacted, and the proxy built from the settings. The download workflow calls these
 * functions and keeps no state of its own in them.
 */
#include "unVersionCheck.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {
// Splits on dots, and a part that is not a number gives 0. Trailing zero parts are dropped, but
// one part is always kept: "5.0.0" gives [5] and "0" gives [0].
QList<qulonglong> VersionParts(const QString& v)
{
    QList<qulonglong> parts;
    for (const QString& p : v.trimmed().split(QLatin1Char('.')))
        parts << p.toULongLong();
    while (parts.size() > 1 && parts.last() == 0)
        parts.removeLast();
    return parts;
}
} // namespace

bool IsVersionText(const QString& v)
{
    // At most nine digits per part keeps each part far inside qulonglong; one to eight parts,
    // surrounding spaces allowed.
    static const QRegularExpression re(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,7}$"));
    return re.match(v.trimmed()).hasMatch();
}

int CompareVersions(const QString& a, const QString& b)
{
    const QList<qulonglong> x = VersionParts(a);
    const QList<qulonglong> y = VersionParts(b);
    // A missing part counts as 0. "5.10" against "5.9" is decided at index 1: 10 > 9 gives 1.
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const qulonglong u = i < x.size() ? x[i] : 0;
        const qulonglong w = i < y.size() ? y[i] : 0;
        if (u != w)
            return u < w ? -1 : 1;
    }
    return 0;
}

TVersionAnswer ParseVersionAnswer(const QByteArray& body)
{
    TVersionAnswer a;
    // Digits and a few letters: any 8-bit reading gives the same text.
    QString text = QString::fromLatin1(body);
    // CRLF is replaced first; replacing a lone CR first would turn each CRLF into two line ends
    // and add empty lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    a.Lines = text.split(QLatin1Char('\n'));
    // Only one final empty line is dropped, so "5.1\n1000\n\n" still has three lines and stays
    // Malformed.
    if (!a.Lines.isEmpty() && a.Lines.last().isEmpty())
        a.Lines.removeLast();
    // Any line can make a refusal, whatever the shape of the rest.
    for (const QString& line : a.Lines) {
        const QString up = line.toUpper();
        if (up.contains(QLatin1String("ERREUR")) || up.contains(QLatin1String("ERROR"))) {
            a.Status = TVersionAnswer::Refused;
            return a;
        }
    }
    if (a.Lines.size() != 2 || !IsVersionText(a.Lines[0]))
        return a;
    // Ten digits allow values above the range tested next, for example 9999999999, which is then
    // rejected.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,10}$"));
    const QString size = a.Lines[1].trimmed();
    if (!digits.match(size).hasMatch())
        return a;
    const qint64 n = size.toLongLong();
    if (n <= 0 || n > 0x7fffffff)
        return a;
    a.Version = a.Lines[0].trimmed();
    a.FileSize = n;
    a.Status = TVersionAnswer::Ok;
    return a;
}

// Each UTF-16 unit is encoded by its own code, not as UTF-8 bytes: 'é' gives "%E9" and '-' gives
// "%2D".
QString FormEncode(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            out += c;
        else if (u == ' ')
            out += QLatin1Char('+');
        else
            out += QLatin1Char('%') + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

bool IsAllowedUpdateUrl(const QUrl& url)
{
    // A relative or host-less address is refused before the scheme is looked at.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

bool ProxyFromSettings(const QString& host, const QString& port, QNetworkProxy& proxy, QString* error)
{
    const QString h = host.trimmed();
    if (h.isEmpty()) {
        proxy = QNetworkProxy(QNetworkProxy::NoProxy);
        return true;
    }
    // A host name (letters, digits, hyphens, dots) or an IP address.
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // An IP literal is taken as it is; otherwise the host must be dot-separated labels of up to 63
    // characters, not starting or ending with a hyphen, 253 characters in all.
    if (QHostAddress(h).isNull() && !name.match(h).hasMatch()) {
        if (error)
            *error = QStringLiteral("L'adresse du proxy « %1 » n'est pas un nom de machine valide.").arg(h);
        return false;
    }
    // An empty port means 80. "8080" passes, while "0", "70000" and "80a" are refused.
    const QString p = port.trimmed().isEmpty() ? QStringLiteral("80") : port.trimmed();
    bool ok = false;
    const int n = p.toInt(&ok);
    if (!ok || n < 1 || n > 65535) {
        if (error)
            *error = QStringLiteral("Le port du proxy « %1 » n'est pas un numéro de port valide.").arg(p);
        return false;
    }
    proxy = QNetworkProxy(QNetworkProxy::HttpProxy, h, quint16(n));
    return true;
}

namespace {
QString WithSlash(const QString& server) { return server.endsWith(QLatin1Char('/')) ? server : server + QLatin1Char('/'); }
} // namespace

QString InstallerFileName() { return QStringLiteral("vesk_amd64.deb"); }

QUrl VersionEndpoint(const QString& server) { return QUrl(WithSlash(server.trimmed()) + QStringLiteral("Vesk/version.php")); }

QUrl InstallerAddress(const QString& server)
{
    return QUrl(WithSlash(server.trimmed()) + QStringLiteral("Vesk/") + InstallerFileName());
}
