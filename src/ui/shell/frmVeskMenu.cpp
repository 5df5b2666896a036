// Main window: the menu bar and the commands handled by the window itself.
#include "frmVesk.h"
#include "unVeskSession.h"

#include "entry/fraEcheancier.h"
#include "entry/frmEcheancesDues.h"
#include "entry/fraLibelle.h"
#include "entry/fraSaisie.h"
#include "entry/frmBase.h"
#include "entry/frmConfigRefLib.h"
#include "entry/frmSaisieMois.h"
#include "entry/unFrameCommands.h"
#include "reconcile/frmImport.h"
#include "reconcile/frmPointage.h"
#include "fraCompte.h"
#include "frmConfiguration.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unException.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "services/unRoutineDialogs.h"
#include "dmDataBase.h"
#include "store/frmInitialSolde.h"
#include "store/frmCompilCompte.h"
#include "unConnexion.h"
#include "dmVersion.h"
#include "update/frmInfo.h"
#include "services/unCommandes.h"
#include "unListLibelle.h"
#include "tools/frmCredit.h"
#include "tools/frmTeeChart.h"
#include "print/frmExportDialog.h"
#include "store/frmVirement.h"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QUrl>

namespace {
// Gives each top-level menu an object name, as the add helper below does for each action.
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& title)
{
    QMenu* m = bar->addMenu(title);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}
}

void TFormVesk::CreateMenus()
{
    // Builds one action: caption, object name, an optional shortcut, and a connection to a member
    // handler. An empty key sequence leaves the action without a shortcut.
    auto add = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                      void (TFormVesk::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenuBar* bar = menuBar();
    MI_Fichier = AddMenu(bar, "MI_Fichier", QStringLiteral("&Fichier"));
    MI_OpenCompte = add(MI_Fichier, "MI_OpenCompte", QStringLiteral("Ouvrir un &Compte"), QKeySequence(Qt::CTRL | Qt::Key_C),
                        &TFormVesk::MI_OpenCompteClick);
    MI_ReadMonth = add(MI_Fichier, "MI_ReadMonth", QStringLiteral("Lire un &Mois"), QKeySequence(Qt::CTRL | Qt::Key_M),
                       &TFormVesk::MI_ReadMonthClick);
    MI_Pointage = add(MI_Fichier, "MI_Pointage", QStringLiteral("&Pointage des Relevés"),
                      QKeySequence(Qt::CTRL | Qt::Key_P), &TFormVesk::MI_PointageClick);
    // Ctrl+I stays the printing's.
    MI_Import = add(MI_Fichier, "MI_Import", QStringLiteral("Importer un &relevé…"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), &TFormVesk::MI_ImportClick);
    MI_Export = add(MI_Fichier, "MI_Export", QStringLiteral("&Exporter ..."), {}, &TFormVesk::MI_ExportClick);
    MI_Fichier->addSeparator();
    MI_Imprimer = add(MI_Fichier, "MI_Imprimer", QStringLiteral("&Imprimer"), QKeySequence(Qt::CTRL | Qt::Key_I),
                      &TFormVesk::MI_ImprimerClick);
    MI_ImprimerRIB = add(MI_Fichier, "MI_ImprimerRIB", QStringLiteral("Imprimer &RIB"), QKeySequence(Qt::CTRL | Qt::Key_R),
                         &TFormVesk::MI_ImprimerRIBClick);
    MI_Fichier->addSeparator();
    MI_Close = add(MI_Fichier, "MI_Close", QStringLiteral("&Quitter"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                   &TFormVesk::MI_CloseClick);

    MI_Edition = AddMenu(bar, "MI_Edition", QStringLiteral("É&dition"));
    MI_Annuler = add(MI_Edition, "MI_Annuler", QStringLiteral("Annuler"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                     &TFormVesk::MI_AnnulerClick);
    MI_Retablir = add(MI_Edition, "MI_Retablir", QStringLiteral("Rétablir"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                      &TFormVesk::MI_RetablirClick);
    // Recomputed each time the menu opens, so the items name the step that would be taken back or
    // made again.
    connect(MI_Edition, &QMenu::aboutToShow, this, &TFormVesk::UpdateUndoMenu);
    // Sets the initial state. UpdateUndoMenu returns early until MI_Annuler exists, which is only
    // now.
    UpdateUndoMenu();

    MI_Comptes = AddMenu(bar, "MI_Comptes", QStringLiteral("&Comptes"));
    MI_CodeRef = add(MI_Comptes, "MI_CodeRef", QStringLiteral("C&odes références"), QKeySequence(Qt::CTRL | Qt::Key_O),
                     &TFormVesk::MI_CodeRefClick);
    MI_Echeancier = add(MI_Comptes, "MI_Echeancier", QStringLiteral("&Echéancier"), QKeySequence(Qt::CTRL | Qt::Key_E),
                        &TFormVesk::MI_EcheancierClick);
    MI_EcheancesDues = add(MI_Comptes, "MI_EcheancesDues", QStringLiteral("Échéances d&ues"), {},
                           &TFormVesk::MI_EcheancesDuesClick);
    MI_Virement = add(MI_Comptes, "MI_Virement", QStringLiteral("&Virement inter-compte"),
                      QKeySequence(Qt::CTRL | Qt::Key_V), &TFormVesk::MI_VirementClick);
    MI_AddCompte = add(MI_Comptes, "MI_AddCompte", QStringLiteral("A&ddition de compte"),
                       QKeySequence(Qt::CTRL | Qt::Key_D), &TFormVesk::MI_AddCompteClick);
    MI_Comptes->addSeparator();
    MI_EditSolde = add(MI_Comptes, "MI_EditSolde", QStringLiteral("Corriger le &solde initial"), {},
                       &TFormVesk::MI_EditSoldeClick);
    MI_Comptes->addSeparator();
    MI_EditBase = add(MI_Comptes, "MI_EditBase", QStringLiteral("&Mise à jour du fichier base"), {},
                      &TFormVesk::MI_EditBaseClick);

    MI_Outils = AddMenu(bar, "MI_Outils", QStringLiteral("&Outils"));
    MI_Statistique = add(MI_Outils, "MI_Statistique", QStringLiteral("S&tatistique"), QKeySequence(Qt::CTRL | Qt::Key_S),
                         &TFormVesk::MI_StatistiqueClick);
    MI_Calculatrice = add(MI_Outils, "MI_Calculatrice", QStringLiteral("C&alculatrice"), {},
                          &TFormVesk::MI_CalculatriceClick);
    MI_Credit = add(MI_Outils, "MI_Credit", QStringLiteral("Coût d'un créd&it"), {}, &TFormVesk::MI_CreditClick);
    // F10 opens the bank's site of the current account.
    MI_Connexion = add(MI_Outils, "MI_Connexion", QStringLiteral("Connexion &Internet"), QKeySequence(Qt::Key_F10),
                       &TFormVesk::MI_ConnexionClick);
    MI_Outils->addSeparator();
    MI_Backup = add(MI_Outils, "MI_Backup", QStringLiteral("&Sauvegarde"), {}, &TFormVesk::MI_BackupClick);
    MI_Restore = add(MI_Outils, "MI_Restore", QStringLiteral("&Restauration"), {}, &TFormVesk::MI_RestoreClick);
    MI_Outils->addSeparator();
    MI_Configuration = add(MI_Outils, "MI_Configuration", QStringLiteral("Confi&guration"), {},
                           &TFormVesk::MI_ConfigurationClick);

    MI_Aide = AddMenu(bar, "MI_Aide", QStringLiteral("&Aide"));
    MI_AideVesk = add(MI_Aide, "MI_AideVesk", QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1),
                      &TFormVesk::MI_AideVeskClick);
    MI_Aide->addSeparator();
    MI_Update = add(MI_Aide, "MI_Update", QStringLiteral("Vérifier les mises à jour"), {}, &TFormVesk::MI_UpdateClick);
    MI_APropos = add(MI_Aide, "MI_APropos", QStringLiteral("A &propos"), {}, &TFormVesk::MI_AProposClick);

    // The tray menu reuses the connection and quit handlers of the menu bar.
    PopupMenuTray = new QMenu(this);
    PopupMenuTray->setObjectName(QStringLiteral("PopupMenuTray"));
    MIP_Connexion = add(PopupMenuTray, "MIP_Connexion", QStringLiteral("Connexion Internet"), {},
                        &TFormVesk::MI_ConnexionClick);
    MIP_Close = add(PopupMenuTray, "MIP_Close", QStringLiteral("Quitter"), {}, &TFormVesk::MI_CloseClick);
}

void TFormVesk::MI_OpenCompteClick()
{
    // The preselected entry is the current account, else the last one opened, else the first.
    int index = FSession.ListCompte()->Id();
    if (index == -1)
        index = FLastOpenId;
    if (index == -1)
        index = 0;
    const TListNomCompte& names = FSession.ListCompte()->ListNomCompte();
    // The text is empty when the index lies beyond the names, for instance index 0 with an empty
    // list.
    QString text = index < names.Count() ? names.Strings(index) : QString();
    // A cancelled dialog or no choice (index < 0) ends the command.
    if (!InputCombo(QStringLiteral("Ouverture compte"), QStringLiteral("Nom du compte"), names.Names(), index, text)
        || index < 0)
        return;
    // Choosing the account whose entry screen is already up does nothing; the combo index is
    // compared with the list's Id.
    if (index == FSession.ListCompte()->Id() && WindowSaisie)
        return;
    // The chosen name's id is turned back into a list index through GetIndex, since OpenCompte
    // takes a list index.
    OpenCompte(FSession.ListCompte()->GetIndex(names.Objects(index)->id));
}

void TFormVesk::MI_CloseClick() { close(); }

void TFormVesk::UpdateUndoMenu()
{
    // Returns while the Édition menu is not built yet.
    if (!MI_Annuler)
        return;
    // Labels come from the store only while an account is current and its month table is active.
    // Otherwise both items are disabled with their plain texts.
    const bool open = FSession.CurrentCompte() && FSession.Store().Ta_Mois->Active();
    const QString undo = open ? FSession.Store().UndoLabel() : QString();
    const QString redo = open ? FSession.Store().RedoLabel() : QString();
    // An empty label disables the item; a non-empty one is appended to the verb.
    MI_Annuler->setEnabled(!undo.isEmpty());
    MI_Annuler->setText(undo.isEmpty() ? QStringLiteral("Annuler") : QStringLiteral("Annuler ") + undo);
    MI_Retablir->setEnabled(!redo.isEmpty());
    MI_Retablir->setText(redo.isEmpty() ? QStringLiteral("Rétablir") : QStringLiteral("Rétablir ") + redo);
}

void TFormVesk::MI_AnnulerClick() { RunUndoStep(&TdtmVesk::Undo); }

void TFormVesk::MI_RetablirClick() { RunUndoStep(&TdtmVesk::Redo); }

void TFormVesk::RunUndoStep(bool (TdtmVesk::*step)())
{
    if (!FSession.CurrentCompte())
        return;
    try {
        // step is a store member, Undo or Redo. A true result means data changed, so a docked
        // entry screen redraws. Both error types are shown, and the menu is refreshed whatever
        // happened.
        if ((FSession.Store().*step)() && FrameSaisie)
            FrameSaisie->ShowStoreChange();
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message());
    } catch (const EDataSetError& e) {
        Prompt().Error(e.Message());
    }
    UpdateUndoMenu();
}

void TFormVesk::MI_ImprimerRIBClick()
{
    if (FSession.CurrentCompte())
        PrintRIB(FSession.CurrentCompte());
}

void TFormVesk::MI_EditBaseClick()
{
    // The change-of-day timer stops while the base is edited. The early return for an empty list
    // leaves it stopped; the other paths restart it at the end.
    TimerDate->stop();
    // The entry screen is closed, the current account dropped and the summary hidden before the
    // base form runs, so no screen keeps showing old data.
    CloseSaisie(true, false);
    FSession.SetCurrentCompte(nullptr);
    HideFramesCompte();
    EnableMenuCompte(false);

    int idCompte = -1;
    // idCompte receives the account the form leaves current, or stays -1.
    ExecuteFormBase(this, FSession, FLastOpenId, idCompte);
    FSession.ListCompte()->SetIdCompte(idCompte);
    FLastOpenId = -1;

    // With the last account gone, Vesk.ini is removed and the welcome panel takes the window with
    // the focus.
    if (FSession.ListCompte()->NbCompte() == 0) {
        QFile::remove(DirAppli + QStringLiteral("Vesk.ini"));
        FSession.ListCompte()->SetIdCompte(-1);
        RefreshFramesCompte(true, true); // the welcome panel, with the focus
        return;
    }
    try {
        // The list is saved; a failure is reported and the rest goes on.
        FSession.ListCompte()->SaveToFile(true, false);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message(), QStringLiteral("Vesk"));
    }
    MI_OpenCompte->setEnabled(true);
    TCompte* current = FSession.ListCompte()->Current();
    if (!current) {
        RefreshFramesCompte(true, true);
    } else {
        // aShow is the archive flag. An archived current account cannot be opened, so the summary
        // is shown; otherwise it stays hidden for the entry screen opened below.
        RefreshFramesCompte(current->IsArchive, true);
        // Run by hand because the timer is stopped, so a change of day during the form is still
        // caught up.
        TimerDateTimer();
        const int index = FSession.ListCompte()->GetIndex(current->InternalNumber());
        if (LoadCompte(index, true)) {
            EnableMenuCompte(true);
            SelectCompte(current->InternalNumber(), FDateEnCours.year(), FDateEnCours.month());
        }
    }
    TimerDate->start();
}

QString TFormVesk::FindCalculatrice()
{
    // Each name is looked up on the PATH in this order, and the first one found wins.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void TFormVesk::MI_CalculatriceClick()
{
    const QString path = FindCalculatrice();
    if (path.isEmpty()) {
        Prompt().Information(QStringLiteral("Aucune calculatrice n'a été trouvée sur cet ordinateur."));
        return;
    }
    // Started detached: the window does not wait for it.
    QProcess::startDetached(path, {});
}

QString TFormVesk::HelpFileName() { return DirProgram + QStringLiteral("Aide/Vesk.html"); }

void TFormVesk::MI_AideVeskClick() { ShowAide(this); }

void TFormVesk::MI_AProposClick()
{
    TFormInfo info(this);
    info.exec();
}

void TFormVesk::MI_BackupClick()
{
    if (!FSession.CurrentCompte())
        return;
    try {
        // The backup is given the version held in the list's settings; an EVeskError is shown as a
        // message.
        BackupCompte(FSession.CurrentCompte(), true, this, FSession.ListCompte()->Vesk().FVersion);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message());
    }
}

void TFormVesk::MI_RestoreClick() { OpenArchive(QString()); }

void TFormVesk::OpenArchive(const QString& archive)
{
    try {
        // The menu passes an empty archive name; a file dropped or named on the command line
        // passes its path.
        RestoreCompte(*this, *FSession.ListCompte(), FSession.CurrentCompte(), archive);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message());
    }
}

void TFormVesk::MI_ConnexionClick()
{
    if (!FSession.CurrentCompte())
        return;
    // The account number goes on the clipboard before the address is checked, so it is copied even
    // when the site cannot open.
    QGuiApplication::clipboard()->setText(FSession.CurrentCompte()->RIB.Compte);
    const TRIB& rib = FSession.CurrentCompte()->RIB;
    // Only a web address is handed on (never a file or a program).
    const QUrl url = InstitutionUrl(rib.Internet);
    // An address that gives no web URL is reported with its raw text, and nothing opens.
    if (url.isEmpty()) {
        Prompt().Information(
            QStringLiteral("L'adresse du site de la banque n'est pas une adresse Internet (http ou https) :\n%1").arg(rib.Internet));
        return;
    }
    // The built-in window is a program of its own: when it is missing or
    // cannot start, the desktop's browser opens the site instead.
    if (FSession.ListCompte()->Vesk().FNavigateur && OpenBrowser
        && OpenBrowser(this, QStringLiteral("Connexion Internet : ") + rib.Nom, url.toString(),
                       TildeFileIfExists(DirProgram, rib.Image)))
        return;
    // Used when the built-in browser setting is off, when no OpenBrowser is installed, or when it
    // returns false.
    OuvrirAdresse(url);
}

void TFormVesk::MI_UpdateClick()
{
    // A check by hand stops the pending automatic check, so it is not run a second time.
    TimerCheckVersion->stop();
    CheckVersion(false);
}

void TFormVesk::CheckVersion(bool aSilent)
{
    if (!FSession.ListCompte())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A destructor restores the cursor, so the wait cursor goes away even if CheckVersion throws.
    struct TRestoreCursor {
        ~TRestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    dtmVersion->CheckVersion(FSession.ListCompte()->Vesk(), aSilent);
}

void TFormVesk::MI_AddCompteClick()
{
    if (!FSession.ListCompte())
        return;
    TFormCompilCompte form(*FSession.ListCompte(), this);
    form.exec();
}

void TFormVesk::MI_ConfigurationClick()
{
    TVesk& vesk = FSession.ListCompte()->Vesk();
    {
        // Scoped so the form is gone before the list is saved. WriteSettings runs whatever exec
        // returned.
        TFormConfiguration form(vesk, &FSession.Store(), this);
        form.ReadSettings();
        form.exec();
        form.WriteSettings();
    }
    try {
        FSession.ListCompte()->SaveToFile(false, false);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message(), QStringLiteral("Vesk"));
    }
    // The tray icon and the session autostart are applied again from the settings after every
    // configuration, even a cancelled one.
    ShowTrayIcon(vesk.FTrayIcon);
    const QString program = QCoreApplication::applicationFilePath();
    // Adds or removes the program's own path from the session start; a failure only warns.
    const bool done = vesk.FAutoRun ? AddStartUp(program) : RemoveStartUp(program);
    if (!done)
        Prompt().Warning(vesk.FAutoRun ? QStringLiteral("Impossible de créer le lancement au démarrage de la session.")
                                       : QStringLiteral("Impossible de supprimer le lancement au démarrage de la session."));
    // The rows are drawn again with the new colours and fonts.
    if (FSaisieDocked)
        centralWidget()->update();
}

void TFormVesk::MI_EditSoldeClick()
{
    if (!FSession.CurrentCompte())
        return;
    // The entry screen is redrawn on today's month only when the balance changed and the screen is
    // docked; ShowSaisie then reuses the frame.
    if (ExecuteInitialSolde(FSession.Store(), *FSession.CurrentCompte(), this) && FSaisieDocked)
        ShowSaisie(FDateEnCours.year(), FDateEnCours.month());
}

void TFormVesk::MI_ReadMonthClick()
{
    // Needs a docked entry frame as well as an account.
    if (!FrameSaisie || !FSession.CurrentCompte())
        return;
    TFormSaisieMois dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int annee = dialog.Annee();
    const int mois = dialog.Mois();
    // Only a month that does not exist yet asks the question; a No stops the command.
    if (FSession.Store().MoisExists(FSession.CurrentCompte(), annee, mois) == emNotExist
        && !Prompt().YesNo(QStringLiteral("Ce mois n'est pas chiffré ! On le crée ?")))
        return;
    FrameSaisie->ShowMonth(QDate(annee, mois, 1), false);
}

void TFormVesk::MI_CodeRefClick()
{
    if (!FSession.CurrentCompte())
        return;
    {
        // Scoped so the dialog is destroyed before the lists are reloaded below.
        TFormConfigRefLib dialog(FSession.Store(), FSession.ListRefLib(), FSession.ListTransaction(), FSession.CurrentCompte(), this);
        dialog.OnAide = [&dialog] { ShowAide(&dialog, QStringLiteral("rubriques")); };
        dialog.exec();
    }
    // What was not saved is dropped: the lists come back from the file.
    FSession.Store().InitListRefLib(FSession.CurrentCompte()->InternalNumber(), FSession.ListRefLib());
    FSession.Store().InitTransaction(FSession.CurrentCompte()->InternalNumber(), FSession.ListTransaction());
    // The docked entry screen's label list is rebuilt from the reloaded lists.
    if (FrameSaisie)
        FrameSaisie->FrameLibelle->UpDateList();
}

void TFormVesk::MI_ExportClick()
{
    if (!FSession.CurrentCompte())
        return;
    TFormExportDialog dialog(FSession.Store(), this);
    dialog.SetSymbole(FSession.CurrentCompte()->Monnaie, FSession.CurrentCompte()->Symbole);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The entry screen is saved first, so the export reads what the screen holds.
    SaveSaisie();
    dialog.NomCompte = FSession.CurrentCompte()->Nom();
    dialog.Exporter(FSession.CurrentCompte()->InternalNumber());
}

void TFormVesk::MI_PointageClick() { OpenPointage(QString()); }

bool TFormVesk::CompteForReleve()
{
    // A statement opened from the desktop with no account open: which
    // account it is for is asked as the menu's "Ouvrir" asks it.
    if (!FSession.CurrentCompte() && FSession.ListCompte()) {
        if (FSession.ListCompte()->NbCompte() == 0) {
            Prompt().Information(QStringLiteral("Aucun compte n'existe encore : créez d'abord le compte de ce relevé "
                                                "(« Créer »), puis ouvrez le relevé à nouveau."));
            return false;
        }
        // The choice may be cancelled or its password refused, so the current account is checked
        // again on return.
        MI_OpenCompteClick();
    }
    return FSession.CurrentCompte();
}

void TFormVesk::OpenImport(const QString& releve)
{
    if (CompteForReleve())
        ImportReleve(releve);
}

void TFormVesk::OpenPointage(const QString& releve)
{
    // With a statement file, the account may be asked for first. From the menu, an account must
    // already be open.
    if (!releve.isEmpty() ? !CompteForReleve() : (!FSession.CurrentCompte()))
        return;
    QDate date = Today();
    // The date defaults to today; the prompt also shows the last reconciliation date.
    if (!Prompt().InputDate(QStringLiteral("Pointage des relevés"),
                            QStringLiteral("Date du relevé :\nDernier relevé : ")
                                + QLocale().toString(FSession.CurrentCompte()->DatePointage, QLocale::ShortFormat),
                            date))
        return;
    // Saved and closed without marking the account as last opened; LastAnnee/LastMois keep its
    // month. The timer stays stopped during the modal reconciliation.
    CloseSaisie(false, false);
    TimerDate->stop();
    ShowPointage(FSession.Store(), *FSession.CurrentCompte(), date, this, releve);
    TimerDate->start();
    TimerDateTimer();
    // If the day changed meanwhile, TimerDateTimer's CloseSaisie reset LastAnnee/LastMois to the
    // new date, so the screen returns on the new month.
    ShowSaisie(LastAnnee, LastMois);
}

void TFormVesk::MI_ImportClick()
{
    if (!FSession.CurrentCompte())
        return;
    // The dialog starts in the account's Releve folder.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Importer un relevé"), FSession.CurrentCompte()->Releve,
                                                      QStringLiteral("Relevés bancaires (*.ofx *.qfx *.qif *.csv *.txt);;Tous les fichiers (*)"));
    if (!file.isEmpty())
        ImportReleve(file);
}

int TFormVesk::ImportReleve(const QString& fileName)
{
    if (!FSession.CurrentCompte())
        return 0;
    // Same sequence as OpenPointage: screen closed, timer stopped around the import, the day
    // checked, the screen back on LastAnnee/LastMois.
    CloseSaisie(false, false);
    TimerDate->stop();
    int added = 0;
    try {
        added = ShowImport(FSession.Store(), *FSession.CurrentCompte(), fileName, this);
    } catch (const std::exception& e) {
        // An exception is reported, and 0 is returned as the number added.
        Prompt().Error(QString::fromUtf8(e.what()));
    }
    TimerDate->start();
    TimerDateTimer();
    ShowSaisie(LastAnnee, LastMois);
    return added;
}

void TFormVesk::dragEnterEvent(QDragEnterEvent* e)
{
    // A drag is accepted only with an account open, and only for exactly one local file.
    if (FSession.CurrentCompte() && e->mimeData()->hasUrls() && e->mimeData()->urls().size() == 1 && e->mimeData()->urls().first().isLocalFile())
        e->acceptProposedAction();
}

void TFormVesk::dropEvent(QDropEvent* e)
{
    // The drop checks its URLs again and takes the first one.
    if (!e->mimeData()->hasUrls() || e->mimeData()->urls().isEmpty())
        return;
    const QString file = e->mimeData()->urls().first().toLocalFile();
    e->acceptProposedAction();
    // After the drop has returned to the window system.
    QMetaObject::invokeMethod(this, [this, file] { ImportReleve(file); }, Qt::QueuedConnection);
}

// Commands whose windows come with their own parts of the program say so.

void TFormVesk::MI_CreditClick()
{
    // The settings file path is handed to the dialog. With no account open, fixed currency values
    // are passed in place of the account's.
    TFormCredit dialog(DirAppli + QStringLiteral("Vesk.ini"), this);
    if (FSession.CurrentCompte())
        dialog.SetMoney(FSession.CurrentCompte()->Symbole, FSession.CurrentCompte()->Euro, FSession.CurrentCompte()->Change);
    else
        dialog.SetMoney(QStringLiteral("F"), true, 6.55957);
    dialog.exec();
}

void TFormVesk::MI_StatistiqueClick()
{
    if (!FSession.CurrentCompte())
        return;
    // The entry screen is saved first, so the chart reads the current data.
    SaveSaisie();
    TFormTeeChart dialog(FSession.Store(), *FSession.CurrentCompte(), Today(), this);
    dialog.SetTeeMoneyChange(FSession.CurrentCompte()->Monnaie, FSession.CurrentCompte()->Symbole);
    dialog.exec();
}
void TFormVesk::MI_EcheancesDuesClick()
{
    if (!FSession.ListCompte())
        return;
    // The open account's schedules as the screen holds them, the others' from their files.
    TFormEcheancesDues form(FSession.Store(), *FSession.ListCompte(), this);
    form.exec();
}

void TFormVesk::MI_EcheancierClick()
{
    // Does nothing when a schedule is already docked.
    if (!FSession.CurrentCompte() || FrameEcheancier)
        return;
    // The entry frame goes; LastAnnee/LastMois keep the month it showed, so
    // that "&Fermer" brings it back there.
    CloseSaisie(false, false);
    // Copied now and written back after the frame is built, so the month the entry screen returns
    // to stays the one it showed.
    const int annee = LastAnnee;
    const int mois = LastMois;
    pCompte->hide();
    SetTitreVue(QStringLiteral("- Echéancier"));
    FrameEcheancier = new TFrameEcheancier(FSession.Store(), *FSession.ListCompte(), *FSession.CurrentCompte());
    // Posted rather than called, so the frame is not deleted inside its own handler.
    FrameEcheancier->OnFermer = [this] { PostCloseSaisie(this, TCloseSaisieEvent::FrameEcheancier); };
    FrameEcheancier->OnAide = [this] { ShowAide(this, QStringLiteral("echeances")); };
    FrameEcheancier->OnImprimer = [this](TFrameEcheancier*) { ShowEcheancierReport(); };
    FrameEcheancier->OnExporter = [this](TFrameEcheancier* f, int tag) {
        ExportGridItem(f, f->EcheanceGrid, tag,
                       ExportFileBase(FSession.CurrentCompte() ? FSession.CurrentCompte()->Nom() + QStringLiteral(" - Échéancier") : QString(), {}, {}));
    };
    // The schedule opens on the month of FDateEnCours.
    FrameEcheancier->Initialise(FDateEnCours.year(), FDateEnCours.month());
    DockFrame(FrameEcheancier);
    FrameEcheancier->FrameLibelle->SetLeftWidth(ReadDisplayInt(QStringLiteral("EcheancierPanelWidth"), 125));
    FrameEcheancier->show();
    FrameEcheancier->EcheanceGrid->setFocus();
    LastAnnee = annee;
    LastMois = mois;
    // Both commands are off while the schedule is docked; CloseEcheancier turns the schedule
    // command back on.
    MI_Echeancier->setEnabled(false);
    MI_ReadMonth->setEnabled(false);
}

void TFormVesk::MI_VirementClick()
{
    if (!FSession.CurrentCompte())
        return;
    // The transfer works on the shared store, the account list and the current account's reference
    // list.
    TFormVirement form(FSession.Store(), *FSession.ListCompte(), *FSession.CurrentCompte(), FSession.ListRefLib(), this);
    form.OnAide = [&form] { ShowAide(&form, QStringLiteral("echeances")); };
    form.exec();
}
