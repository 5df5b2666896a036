#pragma once
// The help window: the program's own French help document, shown in a text
// browser with its links and pictures, so that help always opens whatever
// the desktop offers. Addresses outside the document go to the desktop.
#include <QWidget>

class QTextBrowser;
class QToolButton;

class TFormAide : public QWidget {
    Q_OBJECT
public:
    explicit TFormAide(QWidget* parent = nullptr);

    // The help window of `parent` (made when it has none), shown, raised and
    // at `anchor` when given.
    static TFormAide* ShowFor(QWidget* parent, const QString& anchor = {});
    // The help document: beside the program, else the copy built into it.
    static QUrl HelpSource();

    void ShowAnchor(const QString& anchor);

    QTextBrowser* Browser = nullptr;
    QToolButton* ButtonPrevious = nullptr;
    QToolButton* ButtonNext = nullptr;
    QToolButton* ButtonHome = nullptr;
    QToolButton* ButtonClose = nullptr;

private:
    void LinkClicked(const QUrl& url);
};
