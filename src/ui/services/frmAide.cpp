/*
 * Builds a top-level help window: a tool bar whose buttons drive the history of a QTextBrowser,
 * and the browser showing the document chosen by HelpSource. Link clicks are handled here rather
 * than by the browser. File and resource pages stay inside the browser and other addresses go to
 * OuvrirAdresse. ShowFor reuses the window a parent already has.
 */
#include "frmAide.h"

#include "controls/dmIcones.h"
#include "services/unCommandes.h"
#include "unGlobals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton* AddButton(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& text, const QString& icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    // The tooltip drops the mnemonic marker, so "&Précédent" becomes "Précédent".
    b->setToolTip(QString(text).remove(QLatin1Char('&')));
    b->setIcon(Icone(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}
} // namespace

TFormAide::TFormAide(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormAide"));
    // Closing destroys the window, so the next ShowFor builds a new one at the start of the
    // document.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Aide de Vesk"));
    setWindowIcon(IconeProgramme());

    auto* bar = new QHBoxLayout;
    ButtonPrevious = AddButton(this, bar, "ButtonPrevious", QStringLiteral("&Précédent"), Icones::Precedent);
    ButtonNext = AddButton(this, bar, "ButtonNext", QStringLiteral("&Suivant"), Icones::Suivant);
    ButtonHome = AddButton(this, bar, "ButtonHome", QStringLiteral("S&ommaire"), Icones::Accueil);
    bar->addStretch();
    ButtonClose = AddButton(this, bar, "ButtonClose", QStringLiteral("&Fermer"), Icones::Fermer);

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setAccessibleName(QStringLiteral("Texte de l'aide"));
    // Our own links (pages, anchors, pictures) stay here; addresses outside
    // go to the desktop.
    Browser->setOpenLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, &TFormAide::LinkClicked);
    connect(Browser, &QTextBrowser::backwardAvailable, ButtonPrevious, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ButtonNext, &QWidget::setEnabled);
    connect(ButtonPrevious, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ButtonNext, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(ButtonHome, &QToolButton::clicked, Browser, &QTextBrowser::home);
    connect(ButtonClose, &QToolButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    // Both stay disabled until the browser reports history through the signals connected above.
    ButtonPrevious->setEnabled(false);
    ButtonNext->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(Browser, 1);
    resize(720, 560);
    Browser->setSource(HelpSource());
}

QUrl TFormAide::HelpSource()
{
    // The copy under DirProgram wins, then the one in the executable's folder; the resource copy
    // is returned with no existence check.
    for (const QString& file : {DirProgram + QStringLiteral("Aide/Vesk.html"),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/Aide/Vesk.html")})
        if (QFileInfo::exists(file))
            return QUrl::fromLocalFile(file);
    return QUrl(QStringLiteral("qrc:/Aide/Vesk.html"));
}

TFormAide* TFormAide::ShowFor(QWidget* parent, const QString& anchor)
{
    // Only a direct child counts; a null parent always gets a new window with no owner.
    TFormAide* aide = parent ? parent->findChild<TFormAide*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!aide)
        aide = new TFormAide(parent);
    aide->ShowAnchor(anchor);
    aide->show();
    aide->raise();
    aide->activateWindow();
    return aide;
}

void TFormAide::ShowAnchor(const QString& anchor)
{
    // An empty anchor keeps the current position, so a reused window stays where the user left it.
    if (!anchor.isEmpty())
        Browser->scrollToAnchor(anchor);
}

void TFormAide::LinkClicked(const QUrl& url)
{
    // Relative links resolve against the current page: "page2.html#x" clicked in
    // ".../Aide/Vesk.html" gives ".../Aide/page2.html#x".
    const QUrl target = Browser->source().resolved(url);
    const QString scheme = target.scheme();
    if (scheme == QStringLiteral("file") || scheme == QStringLiteral("qrc")) {
        Browser->setSource(target); // pages and anchors of ours, kept in the history
        return;
    }
    // Web, mail and any other scheme leave the browser's page and history untouched.
    OuvrirAdresse(target);
}
