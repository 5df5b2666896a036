/*
 * Turns typed text into an http or https address, and keeps the browser's visited addresses with a
 * current index.
 */
#include "unConnexion.h"

#include <QRegularExpression>
#include <QStringList>

bool IsWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl InstitutionUrl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // "www.banque.fr" (or "banque.fr:8080") has no scheme: the web is
    // meant. Any scheme but http and https is refused.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    const QUrl url = scheme.match(t).hasMatch() ? QUrl(t, QUrl::TolerantMode)
                                                : QUrl(QStringLiteral("http://") + t, QUrl::TolerantMode);
    return IsWebUrl(url) ? url : QUrl();
}

void TConnexionHistory::BeforeNavigate(const QString& address)
{
    const int known = int(HistoryList.indexOf(address));
    if (known >= 0) {
        HistoryIndex = known;
        return;
    }
    // With [a, b, c] at index 1, navigating to d erases b and c, leaving [a, d] at index 1.
    if (HistoryIndex >= 0 && HistoryIndex < HistoryList.size() - 1)
        HistoryList.erase(HistoryList.begin() + HistoryIndex, HistoryList.end());
    HistoryList.append(address);
    HistoryIndex = int(HistoryList.size()) - 1;
}
