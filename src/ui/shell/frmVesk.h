#pragma once
// The program's main window: start-up work at creation, the one-time work of
// the first paint, the close sequence, and the request a docked frame posts
// to be removed.
#include <QEvent>
#include <QMainWindow>

class QAction;
class QMenu;
class QSessionManager;
class QTimer;
class TUnPas2;

// Posted (never sent) by a docked frame that wants to be removed, so that it
// is not destroyed from inside its own handler.
class TCloseSaisieEvent : public QEvent {
public:
    enum TFrame { FrameSaisie = 0, FrameEcheancier = 1 };
    static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 0x401);
    explicit TCloseSaisieEvent(int frame)
        : QEvent(EventType)
        , Frame(frame)
    {
    }
    const int Frame;
};

class TFormVesk : public QMainWindow {
    Q_OBJECT
public:
    // `instanceName` names the single-instance server (empty: the default).
    explicit TFormVesk(QWidget* parent = nullptr, const QString& instanceName = {});
    ~TFormVesk() override;

    // A second start handed over to the running instance: the program stops.
    bool Terminated() const;
    // The creation could not make the data folders: the program stops.
    bool CreationFailed() const { return FCreationFailed; }

    // Asks the main window to remove the docked frame (0 entry, 1 schedule).
    static void PostCloseSaisie(QObject* mainWindow, int frame);

    TUnPas2* UnPas2 = nullptr;
    QMenu* MI_Fichier = nullptr;
    QAction* MI_Quitter = nullptr;
    QTimer* TimerAutoOpen = nullptr;
    QTimer* TimerCheckVersion = nullptr;
    QTimer* TimerDate = nullptr;

    int LastMois = 0;
    int LastAnnee = 0;
    bool WindowSaisie = false;
    int FLastOpenId = -1;
    QString FTitleCaption;
    bool First = false;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    void CreateContents();
    void FormCreate();
    void FormPaintFirstTime();
    void FormClose();
    void CloseSaisieMessage(int frame);
    void CommitData(QSessionManager& manager);

    bool LoadListCompte();
    void SaveListCompte();
    void DecodeToday();
    void CloseSaisie(bool close, bool refresh);
    void EnableMenuCompte(bool enable);
    void TimerDateTimer();

private:
    bool FCreationFailed = false;
    bool FClosed = false;
    bool FFirstPaintQueued = false;
};

// The one main window of the process (null before its creation and after).
extern TFormVesk* FormVesk;
