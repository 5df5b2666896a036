#pragma once
// The program's main window: the welcome panel or the summary of every
// account, account opening, the catch-up of accounts at start and at each
// change of day, the menu bar, the notification-area icon, and the
// placement kept in Display.ini.
#include "unBackup.h"
#include "unUpdateCompte.h"

#include <QEvent>
#include <QDate>
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSessionManager;
class QSettings;
class QSystemTrayIcon;
class QTextEdit;
class QTimer;
class TCompte;
class TdtmVesk;
class TVeskSession;
class TFrameCompte;
class TFrameEcheancier;
class TFrameSaisie;
class TUnPas2;
class TdtmVersion;
class TDM_Report;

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

class TFormVesk : public QMainWindow, public TRestoreHost, public TUpdateCompteHost {
    Q_OBJECT
public:
    // `instanceName` names the single-instance server (empty: the default).
    explicit TFormVesk(TVeskSession& session, QWidget* parent = nullptr, const QString& instanceName = {});
    ~TFormVesk() override;

    // The summary frame of the account at list index `index`, made on first
    // use (nullptr for an index out of range).
    TFrameCompte* FrameOf(int index);

    // A second start handed over to the running instance: the program stops.
    bool Terminated() const;
    // The creation could not make the data folders: the program stops.
    bool CreationFailed() const { return FCreationFailed; }

    // Asks the main window to remove the docked frame (0 entry, 1 schedule).
    static void PostCloseSaisie(QObject* mainWindow, int frame);

    // --- Accounts (TRestoreHost) ---
    // Loads an account into the operations store; false for an archived
    // account or unreadable tables (with a message for the latter).
    bool LoadCompte(int aIndex, bool aCheckDate) override;
    bool LoadCompte(TdtmVesk& store, int aIndex, bool aCheckDate) override;
    TVeskSession& Session() const { return FSession; }
    // Brings the account up to the given month (the current date's).
    void UpdateCompte(int aIndex, int aAnnee, int aMois);
    void RefreshFramesCompte(bool aShow, bool aDock) override;
    void HideFramesCompte() override;
    // aId is a list index.
    void OpenCompte(int aId);
    void SelectCompte(int aIdCompte, int aAnnee, int aMois) override;
    void EnableMenuCompte(bool aValue) override;
    void ShowSaisie(int aAnnee, int aMois);
    // The window title of a view: FTitleCaption alone (aVue empty: summary),
    // or with the current account's name and the view ("- Saisie",
    // "- Echéancier"). The only place that titles the main window.
    void SetTitreVue(const QString& aVue);
    void CloseSaisie(bool aClose, bool aRefresh) override;
    // Saves and removes the docked schedule frame.
    void CloseEcheancier(bool aClose, bool aRefresh);
    void SaveSaisie() override;
    void PrintRIB(TCompte* aCompte);
    // The change-of-day processing (run by TimerDate, and by hand after
    // commands that stop the timer).
    void TimerDateTimer();

    // --- Display.ini (window placement, panel widths, grid layouts) ---
    void RestorePlacement();
    void SavePlacement();
    static int ReadDisplayInt(const QString& key, int defaultValue);
    static void WriteDisplayInt(const QString& key, int value);

    // --- Menu commands ---
    void MI_OpenCompteClick();
    void MI_ReadMonthClick();
    void MI_PointageClick();
    // The reconciliation of the open account (chosen first when none is
    // open), on the statement file `releve` when one is given.
    void OpenPointage(const QString& releve);
    // The import of the statement file `releve` (the account chosen first
    // when none is open).
    void OpenImport(const QString& releve);
    // The open account, or the one the user picks for a statement file;
    // false when there is none.
    bool CompteForReleve();
    // The restore of an account from the archive `archive`, with the
    // restore's usual questions.
    void OpenArchive(const QString& archive);
    void MI_ImportClick();
    // The review and import of a statement file into the open account (the
    // menu, a file dropped on the window, a file named on the command line);
    // the number of operations added.
    int ImportReleve(const QString& fileName);
    void MI_ExportClick();
    void MI_ImprimerClick();
    void MI_ImprimerRIBClick();
    void MI_CloseClick();
    void MI_CodeRefClick();
    void MI_EcheancierClick();
    void MI_EcheancesDuesClick();
    void MI_VirementClick();
    void MI_AddCompteClick();
    void MI_EditSoldeClick();
    void MI_EditBaseClick();
    void MI_StatistiqueClick();
    void MI_CalculatriceClick();
    void MI_CreditClick();
    void MI_ConnexionClick();
    void MI_BackupClick();
    void MI_RestoreClick();
    void MI_ConfigurationClick();
    void MI_AideVeskClick();
    void MI_UpdateClick();
    void MI_AProposClick();
    // "Édition": the last change of the open account taken back or made again.
    void MI_AnnulerClick();
    void MI_RetablirClick();
    // Their texts name the step ("Annuler la suppression de « … »").
    void UpdateUndoMenu();
    // One step back or forward, the entry screen redrawn, an error said.
    void RunUndoStep(bool (TdtmVesk::*step)());

    // First calculator of the desktop found on the PATH (empty when none).
    static QString FindCalculatrice();
    // The French help document beside the program.
    static QString HelpFileName(); // DirProgram + "Aide/Vesk.html"
    // The application icon (window, tray, welcome panel, summary frames).
    static QIcon ApplicationIcon();

    // Run once the start is over: the window shown and the last account
    // opened automatically (a file given on the command line opens then).
    std::function<void()> OnStarted;
    // A file handed over by a later start ("Ouvrir avec Vesk" while the
    // program runs).
    std::function<void(const QString&)> OnOpenFile;

    // --- Update service ---
    // The version check (silent: only a newer version is told).
    void CheckVersion(bool aSilent);
    TdtmVersion* dtmVersion = nullptr;

    // Starts the built-in browser window (title, address, logo file); the
    // program installs it. Without it, or when it returns false (the window
    // could not start), the desktop's browser opens the address.
    std::function<bool(QWidget* parent, const QString& title, const QString& address, const QString& logo)> OpenBrowser;

    // --- Notification-area icon ---
    // Shows or hides it (setting TrayIcon, at start and after the configuration).
    void ShowTrayIcon(bool aShow);
    bool TrayIconShown() const { return FTrayShown; }
    // A click on the icon: restores a hidden or minimized window, minimizes a shown one.
    void TrayIconClick();

    // Design-time contents.
    TUnPas2* UnPas2 = nullptr;
    QScrollArea* ClientArea = nullptr;
    QWidget* pCompte = nullptr;
    QWidget* pWelcome = nullptr;
    QLabel* lWelcome = nullptr;
    QLabel* imVesk = nullptr;
    QTextEdit* mWelcome = nullptr;
    QPushButton* B_New = nullptr;
    QTimer* TimerAutoOpen = nullptr;
    QTimer* TimerCheckVersion = nullptr;
    QTimer* TimerDate = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr;
    QMenu* PopupMenuTray = nullptr;

    QMenu* MI_Fichier = nullptr;
    QMenu* MI_Edition = nullptr;
    QAction* MI_Annuler = nullptr;
    QAction* MI_Retablir = nullptr;
    QMenu* MI_Comptes = nullptr;
    QMenu* MI_Outils = nullptr;
    QMenu* MI_Aide = nullptr;
    QAction* MI_OpenCompte = nullptr;
    QAction* MI_ReadMonth = nullptr;
    QAction* MI_Pointage = nullptr;
    QAction* MI_Import = nullptr;
    QAction* MI_Export = nullptr;
    QAction* MI_Imprimer = nullptr;
    QAction* MI_ImprimerRIB = nullptr;
    QAction* MI_Close = nullptr;
    QAction* MI_CodeRef = nullptr;
    QAction* MI_Echeancier = nullptr;
    QAction* MI_EcheancesDues = nullptr;
    QAction* MI_Virement = nullptr;
    QAction* MI_AddCompte = nullptr;
    QAction* MI_EditSolde = nullptr;
    QAction* MI_EditBase = nullptr;
    QAction* MI_Statistique = nullptr;
    QAction* MI_Calculatrice = nullptr;
    QAction* MI_Credit = nullptr;
    QAction* MI_Connexion = nullptr;
    QAction* MI_Backup = nullptr;
    QAction* MI_Restore = nullptr;
    QAction* MI_Configuration = nullptr;
    QAction* MI_AideVesk = nullptr;
    QAction* MI_Update = nullptr;
    QAction* MI_APropos = nullptr;
    QAction* MIP_Connexion = nullptr;
    QAction* MIP_Close = nullptr;

    int LastMois = 0;
    // Today's date as of the start or the last change of day.
    QDate FDateEnCours;
    int LastAnnee = 0;
    bool WindowSaisie = false;
    int FLastOpenId = -1;
    QString FTitleCaption;
    QString FSkipRestoreFile;
    bool First = false;
    std::unique_ptr<TDM_Report> FReport;

    // The docked entry frame (null when none) and the month it was opened on.
    TFrameSaisie* FrameSaisie = nullptr;
    // The docked schedule frame (null when none); the entry frame comes
    // back on LastAnnee/LastMois when it closes.
    TFrameEcheancier* FrameEcheancier = nullptr;
    // The report module, made on the first print and kept to the end.
    TDM_Report& Report();
    void InstallPrintHandlers();
    // The operation search of the open account, modal.
    void ShowSearch();
    // "&Imprimer" of the schedule screen: its document in the preview.
    void ShowEcheancierReport();
    bool SaisieDocked() const { return FSaisieDocked; }
    int SaisieAnnee() const { return FSaisieAnnee; }
    int SaisieMois() const { return FSaisieMois; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    void CreateContents();
    void CreateWelcome();
    void CreateMenus();
    void CreateTrayIcon();
    void CreateTimers();
    void FormCreate();
    void FormPaintFirstTime();
    void FormClose();
    void CloseSaisieMessage(int frame);
    void CommitData(QSessionManager& manager);
    void LayoutPanels();
    void RunOnStarted();

    bool LoadListCompte();
    void SaveListCompte();
    void DecodeToday();
    // Every summary frame draws its title in the normal colour.
    void SetBlackColor();
    // Frames whose account left the list are dropped.
    void DropStaleFramesCompte();
    // The store saves the account (settings and operations); a failure is reported.
    void SaveData(TCompte* aCompte, bool aClose);
    void DockFrame(QWidget* frame);
    void UndockFrame();

private:
    // Summary frames by account internal number; children of pCompte.
    TVeskSession& FSession;
    std::map<int, TFrameCompte*> FFramesCompte;
    bool FCreationFailed = false;
    bool FClosed = false;
    bool FFirstPaintQueued = false;
    bool FTrayShown = false;
    bool FHiddenInTray = false;
    bool FSaisieDocked = false;
    int FSaisieAnnee = 0;
    int FSaisieMois = 0;
};

