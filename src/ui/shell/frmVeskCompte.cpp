// Main window: loading, catching up, opening and showing accounts.
#include "frmVesk.h"
#include "unVeskSession.h"
#include "controls/WindowPlacement.h"
#include "entry/frmBase.h"
#include "services/unCommandes.h"

#include "entry/fraEcheancier.h"
#include "entry/fraLibelle.h"
#include "entry/fraSaisie.h"
#include "fraCompte.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "services/unRoutineDialogs.h"
#include "unException.h"
#include "unUpdateCompte.h"
#include "dmDataBase.h"
#include "unConnexion.h"
#include "print/dmFreeReport.h"

#include <QAction>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTableView>
#include <QTimer>

namespace {
// Shown by OpenCompte when the chosen account is archived; %1 takes the account's name.
const QString MsgArchive = QStringLiteral("Le compte \"%1\" est archivé. Pour pouvoir l'ouvrir, il faut le dé-archiver");
// Shown by LoadCompte only when loading throws, not when it simply returns false; %1 takes the
// account's name.
const QString MsgLoadFailed = QStringLiteral(
    "Impossible d'ouvrir les données du compte \"%1\".\nSes fichiers n'ont pas été modifiés. Si ses données sont "
    "abîmées, faites une restauration de ce compte.");

// Guards every list-index access in this file: false for a null list and for any index outside
// 0..NbCompte()-1. With 3 accounts only 0, 1 and 2 pass, and -1 (no account) never does.
bool ValidIndex(const TListCompte* list, int index) { return list && index >= 0 && index < list->NbCompte(); }
}

// Frames are keyed by the account's internal number, not by list index, so an account keeps its
// frame when its position in the list changes. The index only picks the account.
TFrameCompte* TFormVesk::FrameOf(int index)
{
    if (!ValidIndex(FSession.ListCompte(), index))
        return nullptr;
    TCompte* compte = FSession.ListCompte()->Compte(index);
    // operator[] inserts a null slot on first use, and the reference lets the code below fill that
    // slot in place.
    TFrameCompte*& frame = FFramesCompte[compte->InternalNumber()];
    if (frame && frame->Compte() != compte) {
        // The number now belongs to another account (deleted, then added again).
        frame->hide();
        // Deferred deletion, so a frame whose own callback led here is not freed while that
        // callback is still running.
        frame->deleteLater();
        frame = nullptr;
    }
    if (!frame) {
        // Parented to pCompte so the summary area owns it. The two callbacks send the frame's open
        // and RIB actions back to this window.
        frame = new TFrameCompte(compte, pCompte);
        frame->OnOpenCompte = [this](int id) { OpenCompte(id); };
        frame->OnPrintRib = [this](TCompte* c) { PrintRIB(c); };
    }
    return frame;
}

void TFormVesk::DropStaleFramesCompte()
{
    // Erases as it walks. erase returns the next iterator, so the loop advances by hand only when
    // an entry is kept.
    for (auto it = FFramesCompte.begin(); it != FFramesCompte.end();) {
        // An entry survives only if its internal number still maps to a list index and that index
        // holds the very account object the frame was built on. A null list drops every frame.
        const int i = FSession.ListCompte() ? FSession.ListCompte()->GetIndex(it->first) : -1;
        if (it->second && i >= 0 && FSession.ListCompte()->Compte(i) == it->second->Compte()) {
            ++it;
            continue;
        }
        if (it->second) {
            it->second->hide();
            it->second->deleteLater();
        }
        // Null slots left behind by FrameOf's operator[] are erased as well.
        it = FFramesCompte.erase(it);
    }
}

void TFormVesk::SetBlackColor()
{
    // Only frames already made are touched; an account never shown has no frame yet.
    for (const auto& [number, frame] : FFramesCompte)
        if (frame)
            frame->SetBlackColor();
}

bool TFormVesk::LoadCompte(TdtmVesk& store, int aIndex, bool aCheckDate)
{
    // An out-of-range index returns false with no message.
    if (!ValidIndex(FSession.ListCompte(), aIndex))
        return false;
    try {
        // A false from LoadCompteData passes through without a message; only a thrown exception is
        // reported to the user.
        return LoadCompteData(store, aIndex, aCheckDate);
    } catch (const std::exception&) {
        // Unreadable reference codes or tables.
        Prompt().Error(MsgLoadFailed.arg(FSession.ListCompte()->Compte(aIndex)->Nom()));
        return false;
    }
}

// The one-argument form always loads into the session's shared store.
bool TFormVesk::LoadCompte(int aIndex, bool aCheckDate) { return LoadCompte(FSession.Store(), aIndex, aCheckDate); }

void TFormVesk::UpdateCompte(int aIndex, int aAnnee, int aMois)
{
    ::UpdateCompte(FSession.Store(), aIndex, aAnnee, aMois, this);
}

void TFormVesk::EnableMenuCompte(bool aValue)
{
    for (QAction* a : {MI_OpenCompte, MI_ReadMonth, MI_Pointage, MI_Import, MI_Export, MI_Imprimer, MI_ImprimerRIB, MI_CodeRef,
                       MI_Echeancier, MI_EditSolde, MI_Statistique, MI_Connexion, MI_Backup})
        a->setEnabled(aValue);
    // Transfer needs a second account, so with a single account it stays disabled even when aValue
    // is true.
    MI_Virement->setEnabled(aValue && FSession.ListCompte() && FSession.ListCompte()->NbCompte() > 1);
}

void TFormVesk::HideFramesCompte()
{
    // Stale frames go first, so the loop below only reaches frames of current accounts. FrameOf
    // may create a frame here just to hide it.
    DropStaleFramesCompte();
    pCompte->hide();
    if (!FSession.ListCompte())
        return;
    for (int i = 0; i < FSession.ListCompte()->NbCompte(); ++i)
        if (TFrameCompte* frame = FrameOf(i))
            frame->hide();
}

void TFormVesk::RefreshFramesCompte(bool aShow, bool aDock)
{
    DropStaleFramesCompte();
    const int n = FSession.ListCompte()->NbCompte();
    // Sized for every account, archived ones included: 4 accounts give 4 * FrameHeight. qMax keeps
    // the area at least 1 pixel high when the list is empty.
    pCompte->setFixedHeight(qMax(1, n * TFrameCompte::FrameHeight));
    MI_OpenCompte->setEnabled(n > 0);
    pWelcome->setVisible(n == 0);
    // With no account only the welcome panel is left, and the new-account button takes the focus.
    if (n == 0) {
        pCompte->hide();
        LayoutPanels();
        B_New->setFocus();
        return;
    }

    // Loading below replaces the account held by the store, so the current index is remembered in
    // order to give it back at the end.
    const int remembered = FSession.ListCompte()->Id();
    bool otherLoaded = false;
    for (int i = n - 1; i >= 0; --i) {
        TCompte* compte = FSession.ListCompte()->Compte(i);
        TFrameCompte* frame = FrameOf(i);
        // An archived account's frame stays hidden. If it was the last opened account, FLastOpenId
        // is cleared so nothing later focuses or reopens it.
        if (compte->IsArchive) {
            if (frame)
                frame->hide();
            if (i == FLastOpenId)
                FLastOpenId = -1;
            continue;
        }
        // An account whose VirChecked is false is loaded without the date check and saved with
        // aClose true. otherLoaded then records that the store no longer holds the remembered
        // account.
        if (!compte->VirChecked && LoadCompte(i, false)) {
            // Loading took over what other accounts left for it.
            SaveData(compte, true);
            otherLoaded = true;
        }
        // FrameOf returns null only for a bad index; this skip guards that case.
        if (!frame)
            continue;
        frame->Initialise(i);
        // With aDock the frame is put back under pCompte, stretched to its width and shown.
        // Without it the frame keeps its parent and is only redrawn.
        if (aDock) {
            frame->setParent(pCompte);
            frame->SetFrameWidth(pCompte->width());
            frame->show();
        }
        frame->update();
    }
    if (aDock) {
        // Aligned to the top in list order; archived accounts leave room at the bottom.
        int top = 0;
        // A second pass in ascending order, so positions follow the list. Example: with 0 and 2
        // live and 1 archived, frame 0 sits at 0 and frame 2 at FrameHeight.
        for (int i = 0; i < n; ++i)
            if (TFrameCompte* frame = FrameOf(i); frame && !FSession.ListCompte()->Compte(i)->IsArchive) {
                frame->move(0, top);
                top += TFrameCompte::FrameHeight;
            }
    }
    // The store holds one account at a time: give it back the current one.
    if (remembered != -1 && (otherLoaded || FSession.ListCompte()->Id() != remembered)) {
        // remembered serves as a list index twice: once to reload with the date check, and once to
        // look up the internal number handed to SetIdCompte.
        LoadCompte(remembered, true);
        FSession.ListCompte()->SetIdCompte(FSession.ListCompte()->Compte(remembered)->InternalNumber());
    }

    // Nothing is shown when the caller asked not to, or when the welcome panel took over.
    if (!aShow || pWelcome->isVisible())
        return;
    pCompte->show();
    LayoutPanels();
    // FrameOf(-1) returns null, so the focus moves only when an account was opened before.
    if (TFrameCompte* frame = FrameOf(FLastOpenId))
        frame->SetFocusCompte();
}

void TFormVesk::OpenCompte(int aId)
{
    // An account opened by the user before the automatic opening came
    // replaces it: the program does not open another one on top.
    TimerAutoOpen->stop();
    // Reached only after the automatic opening is cancelled, so even a rejected index stops it.
    if (!ValidIndex(FSession.ListCompte(), aId))
        return;
    TCompte* compte = FSession.ListCompte()->Compte(aId);
    if (compte->IsArchive) {
        Prompt().Information(MsgArchive.arg(compte->Nom()));
        return;
    }
    // A wrong or cancelled password clears the current account in the list, in the session and in
    // FLastOpenId, and leaves the open command enabled for another try.
    if (compte->PassWord != NoPassWord
        && !InputPassWord(QStringLiteral("Mot de passe pour le compte") + QStringLiteral(" : ") + compte->Nom(),
                          QStringLiteral("Entrez le mot de passe"), compte->PassWord)) {
        FSession.ListCompte()->SetIdCompte(-1);
        FSession.SetCurrentCompte(nullptr);
        MI_OpenCompte->setEnabled(true);
        FLastOpenId = -1;
        return;
    }
    // Any docked screen is saved and removed first, while the store still holds the account that
    // screen shows.
    CloseSaisie(true, true);
    if (!LoadCompte(aId, true))
        return;
    EnableMenuCompte(true);
    // The entry screen opens on the month of FDateEnCours, not on the last month viewed.
    SelectCompte(compte->InternalNumber(), FDateEnCours.year(), FDateEnCours.month());
}

void TFormVesk::SelectCompte(int aIdCompte, int aAnnee, int aMois)
{
    // aIdCompte is an internal number, not a list index. The list resolves it, and Current() then
    // gives the session its account.
    FSession.ListCompte()->SetIdCompte(aIdCompte);
    SetBlackColor();
    FSession.SetCurrentCompte(FSession.ListCompte()->Current());
    // The Internet connection is enabled only when the account's bank address yields a URL through
    // InstitutionUrl.
    MI_Connexion->setEnabled(FSession.CurrentCompte() && !InstitutionUrl(FSession.CurrentCompte()->RIB.Internet).isEmpty());
    ShowSaisie(aAnnee, aMois);
}

void TFormVesk::SetTitreVue(const QString& aVue)
{
    // Falls back to a fixed title while FTitleCaption is empty.
    const QString base = FTitleCaption.isEmpty() ? QStringLiteral("Suivi de compte") : FTitleCaption;
    // With no current account the view name is dropped too, leaving the base title.
    if (aVue.isEmpty() || !FSession.CurrentCompte())
        setWindowTitle(base);
    else
        setWindowTitle(QStringLiteral("%1 : %2 %3").arg(base, FSession.CurrentCompte()->Nom(), aVue));
}

void TFormVesk::ShowSaisie(int aAnnee, int aMois)
{
    // Without a current account nothing changes and the summary stays in place.
    if (!FSession.CurrentCompte())
        return;
    pCompte->hide();
    SetTitreVue(QStringLiteral("- Saisie"));
    // Stored before the early return, so CloseSaisie also finds the month when an existing frame
    // is reused.
    FSaisieAnnee = aAnnee;
    FSaisieMois = aMois;
    if (FrameSaisie) {
        // Already docked (the opening balance was changed): shown again on the month.
        FrameSaisie->Initialise(aAnnee, aMois);
        return;
    }
    // Built on the shared store, list and current account. Quitter posts the close instead of
    // calling CloseSaisie, so the frame is not deleted inside its own handler.
    FrameSaisie = new TFrameSaisie(FSession.Store(), *FSession.ListCompte(), *FSession.CurrentCompte());
    FrameSaisie->OnQuitter = [this] { PostCloseSaisie(this, TCloseSaisieEvent::FrameSaisie); };
    FrameSaisie->OnCodeRef = [this] { MI_CodeRefClick(); };
    FrameSaisie->OnImprimer = [this](TFrameSaisie*) { MI_ImprimerClick(); };
    FrameSaisie->OnRechercher = [this] { ShowSearch(); };
    FrameSaisie->Initialise(aAnnee, aMois);
    DockFrame(FrameSaisie);
    FSaisieDocked = true;
    // The panel width and grid layout come from Display.ini, 125 when the key is missing.
    // CloseSaisie writes both back.
    FrameSaisie->FrameLibelle->SetLeftWidth(ReadDisplayInt(QStringLiteral("SaisiePanelWidth"), 125));
    {
        // Scoped so the QSettings object is destroyed right after the layout is read.
        QSettings s(DisplayFileName(), QSettings::IniFormat);
        FrameSaisie->RestoreGridLayout(s);
    }
    FrameSaisie->show();
    FrameSaisie->MoisGrid->setFocus();
    MI_Export->setEnabled(true);
    MI_ReadMonth->setEnabled(true);
    WindowSaisie = true;
}

void TFormVesk::DockFrame(QWidget* frame)
{
    // The summary area is kept aside while a frame fills the window, still
    // owned by the window (taken out, it would have no parent and outlive it).
    if (centralWidget() == ClientArea) {
        takeCentralWidget();
        ClientArea->hide();
        ClientArea->setParent(this);
    }
    // The window now owns the frame, and the undo items are recomputed for the new screen.
    setCentralWidget(frame);
    UpdateUndoMenu();
}

void TFormVesk::UndockFrame()
{
    // Nothing to do when the summary area is already central.
    if (centralWidget() == ClientArea)
        return;
    // Taken out first because setCentralWidget deletes the previous central widget at once;
    // deleteLater below defers that instead.
    QWidget* frame = takeCentralWidget();
    setCentralWidget(ClientArea);
    ClientArea->show();
    if (frame) {
        // Never freed inside one of its own handlers.
        frame->hide();
        frame->setParent(nullptr);
        frame->deleteLater();
    }
    UpdateUndoMenu();
}

void TFormVesk::CloseSaisie(bool aClose, bool aRefresh)
{
    // With the schedule docked, only CloseEcheancier runs, and LastAnnee/LastMois keep the month
    // the entry screen left there.
    if (FrameEcheancier) {
        CloseEcheancier(aClose, aRefresh);
        return;
    }
    // Defaults to today's month. A docked entry screen overwrites it with its own month, then with
    // what GetLastMois reports.
    LastAnnee = FDateEnCours.year();
    LastMois = FDateEnCours.month();
    if (FSaisieDocked) {
        LastAnnee = FSaisieAnnee;
        LastMois = FSaisieMois;
        if (FrameSaisie) {
            FrameSaisie->GetLastMois(LastAnnee, LastMois);
            WriteDisplayInt(QStringLiteral("SaisiePanelWidth"), FrameSaisie->FrameLibelle->LeftWidth());
            QSettings s(DisplayFileName(), QSettings::IniFormat);
            FrameSaisie->SaveGridLayout(s);
        }
        // Only a real close records the account as the last one opened. The focus in
        // RefreshFramesCompte and the reopening after a change of day rely on that.
        if (aClose)
            FLastOpenId = FSession.ListCompte()->Id();
        FSaisieDocked = false;
        SaveData(FSession.CurrentCompte(), aClose);
        SavePlacement();
        // The pointer is cleared before UndockFrame schedules the frame's deletion.
        FrameSaisie = nullptr;
        UndockFrame();
        // Refreshed without docking: the frames are shown where they already are.
        if (aRefresh)
            RefreshFramesCompte(true, false);
        MI_Export->setEnabled(false);
        MI_ReadMonth->setEnabled(false);
    }
    SetTitreVue(QString());
}

void TFormVesk::CloseEcheancier(bool aClose, bool aRefresh)
{
    // LastAnnee/LastMois are left as the entry frame left them: "&Fermer"
    // shows the entry frame again on that month, not on today's.
    WriteDisplayInt(QStringLiteral("EcheancierPanelWidth"), FrameEcheancier->FrameLibelle->LeftWidth());
    try {
        // A failed SaveAll is reported, but the frame is still removed.
        FrameEcheancier->SaveAll(aClose);
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()), QStringLiteral("Vesk"));
    }
    if (aClose)
        FLastOpenId = FSession.ListCompte()->Id();
    SavePlacement();
    FrameEcheancier = nullptr;
    UndockFrame();
    // The schedule command comes back now that no schedule is docked, but only while an account is
    // current.
    MI_Echeancier->setEnabled(FSession.CurrentCompte() != nullptr);
    if (aRefresh)
        RefreshFramesCompte(true, false);
    SetTitreVue(QString());
}

void TFormVesk::SaveSaisie()
{
    // Saves without closing whichever screen is docked. With neither docked, nothing is saved.
    if (FSaisieDocked)
        SaveData(FSession.CurrentCompte(), false);
    else if (FrameEcheancier) {
        try {
            FrameEcheancier->SaveAll(false);
        } catch (const std::exception& e) {
            Prompt().Error(QString::fromUtf8(e.what()), QStringLiteral("Vesk"));
        }
    }
}

void TFormVesk::SaveData(TCompte* aCompte, bool aClose)
{
    // A null account is ignored. Store errors are reported, not rethrown, so callers carry on.
    if (!aCompte)
        return;
    try {
        FSession.Store().SaveDataCompte(aCompte, aClose);
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()), QStringLiteral("Vesk"));
    }
}

void TFormVesk::PrintRIB(TCompte* aCompte)
{
    if (!aCompte)
        return;
    // The store fills the account's RIB first. The report module is made on first use, and the
    // preview opens only when LoadImage succeeds.
    FSession.Store().FillRIB(aCompte);
    if (Report().LoadImage(TildeFileIfExists(DirProgram, aCompte->RIB.Image)))
        Report().ShowReport(QStringLiteral("RIB"), this);
}

void TFormVesk::TimerDateTimer()
{
    // Compares today with FDateEnCours, so only the first tick after the date changes does any
    // work.
    if (Today() == FDateEnCours)
        return;
    DecodeToday();
    // Taken before CloseSaisie clears both flags, to know afterwards whether a screen must be
    // reopened.
    const bool docked = FSaisieDocked || FrameEcheancier;
    CloseSaisie(true, false);
    // Each account is brought up to the new month. A tick on the first day of a month moves every
    // account to that month.
    for (int i = 0; FSession.ListCompte() && i < FSession.ListCompte()->NbCompte(); ++i)
        UpdateCompte(i, FDateEnCours.year(), FDateEnCours.month());
    // With no docked screen the summary is redrawn. Otherwise the last opened account is reloaded,
    // the summary is refreshed but not shown, and the entry screen reopens on the new month.
    if (!docked)
        RefreshFramesCompte(true, false);
    else if (ValidIndex(FSession.ListCompte(), FLastOpenId) && LoadCompte(FLastOpenId, true)) {
        RefreshFramesCompte(false, false);
        SelectCompte(FSession.ListCompte()->Compte(FLastOpenId)->InternalNumber(), FDateEnCours.year(), FDateEnCours.month());
    }
}
