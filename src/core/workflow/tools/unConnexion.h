#pragma once
// The institution's web address as the program opens it: only http and
// https (an address typed without its scheme is taken as http).
#include <QString>
#include <QUrl>

// The address to open, or an empty QUrl when `text` is not a web address.
QUrl InstitutionUrl(const QString& text);
bool IsWebUrl(const QUrl& url);

// The browser window's history: visited addresses and the current one.
struct TConnexionHistory {
    QStringList HistoryList;
    int HistoryIndex = -1;
    // Before each navigation to `address`: an address already visited
    // becomes current; otherwise what follows the current entry (the current
    // entry included, when it is not the last) is dropped and the address
    // appended.
    void BeforeNavigate(const QString& address);
    bool CanGoBack() const { return HistoryIndex > 0; }
    bool CanGoForward() const { return HistoryIndex >= 0 && HistoryIndex < HistoryList.size() - 1; }
};
