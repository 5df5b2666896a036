// Main window: loading, catching up, opening and showing accounts.
#include "frmVesk.h"

#include "fraCompte.h"
#include "shell/TPrompt.h"
#include "shell/unDefinition.h"
#include "shell/unGlobals.h"
#include "shell/unRoutine.h"
#include "shell/unRoutineDialogs.h"
#include "shell/unException.h"
#include "shell/unUpdateCompte.h"
#include "store/dmDataBase.h"
#include "tools/unConnexion.h"

#include <QAction>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {
const QString MsgArchive = QStringLiteral("Le compte \"%1\" est archivé. Pour pouvoir l'ouvrir, il faut le dé-archiver");
const QString MsgLoadFailed = QStringLiteral(
    "Impossible d'ouvrir les données du compte \"%1\".\nSi vous avez fait une restauration, s'est que "
    "malheureusement les données étaient corrompues. Il ne vous reste qu'à supprimer ce compte.");

bool ValidIndex(int index) { return ListCompte && index >= 0 && index < ListCompte->NbCompte(); }
}

TFrameCompte* TFormVesk::FrameOf(int index) const
{
    if (!ValidIndex(index))
        return nullptr;
    return dynamic_cast<TFrameCompte*>(ListCompte->Compte(index)->FrameCompte());
}

bool TFormVesk::LoadCompte(int aIndex, bool aCheckDate)
{
    if (!ValidIndex(aIndex))
        return false;
    try {
        return LoadCompteData(aIndex, aCheckDate);
    } catch (const std::exception&) {
        // Unreadable reference codes or tables.
        Prompt().Error(MsgLoadFailed.arg(ListCompte->Compte(aIndex)->Nom()));
        return false;
    }
}

void TFormVesk::UpdateCompte(int aIndex, int aAnnee, int aMois)
{
    ::UpdateCompte(aIndex, aAnnee, aMois, this);
}

void TFormVesk::EnableMenuCompte(bool aValue)
{
    for (QAction* a : {MI_OpenCompte, MI_ReadMonth, MI_Pointage, MI_Export, MI_Imprimer, MI_ImprimerRIB, MI_CodeRef,
                       MI_Echeancier, MI_EditSolde, MI_Statistique, MI_Connexion, MI_Backup})
        a->setEnabled(aValue);
    MI_Virement->setEnabled(aValue && ListCompte && ListCompte->NbCompte() > 1);
}

void TFormVesk::HideFramesCompte()
{
    pCompte->hide();
    if (!ListCompte)
        return;
    for (int i = 0; i < ListCompte->NbCompte(); ++i)
        if (TFrameCompte* frame = FrameOf(i))
            frame->hide();
}

void TFormVesk::RefreshFramesCompte(bool aShow, bool aDock)
{
    const int n = ListCompte->NbCompte();
    pCompte->setFixedHeight(qMax(1, n * TFrameCompte::FrameHeight));
    MI_OpenCompte->setEnabled(n > 0);
    pWelcome->setVisible(n == 0);
    if (n == 0) {
        pCompte->hide();
        LayoutPanels();
        B_New->setFocus();
        return;
    }

    const int remembered = ListCompte->Id();
    bool otherLoaded = false;
    for (int i = n - 1; i >= 0; --i) {
        TCompte* compte = ListCompte->Compte(i);
        TFrameCompte* frame = FrameOf(i);
        if (compte->IsArchive) {
            if (frame)
                frame->hide();
            if (i == FLastOpenId)
                FLastOpenId = -1;
            continue;
        }
        if (!compte->VirChecked && LoadCompte(i, false)) {
            // Loading took over what other accounts left for it.
            SaveData(compte, true);
            otherLoaded = true;
        }
        if (!frame)
            continue;
        frame->Initialise(i);
        if (aDock) {
            frame->setParent(pCompte);
            frame->show();
        }
        frame->update();
    }
    if (aDock) {
        // Aligned to the top in list order; archived accounts leave room at the bottom.
        int top = 0;
        for (int i = 0; i < n; ++i)
            if (TFrameCompte* frame = FrameOf(i); frame && !ListCompte->Compte(i)->IsArchive) {
                frame->move(0, top);
                top += TFrameCompte::FrameHeight;
            }
    }
    // The store holds one account at a time: give it back the current one.
    if (remembered != -1 && (otherLoaded || ListCompte->Id() != remembered)) {
        LoadCompte(remembered, true);
        ListCompte->SetIdCompte(ListCompte->Compte(remembered)->InternalNumber());
    }

    if (!aShow || pWelcome->isVisible())
        return;
    pCompte->show();
    LayoutPanels();
    if (TFrameCompte* frame = FrameOf(FLastOpenId))
        frame->SetFocusCompte();
}

void TFormVesk::OpenCompte(int aId)
{
    if (!ValidIndex(aId))
        return;
    TCompte* compte = ListCompte->Compte(aId);
    if (compte->IsArchive) {
        Prompt().Information(MsgArchive.arg(compte->Nom()));
        return;
    }
    if (compte->PassWord != NoPassWord
        && !InputPassWord(QStringLiteral("Mot de passe pour le compte") + QStringLiteral(" : ") + compte->Nom(),
                          QStringLiteral("Entrez le mot de passe"), compte->PassWord)) {
        ListCompte->SetIdCompte(-1);
        CurrentCompte = nullptr;
        MI_OpenCompte->setEnabled(true);
        FLastOpenId = -1;
        return;
    }
    CloseSaisie(true, true);
    if (!LoadCompte(aId, true))
        return;
    EnableMenuCompte(true);
    SelectCompte(compte->InternalNumber(), AnneeEnCours, MoisEnCours);
}

void TFormVesk::SelectCompte(int aIdCompte, int aAnnee, int aMois)
{
    ListCompte->SetIdCompte(aIdCompte);
    ListCompte->SetBlackColor();
    CurrentCompte = ListCompte->Current();
    MI_Connexion->setEnabled(CurrentCompte && !InstitutionUrl(CurrentCompte->RIB.Internet).isEmpty());
    ShowSaisie(aAnnee, aMois);
}

void TFormVesk::ShowSaisie(int aAnnee, int aMois)
{
    if (!CurrentCompte)
        return;
    setWindowTitle(QStringLiteral("%1 : %2 %3").arg(FTitleCaption, CurrentCompte->Nom(), QStringLiteral("- Saisie")));
    // Until the entry frame exists the account stays current in the summary view.
    FSaisieDocked = true;
    FSaisieAnnee = aAnnee;
    FSaisieMois = aMois;
    RestorePlacement();
    if (!pCompte->isVisible() && !pWelcome->isVisible()) {
        pCompte->show();
        LayoutPanels();
    }
    MI_Export->setEnabled(true);
    MI_ReadMonth->setEnabled(true);
    WindowSaisie = true;
    if (TFrameCompte* frame = FrameOf(ListCompte->Id()))
        frame->SetFocusCompte();
}

void TFormVesk::CloseSaisie(bool aClose, bool aRefresh)
{
    LastAnnee = AnneeEnCours;
    LastMois = MoisEnCours;
    if (FSaisieDocked) {
        LastAnnee = FSaisieAnnee;
        LastMois = FSaisieMois;
        WriteDisplayInt(QStringLiteral("SaisiePanelWidth"), ReadDisplayInt(QStringLiteral("SaisiePanelWidth"), 125));
        if (aClose)
            FLastOpenId = ListCompte->Id();
        FSaisieDocked = false;
        SaveData(CurrentCompte, aClose);
        if (aRefresh)
            RefreshFramesCompte(true, false);
        MI_Export->setEnabled(false);
        MI_ReadMonth->setEnabled(false);
        SavePlacement();
    }
    setWindowTitle(FTitleCaption.isEmpty() ? QStringLiteral("Suivi de compte") : FTitleCaption);
}

void TFormVesk::SaveSaisie()
{
    if (FSaisieDocked)
        SaveData(CurrentCompte, false);
}

void TFormVesk::SaveData(TCompte* aCompte, bool aClose)
{
    if (!aCompte || !dtmVesk)
        return;
    try {
        dtmVesk->SaveDataCompte(aCompte, aClose);
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()), QStringLiteral("Vesk"));
    }
}

void TFormVesk::PrintRIB(TCompte* aCompte)
{
    if (!aCompte || !dtmVesk)
        return;
    dtmVesk->FillRIB(aCompte);
    // The report module prints "RIB" from Ta_Rib with the logo
    // TildeFileIfExists(DirProgram, RIB.Image) here.
}

void TFormVesk::TimerDateTimer()
{
    if (Today().day() == JourEnCours)
        return;
    DecodeToday();
    const bool docked = FSaisieDocked;
    CloseSaisie(true, false);
    for (int i = 0; ListCompte && i < ListCompte->NbCompte(); ++i)
        UpdateCompte(i, AnneeEnCours, MoisEnCours);
    if (!docked)
        RefreshFramesCompte(true, false);
    else if (ValidIndex(FLastOpenId) && LoadCompte(FLastOpenId, true)) {
        RefreshFramesCompte(false, false); // the summary stays in sight while there is no entry frame
        SelectCompte(ListCompte->Compte(FLastOpenId)->InternalNumber(), AnneeEnCours, MoisEnCours);
    }
}
