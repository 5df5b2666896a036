/*
 * Main window that drives the program over a TVeskSession, which holds the account list and the
 * store. The constructor builds the widgets, menus, tray icon and timers, and restores the saved
 * placement. It then creates TUnPas2 and runs FormCreate, which creates the folders, loads and
 * upgrades the account list, and hooks the store callbacks. The first Show or Paint queues
 * FormPaintFirstTime, which applies the minimised start, refreshes the frames, starts the timers
 * and finally runs OnStarted once. A close event and aboutToQuit both lead to FormClose, which
 * runs once thanks to FClosed, while a session commit saves without closing. Summary frames in
 * FFramesCompte point into the account list, so they are deleted before that list is dropped.
 */
#include "frmVesk.h"
#include "unVeskSession.h"

#include "entry/frmBase.h"
#include "print/dmFreeReport.h"
#include "services/UnPas2.h"
#include "controls/WindowPlacement.h"
#include "controls/dmIcones.h"
#include "fraCompte.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unException.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unStartUp.h"
#include "unExportWriters.h"
#include "dmDataBase.h"
#include "dmTransfert.h"
#include "unListLibelle.h"
#include "dmVersion.h"
#include "update/frmUpdateFTP.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QSettings>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>


namespace {
// Used both as the first window title and as FTitleCaption.
const QString Titre = QStringLiteral("Suivi de compte");

// The client area: lays the welcome panel and the account panel out at
// each resize.
class TClientWidget : public QWidget {
public:
    std::function<void()> OnResize;

protected:
    // The layout runs after the base resize, so LayoutPanels reads the new viewport size.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (OnResize)
            OnResize();
    }
};
}

TFormVesk::TFormVesk(TVeskSession& session, QWidget* parent, const QString& instanceName)
    : QMainWindow(parent), FSession(session)
{
    CreateContents();
    // Created before FormCreate, because FormCreate and Terminated both ask UnPas2 whether to go
    // on.
    UnPas2 = new TUnPas2(this, instanceName);
    UnPas2->Loaded();
    // Opened once the request's socket is done with.
    connect(UnPas2, &TUnPas2::OpenRequested, this, [this](const QString& path) {
        // The path is captured by value because the open runs later, from the event loop.
        QMetaObject::invokeMethod(this, [this, path] {
            if (OnOpenFile)
                OnOpenFile(path);
        }, Qt::QueuedConnection);
    });
    setAcceptDrops(true);
    // The print handlers are installed after the data has loaded.
    FormCreate();
    InstallPrintHandlers();
}

TFormVesk::~TFormVesk()
{
    // The filter was installed on the whole application in CreateContents. Removing it stops
    // events from reaching a window being destroyed.
    qApp->removeEventFilter(this);
    // These store callbacks capture this, so they are cleared before the window goes.
    FSession.Store().OnEdited = nullptr;
    FSession.Store().OnFilesRestored = nullptr;
    TFormBase::SetPrintRibHandler({});
    // The summary frames point at accounts: drop them before the list goes.
    for (const auto& [number, frame] : FFramesCompte)
        delete frame;
    FFramesCompte.clear();
    FSession.DropListCompte();
}

bool TFormVesk::Terminated() const { return UnPas2->Terminated(); }

void TFormVesk::PostCloseSaisie(QObject* mainWindow, int frame)
{
    // The event is posted rather than handled directly, so the close happens after the caller has
    // returned. event() then hands it to CloseSaisieMessage. Qt takes ownership of the posted
    // event.
    QCoreApplication::postEvent(mainWindow, new TCloseSaisieEvent(frame));
}

QIcon TFormVesk::ApplicationIcon() { return IconeProgramme(); }

void TFormVesk::CreateContents()
{
    setObjectName(QStringLiteral("FormVesk"));
    setWindowTitle(Titre);
    setWindowIcon(ApplicationIcon());

    // Has no parent until setWidget moves it under the scroll area.
    auto* client = new TClientWidget;
    client->setObjectName(QStringLiteral("ClientWidget"));
    client->OnResize = [this] { LayoutPanels(); };
    ClientArea = new QScrollArea(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    // Resizable, so the client fills the viewport. The minimum size set in LayoutPanels is what
    // brings the scroll bars in.
    ClientArea->setWidgetResizable(true);
    ClientArea->setFrameShape(QFrame::NoFrame);
    ClientArea->setWidget(client);
    setCentralWidget(ClientArea);

    pCompte = new QWidget(client);
    pCompte->setObjectName(QStringLiteral("pCompte"));
    // Starts at the design width. LayoutPanels widens it later.
    pCompte->setFixedWidth(TFrameCompte::FrameWidth);
    pCompte->hide();

    // The welcome panel is parented to ClientArea->widget(), so it must be created after
    // setWidget.
    CreateWelcome();
    CreateMenus();
    CreateTrayIcon();
    CreateTimers();

    // Client area 670 x 461 below the menu, centred on the screen.
    resize(670, 461 + menuBar()->sizeHint().height());
    // This centring only applies when RestorePlacement finds nothing saved to move the window to.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // The user's size, position and maximised state, kept from the last run;
    // docking a frame never changes them.
    RestorePlacement();

    // Every tool-tip of the program is headed "Vesk".
    qApp->installEventFilter(this);

    // A session commit saves through CommitData. Quitting goes through FormClose, which closeEvent
    // also calls. FClosed keeps FormClose to one run.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFormVesk::CommitData);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TFormVesk::FormClose);
}

void TFormVesk::CreateWelcome()
{
    pWelcome = new QFrame(ClientArea->widget());
    pWelcome->setObjectName(QStringLiteral("pWelcome"));
    pWelcome->setFixedSize(361, 145);
    static_cast<QFrame*>(pWelcome)->setFrameShape(QFrame::StyledPanel);

    imVesk = new QLabel(pWelcome);
    imVesk->setObjectName(QStringLiteral("imVesk"));
    imVesk->setGeometry(10, 12, 64, 64);
    imVesk->setAlignment(Qt::AlignCenter);

    lWelcome = new QLabel(QStringLiteral("Bienvenue dans Vesk !"), pWelcome);
    lWelcome->setObjectName(QStringLiteral("lWelcome"));
    QFont f = lWelcome->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lWelcome->setFont(f);
    lWelcome->setGeometry(84, 12, 270, 30);

    mWelcome = new QTextEdit(pWelcome);
    mWelcome->setObjectName(QStringLiteral("mWelcome"));
    mWelcome->setReadOnly(true);
    mWelcome->setFrameShape(QFrame::NoFrame);
    // The viewport is transparent, so the text sits on the panel's own background.
    mWelcome->viewport()->setAutoFillBackground(false);
    mWelcome->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mWelcome->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mWelcome->setPlainText(QStringLiteral("Vous n'avez pas de compte pour le moment.\n"
                                          "Souhaitez-vous en créer un maintenant ?"));
    mWelcome->setLineWrapMode(QTextEdit::NoWrap);
    mWelcome->setGeometry(80, 46, 278, 48);
    // Lets eventFilter move focus from the text to B_New.
    mWelcome->installEventFilter(this);

    B_New = new QPushButton(QStringLiteral("&Créer"), pWelcome);
    B_New->setObjectName(QStringLiteral("B_New"));
    B_New->setGeometry(143, 104, 75, 28);
    B_New->setDefault(true);
    // Creating the first account goes through the same handler as the account editing menu.
    connect(B_New, &QPushButton::clicked, this, &TFormVesk::MI_EditBaseClick);
    pWelcome->hide();
}

void TFormVesk::CreateTimers()
{
    // The timers repeat by default. The auto-open and version timers stop themselves on their
    // first timeout, while TimerDate keeps firing every 10 seconds.
    auto makeTimer = [this](const char* name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        return t;
    };
    TimerAutoOpen = makeTimer("TimerAutoOpen", 500);
    TimerCheckVersion = makeTimer("TimerCheckVersion", 10000);
    TimerDate = makeTimer("TimerDate", 10000);
    connect(TimerAutoOpen, &QTimer::timeout, this, [this] {
        // Stopped before OpenCompte, so a long open cannot fire the timer again. OnStarted runs
        // only after the account is open.
        TimerAutoOpen->stop();
        OpenCompte(FLastOpenId);
        RunOnStarted();
    });
    dtmVersion = new TdtmVersion([this] { return std::make_unique<TFormUpdateFTP>(this); }, this);
    connect(TimerCheckVersion, &QTimer::timeout, this, [this] {
        TimerCheckVersion->stop();
        CheckVersion(true);
    });
    connect(TimerDate, &QTimer::timeout, this, &TFormVesk::TimerDateTimer);
}

void TFormVesk::LayoutPanels()
{
    QWidget* client = ClientArea->widget();
    const int w = ClientArea->viewport()->width();
    const int h = ClientArea->viewport()->height();
    // The summary follows the window's width between its design width and
    // a width that still reads as one line per frame.
    // Wider when a frame's balances need it and the window has the room.
    int needed = 0;
    for (const TFrameCompte* f : pCompte->findChildren<TFrameCompte*>(QString(), Qt::FindDirectChildrenOnly))
        needed = qMax(needed, f->NeededWidth());
    // Examples: at w = 800 with needed = 710, max(730, min(710, 796)) gives 730. At w = 650 with
    // needed = 900, max(580, 646) gives 646, which is raised to 600 only if below it. At w = 1200
    // the result is capped at 980.
    const int frameWidth = qBound(int(TFrameCompte::FrameWidth), qMax(w - 70, qMin(needed, w - 4)),
                                  int(TFrameCompte::MaxFrameWidth));
    // Frames are resized only when the width actually changes, not at every layout pass.
    if (pCompte->width() != frameWidth) {
        pCompte->setFixedWidth(frameWidth);
        for (TFrameCompte* f : pCompte->findChildren<TFrameCompte*>(QString(), Qt::FindDirectChildrenOnly))
            f->SetFrameWidth(frameWidth);
    }
    // The summary is centred horizontally at the top. The welcome panel is centred both ways, with
    // negative offsets clamped to 0 when the window is smaller.
    pCompte->move(qMax(0, (w - pCompte->width()) / 2), 0);
    pWelcome->move(qMax(0, (w - pWelcome->width()) / 2), qMax(0, (h - pWelcome->height()) / 2));
    // Many accounts: the summary scrolls.
    client->setMinimumSize(pCompte->isVisible() ? pCompte->width() : 0,
                           pCompte->isVisible() ? pCompte->height() : 0);
}

void TFormVesk::FormCreate()
{
    // Pending events are processed first. Then nothing else is set up once UnPas2 reports
    // Terminated.
    QCoreApplication::processEvents();
    imVesk->setPixmap(ApplicationIcon().pixmap(64, 64));
    if (Terminated())
        return;
    WindowSaisie = false;

    QString error;
    // Each failure sets FCreationFailed, which later makes FormClose and CommitData skip saving
    // over the user's files.
    if (!CreateUserFolders(&error)) {
        FCreationFailed = true;
        Prompt().Error(error, QStringLiteral("Vesk"));
        return;
    }
    // What an export stopped midway (program killed, machine off) left behind.
    RemoveExportLeftovers(DirAppli + DirNameExport());
    if (!LoadListCompte()) {
        FCreationFailed = true;
        return;
    }
    // Older data folders are brought up to the current format once.
    dtmTransfert().SetDirAppli(DirAppli);
    // Saved only when CheckVersion returns true. A save error is reported and start-up carries on.
    if (dtmTransfert().CheckVersion(*FSession.ListCompte())) {
        try {
            FSession.ListCompte()->SaveToFile(true, true);
        } catch (const EVeskError& e) {
            Prompt().Error(e.Message(), QStringLiteral("Vesk"));
        }
    }
    DecodeToday();
    ShowTrayIcon(FSession.ListCompte()->Vesk().FTrayIcon);
    FSession.Store().OnEdited = [this] { UpdateUndoMenu(); };
    // An undone rename, or one finished at the load, changed the codes file.
    FSession.Store().OnFilesRestored = [this] {
        // Nothing is reloaded when no account is open.
        if (TCompte* compte = FSession.CurrentCompte()) {
            FSession.Store().InitListRefLib(compte->InternalNumber(), FSession.ListRefLib());
            FSession.Store().InitTransaction(compte->InternalNumber(), FSession.ListTransaction());
        }
    };
    // Lets the first Show or Paint queue FormPaintFirstTime.
    First = true;
}

void TFormVesk::DecodeToday()
{
    FDateEnCours = Today();
}

bool TFormVesk::LoadListCompte()
{
    // The old frames are dropped before a new list replaces the accounts they point at.
    FLastOpenId = -1;
    FSession.DropListCompte();
    DropStaleFramesCompte();
    FSession.NewListCompte();
    try {
        FSession.ListCompte()->LoadFromFile();
    } catch (const EVeskError& e) {
        // Stop rather than run on defaults that a later save would write over the user's files.
        Prompt().Error(e.Message(), QStringLiteral("Vesk"));
        return false;
    }
    // The saved account is looked up by its internal number and turned into a list index.
    FLastOpenId = FSession.ListCompte()->GetIndex(FSession.ListCompte()->Vesk().FIdCompte);
    return true;
}

void TFormVesk::SaveListCompte()
{
    if (!FSession.ListCompte())
        return;
    // The open account is stored by its InternalNumber, not by its position, and only when the
    // index is in range.
    if (FLastOpenId >= 0 && FLastOpenId < FSession.ListCompte()->NbCompte())
        FSession.ListCompte()->Vesk().FIdCompte = FSession.ListCompte()->Compte(FLastOpenId)->InternalNumber();
    try {
        FSession.ListCompte()->SaveToFile(false, false);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message(), QStringLiteral("Vesk"));
    }
}

void TFormVesk::FormPaintFirstTime()
{
    if (!First)
        return;
    // When the tray icon is shown, a minimised start hides the window completely and sets
    // FHiddenInTray. Otherwise the window is only minimised.
    if (FSession.ListCompte()->Vesk().FMinimize) {
        if (FTrayShown) {
            FHiddenInTray = true;
            hide();
        }
        else
            showMinimized();
    }
    First = false;
    EnableMenuCompte(false);
    FTitleCaption = Titre;
    // Each account is brought up to date for the current month before the frames are refreshed.
    for (int i = 0; i < FSession.ListCompte()->NbCompte(); ++i)
        UpdateCompte(i, FDateEnCours.year(), FDateEnCours.month());
    RefreshFramesCompte(true, true);
    // Auto-open needs both the setting and a known last account. The timer path then runs
    // OnStarted itself, and every other path queues it.
    if (!FSession.ListCompte()->Vesk().FAutoOpen)
        FLastOpenId = -1;
    if (FLastOpenId != -1 && FSession.ListCompte()->Vesk().FAutoOpen)
        TimerAutoOpen->start();
    else
        QMetaObject::invokeMethod(this, &TFormVesk::RunOnStarted, Qt::QueuedConnection);
    if (FSession.ListCompte()->Vesk().FCheckVersion)
        TimerCheckVersion->start();
    TimerDate->start();
}

void TFormVesk::RunOnStarted()
{
    // The callback is moved out and cleared before it runs, so a nested call finds it empty and it
    // runs at most once. It never runs after close.
    if (!OnStarted || FClosed)
        return;
    const std::function<void()> run = std::move(OnStarted);
    OnStarted = nullptr;
    run();
}

void TFormVesk::FormClose()
{
    if (FClosed || Terminated() || FCreationFailed)
        return;
    FClosed = true;
    // The timers stop first so neither fires during the close. The entry window is closed before
    // the list is saved.
    SavePlacement();
    TimerDate->stop();
    TimerAutoOpen->stop();
    CloseSaisie(true, false);
    SaveListCompte();
    FSession.Store().ClearList(FSession.ListRefLib());
    FSession.ListTransaction().clear();
    if (TrayIcon)
        TrayIcon->hide();
}

void TFormVesk::CloseSaisieMessage(int frame)
{
    // The schedule frame is closed and the entry window is reopened on the last year and month.
    // Any other frame closes entry entirely and puts the account menus back.
    if (frame == TCloseSaisieEvent::FrameEcheancier) {
        CloseSaisie(false, true);
        ShowSaisie(LastAnnee, LastMois);
        return;
    }
    CloseSaisie(true, true);
    WindowSaisie = false;
    EnableMenuCompte(false);
    MI_OpenCompte->setEnabled(true);
}

void TFormVesk::CommitData(QSessionManager& manager)
{
    Q_UNUSED(manager);
    // The session may end without closing the window: save what a close saves
    // (the log-off can still be cancelled, so the window stays usable).
    if (FClosed || Terminated() || FCreationFailed)
        return;
    CloseSaisie(true, false);
    SaveListCompte();
}

// --- Display.ini ---


int TFormVesk::ReadDisplayInt(const QString& key, int defaultValue)
{
    // Each call opens the display settings file and reads or writes keys under the FormVesk group.
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    return s.value(QStringLiteral("FormVesk/") + key, defaultValue).toInt();
}

void TFormVesk::WriteDisplayInt(const QString& key, int value)
{
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    s.setValue(QStringLiteral("FormVesk/") + key, value);
}

void TFormVesk::RestorePlacement()
{
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    RestoreWindowPlacement(s, QStringLiteral("FormVesk"), this);
}

void TFormVesk::SavePlacement()
{
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    SaveWindowPlacement(s, QStringLiteral("FormVesk"), this);
}

// --- Events ---

bool TFormVesk::event(QEvent* e)
{
    // The close event posted by PostCloseSaisie.
    if (e->type() == TCloseSaisieEvent::EventType) {
        CloseSaisieMessage(static_cast<TCloseSaisieEvent*>(e)->Frame);
        return true;
    }
    // FFirstPaintQueued keeps this to one queued call, even though First stays true until
    // FormPaintFirstTime clears it.
    if ((e->type() == QEvent::Paint || e->type() == QEvent::Show) && First && !FFirstPaintQueued) {
        // Out of the paint handler: the first-time work may ask questions.
        FFirstPaintQueued = true;
        QMetaObject::invokeMethod(this, &TFormVesk::FormPaintFirstTime, Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

bool TFormVesk::eventFilter(QObject* watched, QEvent* e)
{
    // Entering the welcome text moves on to its button.
    if (watched == mWelcome && e->type() == QEvent::FocusIn) {
        B_New->setFocus();
        // Returning false lets the text edit still receive its focus event.
        return false;
    }
    // Ctrl+Z (Ctrl+Maj+Z) in a field with nothing typed to take back is the
    // window's: it undoes (redoes) the account's last change. After a
    // recording the focus is back on the date, whose text was set anew.
    if (e->type() == QEvent::ShortcutOverride) {
        // Filtering out the override event keeps the line edit from claiming the key, so the
        // window's own Undo or Redo shortcut fires.
        if (const auto* edit = qobject_cast<QLineEdit*>(watched)) {
            const auto* ke = static_cast<QKeyEvent*>(e);
            if ((ke->matches(QKeySequence::Undo) && !edit->isUndoAvailable())
                || (ke->matches(QKeySequence::Redo) && !edit->isRedoAvailable()))
                return true;
        }
    }
    if (e->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const QString tip = w->toolTip();
        // Only plain-text tips are rewritten. The tip is HTML-escaped and its newlines become
        // `<br>`. Returning true stops Qt from showing the unheaded tip as well.
        if (!tip.isEmpty() && !Qt::mightBeRichText(tip)) {
            const auto* he = static_cast<QHelpEvent*>(e);
            QToolTip::showText(he->globalPos(),
                               QStringLiteral("<b>Vesk</b><br>") + tip.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")),
                               w);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TFormVesk::closeEvent(QCloseEvent* e)
{
    // The save happens before the base class accepts the close.
    FormClose();
    QMainWindow::closeEvent(e);
}
