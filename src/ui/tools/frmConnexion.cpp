/*
 * A browser window on Qt WebEngine that checks every address it opens. TConnexionPage passes each
 * main-frame navigation to BeforeNavigate, which refuses anything IsWebUrl rejects, records the
 * address in History, and updates the address box, status bar and back/forward buttons. Navigate
 * turns the address box text into a URL with InstitutionUrl and sets UpdateCombo, so only
 * navigations started from the box move their address to the top of the box's list. Back and
 * forward load addresses from History by index. The window deletes itself when closed.
 */
#include "frmConnexion.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// Lets the window see (and refuse) every navigation of the main frame.
class TConnexionPage : public QWebEnginePage {
public:
    TConnexionPage(TFormConnexion* form, QObject* parent) : QWebEnginePage(parent), FForm(form) {}

protected:
    // Sub-frame navigations are always accepted; only main-frame ones go through BeforeNavigate.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        return !isMainFrame || FForm->BeforeNavigate(url);
    }

private:
    TFormConnexion* FForm;
};
} // namespace

TFormConnexion::TFormConnexion(QWidget* parent)
    : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormConnexion"));
    // With this flag the window deletes itself on close, so ShowConnexion's caller never deletes
    // the pointer it gets back.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 650);

    auto* bar = addToolBar(QStringLiteral("Navigation"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto button = [&](const char* name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(b);
        return b;
    };
    B_Precedente = button("B_Precedente", QStringLiteral("Précédente"), QStyle::SP_ArrowBack);
    B_Suivante = button("B_Suivante", QStringLiteral("Suivante"), QStyle::SP_ArrowForward);
    B_Stop = button("B_Stop", QStringLiteral("Stop"), QStyle::SP_BrowserStop);
    B_Rafraichir = button("B_Rafraichir", QStringLiteral("Rafraichir"), QStyle::SP_BrowserReload);
    // GoTo ignores an index outside History.HistoryList, so the buttons do nothing at either end
    // of the history.
    connect(B_Precedente, &QToolButton::clicked, this, [this] { GoTo(History.HistoryIndex - 1); });
    connect(B_Suivante, &QToolButton::clicked, this, [this] { GoTo(History.HistoryIndex + 1); });
    connect(B_Rafraichir, &QToolButton::clicked, this, &TFormConnexion::Navigate);
    // The shortcuts click the buttons, and clicking a disabled button does nothing, so Alt+Left
    // and Alt+Right follow the same enabled state as the buttons.
    auto* back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(back, &QShortcut::activated, B_Precedente, &QToolButton::click);
    auto* forward = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this);
    connect(forward, &QShortcut::activated, B_Suivante, &QToolButton::click);

    auto* band = addToolBar(QStringLiteral("Adresse"));
    band->setObjectName(QStringLiteral("ToolBar2"));
    band->setMovable(false);
    imLogo = new QLabel(band);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    band->addWidget(imLogo);
    URLs = new QComboBox(band);
    URLs->setObjectName(QStringLiteral("URLs"));
    URLs->setEditable(true);
    URLs->setToolTip(QStringLiteral("URL"));
    URLs->setInsertPolicy(QComboBox::NoInsert);
    URLs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    band->addWidget(URLs);
    connect(URLs->lineEdit(), &QLineEdit::returnPressed, this, &TFormConnexion::Navigate);
    connect(URLs, &QComboBox::activated, this, [this](int) { Navigate(); });

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The page is parented to the view, so it is deleted along with it.
    WebBrowser1->setPage(new TConnexionPage(this, WebBrowser1));
    setCentralWidget(WebBrowser1);
    connect(B_Stop, &QToolButton::clicked, WebBrowser1, &QWebEngineView::stop);
    connect(WebBrowser1, &QWebEngineView::loadStarted, this, [this] { SetLoading(true); });
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool) { SetLoading(false); });

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Sets the idle look of Stop and the back/forward state before any page loads.
    SetLoading(false);
    UpdateButtons();
}

TFormConnexion* TFormConnexion::ShowConnexion(QWidget* parent, const QString& title, const QString& address,
                                              const QString& logo)
{
    auto* form = new TFormConnexion(parent);
    form->setWindowTitle(title);
    form->URLs->setEditText(address);
    if (!logo.isEmpty())
        form->SetLogo(logo);
    form->ShowAndNavigate();
    return form;
}

void TFormConnexion::SetLogo(const QString& fileName)
{
    // A file that cannot be read gives a null pixmap and no logo is set. Logos taller than 32 px
    // are scaled to 32 (a 64 px logo becomes 32), while shorter ones keep their height (a 20 px
    // logo stays 20).
    const QPixmap logo(fileName);
    if (!logo.isNull())
        imLogo->setPixmap(logo.scaledToHeight(qMin(logo.height(), 32), Qt::SmoothTransformation));
}

void TFormConnexion::ShowAndNavigate()
{
    // Centres the window on the primary screen when there is one; otherwise it keeps its default
    // position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    Navigate();
}

void TFormConnexion::Navigate()
{
    const QUrl url = InstitutionUrl(URLs->currentText());
    // An empty URL from InstitutionUrl means the text was refused. The message quotes what was
    // typed and nothing is loaded.
    if (url.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("Adresse refusée (seules les adresses http et https s'ouvrent) : %1")
                                     .arg(URLs->currentText()));
        return;
    }
    // Set just before loading, so that BeforeNavigate, seeing the main-frame request this load
    // starts, adds the address to the box's list.
    UpdateCombo = true;
    WebBrowser1->load(url);
}

bool TFormConnexion::BeforeNavigate(const QUrl& url)
{
    if (!IsWebUrl(url)) {
        statusBar()->showMessage(QStringLiteral("Adresse refusée : %1").arg(url.toString()));
        return false;
    }
    const QString address = url.toString();
    // History is given the address before UpdateButtons reads CanGoBack and CanGoForward from it.
    History.BeforeNavigate(address);
    if (UpdateCombo) {
        UpdateCombo = false;
        // Any earlier copy of the address is removed before it is inserted at index 0, so each
        // address appears once and the most recent comes first.
        const int at = URLs->findText(address);
        if (at >= 0)
            URLs->removeItem(at);
        URLs->insertItem(0, address);
    }
    // For a link or a history step, findText can return -1, and setting index -1 clears the edit
    // text, so setEditText then writes the address back.
    URLs->setCurrentIndex(URLs->findText(address));
    URLs->setEditText(address);
    statusBar()->showMessage(address);
    UpdateButtons();
    return true;
}

void TFormConnexion::GoTo(int historyIndex)
{
    // Out-of-range requests are ignored; for example, Précédente at HistoryIndex 0 asks for -1.
    if (historyIndex < 0 || historyIndex >= History.HistoryList.size())
        return;
    // This load does not set UpdateCombo, so moving through the history leaves the order of the
    // address list unchanged.
    WebBrowser1->load(QUrl(History.HistoryList[historyIndex]));
}

void TFormConnexion::UpdateButtons()
{
    B_Precedente->setEnabled(History.CanGoBack());
    B_Suivante->setEnabled(History.CanGoForward());
}

void TFormConnexion::SetLoading(bool loading)
{
    B_Stop->setEnabled(loading);
    // Stop is enabled only while a page loads, and its icon switches between the browser-stop and
    // cancel pixmaps.
    B_Stop->setIcon(style()->standardIcon(loading ? QStyle::SP_BrowserStop : QStyle::SP_DialogCancelButton));
}
