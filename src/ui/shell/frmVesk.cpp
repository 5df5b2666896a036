#include "frmVesk.h"

#include "UnPas2.h"
#include "shell/TPrompt.h"
#include "shell/unGlobals.h"
#include "shell/unRoutine.h"
#include "shell/unDefinition.h"
#include "shell/unException.h"
#include "shell/unStartUp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

TFormVesk* FormVesk = nullptr;

TFormVesk::TFormVesk(QWidget* parent, const QString& instanceName)
    : QMainWindow(parent)
{
    FormVesk = this;
    CreateContents();
    UnPas2 = new TUnPas2(this, instanceName);
    UnPas2->Loaded();
    FormCreate();
}

TFormVesk::~TFormVesk()
{
    if (FormVesk == this)
        FormVesk = nullptr;
    // Accounts own their summary frames: free them before our children go.
    delete ListCompte;
    ListCompte = nullptr;
}

bool TFormVesk::Terminated() const { return UnPas2->Terminated(); }

void TFormVesk::PostCloseSaisie(QObject* mainWindow, int frame)
{
    QCoreApplication::postEvent(mainWindow, new TCloseSaisieEvent(frame));
}

void TFormVesk::CreateContents()
{
    setObjectName(QStringLiteral("FormVesk"));
    setWindowTitle(QStringLiteral("Suivi de compte"));
    MI_Fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    MI_Fichier->setObjectName(QStringLiteral("MI_Fichier"));
    MI_Quitter = MI_Fichier->addAction(QStringLiteral("&Quitter"));
    MI_Quitter->setObjectName(QStringLiteral("MI_Quitter"));
    MI_Quitter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(MI_Quitter, &QAction::triggered, this, &QWidget::close);

    // Client area 670 x 461 below the menu, centred on the screen.
    resize(670, 461 + menuBar()->sizeHint().height());
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    auto makeTimer = [this](const char* name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        return t;
    };
    TimerAutoOpen = makeTimer("TimerAutoOpen", 500);
    TimerCheckVersion = makeTimer("TimerCheckVersion", 10000);
    TimerDate = makeTimer("TimerDate", 10000);
    connect(TimerAutoOpen, &QTimer::timeout, this, [this] { TimerAutoOpen->stop(); });
    connect(TimerCheckVersion, &QTimer::timeout, this, [this] { TimerCheckVersion->stop(); });
    connect(TimerDate, &QTimer::timeout, this, &TFormVesk::TimerDateTimer);

    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFormVesk::CommitData);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TFormVesk::FormClose);
}

void TFormVesk::FormCreate()
{
    QCoreApplication::processEvents();
    if (Terminated())
        return;
    WindowSaisie = false;

    QString error;
    if (!CreateUserFolders(&error)) {
        FCreationFailed = true;
        Prompt().Error(error, QStringLiteral("Vesk"));
        return;
    }
    if (!LoadListCompte()) {
        FCreationFailed = true;
        return;
    }
    DecodeToday();
    First = true;
}

void TFormVesk::DecodeToday()
{
    const QDate today = Today();
    AnneeEnCours = today.year();
    MoisEnCours = today.month();
    JourEnCours = today.day();
}

bool TFormVesk::LoadListCompte()
{
    FLastOpenId = -1;
    delete ListCompte;
    ListCompte = new TListCompte;
    try {
        ListCompte->LoadFromFile();
    } catch (const EVeskError& e) {
        // Stop rather than run on defaults that a later save would write over the user's files.
        Prompt().Error(e.Message(), QStringLiteral("Vesk"));
        return false;
    }
    FLastOpenId = ListCompte->GetIndex(ListCompte->Vesk().FIdCompte);
    return true;
}

void TFormVesk::SaveListCompte()
{
    if (!ListCompte)
        return;
    if (FLastOpenId >= 0 && FLastOpenId < ListCompte->NbCompte())
        ListCompte->Vesk().FIdCompte = ListCompte->Compte(FLastOpenId)->InternalNumber();
    try {
        ListCompte->SaveToFile(false, false);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message(), QStringLiteral("Vesk"));
    }
}

void TFormVesk::FormPaintFirstTime()
{
    if (!First)
        return;
    First = false;
    EnableMenuCompte(false);
    FTitleCaption = QStringLiteral("Suivi de compte");
    TimerDate->start();
}

void TFormVesk::EnableMenuCompte(bool) {}

void TFormVesk::CloseSaisie(bool, bool) { WindowSaisie = false; }

void TFormVesk::TimerDateTimer()
{
    if (Today().day() == JourEnCours)
        return;
    DecodeToday();
}

void TFormVesk::FormClose()
{
    if (FClosed || Terminated() || FCreationFailed)
        return;
    FClosed = true;
    CloseSaisie(true, false);
    SaveListCompte();
}

void TFormVesk::CloseSaisieMessage(int frame)
{
    if (frame == TCloseSaisieEvent::FrameEcheancier) {
        CloseSaisie(false, true);
        return;
    }
    CloseSaisie(true, true);
    WindowSaisie = false;
    EnableMenuCompte(false);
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

bool TFormVesk::event(QEvent* e)
{
    if (e->type() == TCloseSaisieEvent::EventType) {
        CloseSaisieMessage(static_cast<TCloseSaisieEvent*>(e)->Frame);
        return true;
    }
    if ((e->type() == QEvent::Paint || e->type() == QEvent::Show) && First && !FFirstPaintQueued) {
        // Out of the paint handler: the first-time work may ask questions.
        FFirstPaintQueued = true;
        QMetaObject::invokeMethod(this, &TFormVesk::FormPaintFirstTime, Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

void TFormVesk::closeEvent(QCloseEvent* e)
{
    FormClose();
    QMainWindow::closeEvent(e);
}
