// The entry frame: its controls, its layout, its start and its saving, and
// the commands that hand over to other windows.
#include "fraSaisie.h"
#include "unContrast.h"

#include "TLogoLabel.h"
#include "entry/unEntryLine.h"
#include "entry/unEntryPanels.h"
#include "unSaisie.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "dmDataBase.h"
#include "unListLibelle.h"
#include "unFrameCommands.h"
#include "unExportWriters.h"
#include "entry/unGuarded.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace {
// The image in the program's resource folder when that file exists, otherwise the style's drive
// icon.
QIcon ProgramIcon()
{
    const QString path = DirProgram + QStringLiteral("Ressources/vesk.png");
    if (QFileInfo::exists(path))
        return QIcon(path);
    return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
}
} // namespace

TFrameSaisie::TFrameSaisie(TdtmVesk& store, TListCompte& listCompte, TCompte& compte, QWidget* parent)
    : QFrame(parent)
    , FStore(store)
    , FListCompte(listCompte)
    , FCompte(compte)
    , FSaisie(std::make_unique<TSaisie>(store, compte))
{
    setObjectName(QStringLiteral("FrameSaisie"));
    // TSaisie calls this back so the balance label follows its changes.
    FSaisie->OnShowSolde = [this] { ShowSolde(); };

    // The Create steps fill the members used afterwards: EntryTabOrder needs EditNMontant and
    // ButtonValidation, so it runs after CreateEntryLine and CreateButtonBar; the panels are then
    // stacked, with the grid taking the spare height (stretch 1).
    CreateEntryLine();
    CreateButtonBar();
    CreateGrid();
    CreateBottom();
    CreateRubriquePanel();
    CreatePopup();
    EntryTabOrder();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    v->addWidget(PanelSaisie);
    v->addWidget(PanelButton);
    v->addWidget(MoisGrid, 1);
    v->addWidget(Panel8);
    v->addWidget(Panel7);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // 600000 ms, so TimerTimer saves the account every ten minutes.
    Timer->setInterval(600000);
    connect(Timer, &QTimer::timeout, this, &TFrameSaisie::TimerTimer);
    Timer->start();

    // Creation: the account's look and cards.
    GB_Solde->setTitle(FCompte.Euro ? QStringLiteral("Solde réel (€)")
                                    : QStringLiteral("Solde réel (%1)").arg(FCompte.Symbole));
    // The card label, card combo, difference label and the three card menu items are shown only
    // when the account has at least one card.
    const bool cartes = FCompte.NbCarte() > 0;
    LabelCarte->setVisible(cartes);
    ComboBoxCarte->setVisible(cartes);
    LabelSoldeDiff->setVisible(cartes);
    PMI_MD->setVisible(cartes);
    PMI_MC->setVisible(cartes);
    PMI_DM->setVisible(cartes);
    ShowAccountLook(FCompte, MoisGrid, I_Banque);
}

TFrameSaisie::~TFrameSaisie()
{
    Timer->stop();
}

void TFrameSaisie::CreateEntryLine()
{
    // TEntryLine builds the date, label frame and amount controls; std::tie copies its pointers
    // into this frame's members so the rest of the frame reaches them directly.
    FLine = new TEntryLine(FCompte, FStore.ListRefLib(), FStore.ListTransaction(), this);
    std::tie(PanelSaisie, MaskEditDate, FrameLibelle, EditNMontant) =
        std::tuple(FLine->Panel, FLine->MaskEditDate, FLine->FrameLibelle, FLine->EditNMontant);
    // eventFilter then sees the date losing focus and calls MaskEditDateFocusOut.
    MaskEditDate->installEventFilter(this);
    FrameLibelle->OnChequeUsed = [this](const QString& numero) { return FSaisie->ChequeUsed(numero); };
    // Enter leaving the date checks it (archived month, ...) unless checked.
    FLine->OnDateEntered = [this] { return MaskEditDate->date() == FCheckedDate || MaskEditDateExit(); };
    // The entry line asks this frame to record the operation when the user confirms it.
    FLine->OnRecord = [this] { return Record(); };

    GB_Solde = new QGroupBox(PanelSaisie);
    GB_Solde->setObjectName(QStringLiteral("GB_Solde"));
    LabelSolde = new QLabel(GB_Solde);
    LabelSolde->setObjectName(QStringLiteral("LabelSolde"));
    LabelSolde->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = LabelSolde->font();
    bold.setBold(true);
    LabelSolde->setFont(bold);
    auto* gb = new QHBoxLayout(GB_Solde);
    gb->setContentsMargins(6, 0, 6, 2);
    gb->addWidget(LabelSolde);
    GB_Solde->setMinimumWidth(120);

    auto* grid = new QGridLayout(PanelSaisie);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    FLine->Place(grid, 0, 1, 2);
    // The balance box sits in column 3, spanning both rows of the entry line.
    grid->addWidget(GB_Solde, 0, 3, 2, 1);
    FLine->ChainTabs({});
}

void TFrameSaisie::EntryTabOrder()
{
    // Date, category, label, kind, amount, then "&Valider".
    setTabOrder(EditNMontant->Edit(), ButtonValidation);
    // The amount's button takes no focus, so Tab goes from the amount edit straight to "&Valider".
    EditNMontant->Button()->setFocusPolicy(Qt::NoFocus);
    // Enter on the button presses it.
    ButtonValidation->setAutoDefault(true);
}

void TFrameSaisie::CreateButtonBar()
{
    PanelButton = new QWidget(this);
    PanelButton->setObjectName(QStringLiteral("PanelButton"));
    // The month arrows start disabled; tag 0 means previous month and 1 next month, passed to
    // BGaucheDroitClick.
    auto makeArrow = [this](const char* name, Qt::ArrowType arrow, const QString& hint, int tag) {
        auto* b = new QToolButton(PanelButton);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setToolTip(hint);
        b->setEnabled(false);
        b->setFixedSize(28, 26);
        connect(b, &QToolButton::clicked, this, [this, tag] { BGaucheDroitClick(tag); });
        return b;
    };
    BGauche = makeArrow("BGauche", Qt::LeftArrow, QStringLiteral("Mois précédent"), 0);
    BDroit = makeArrow("BDroit", Qt::RightArrow, QStringLiteral("Mois suivant"), 1);

    PanelBouton = new QWidget(PanelButton);
    PanelBouton->setObjectName(QStringLiteral("PanelBouton"));
    auto* row = new QHBoxLayout(PanelBouton);
    row->setContentsMargins(0, 0, 0, 0);
    // Each button is made non auto-default so Enter in the entry fields presses none of them;
    // EntryTabOrder, which runs later, turns "&Valider" back to auto-default.
    auto makeButton = [this, row](const char* name, const QString& caption, void (TFrameSaisie::*handler)()) {
        auto* b = new QPushButton(caption, PanelBouton);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(100);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        // Spread evenly over the bar.
        row->addStretch(1);
        row->addWidget(b);
        return b;
    };
    ButtonValidation = makeButton("ButtonValidation", QStringLiteral("&Valider"), &TFrameSaisie::ButtonValidationClick);
    ButtonCorrection = makeButton("ButtonCorrection", QStringLiteral("&Corriger"), &TFrameSaisie::ButtonCorrectionClick);
    ButtonSuppression = makeButton("ButtonSuppression", QStringLiteral("&Supprimer"), &TFrameSaisie::ButtonSuppressionClick);
    ButtonRechercher = makeButton("ButtonRechercher", QStringLiteral("&Rechercher"), &TFrameSaisie::ButtonRechercherClick);
    ButtonImpression = makeButton("ButtonImpression", QStringLiteral("&Imprimer"), &TFrameSaisie::ButtonImpressionClick);
    ButtonQuitter = makeButton("ButtonQuitter", QStringLiteral("&Fermer"), &TFrameSaisie::ButtonQuitterClick);
    // This last stretch matches the one before each button, so the six buttons are spread evenly.
    row->addStretch(1);

    // Arrows on the left, the button row taking the rest of the width.
    auto* h = new QHBoxLayout(PanelButton);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(BGauche);
    h->addWidget(BDroit);
    h->addWidget(PanelBouton, 1);
}

void TFrameSaisie::CreateBottom()
{
    Panel8 = new QWidget(this);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    LabelPeriode = new QLabel(Panel8);
    LabelPeriode->setObjectName(QStringLiteral("LabelPeriode"));
    QFont periode = LabelPeriode->font();
    periode.setBold(true);
    LabelPeriode->setFont(periode);
    LabelArchive = new QLabel(Panel8);
    LabelArchive->setObjectName(QStringLiteral("LabelArchive"));
    LabelArchive->setTextFormat(Qt::RichText);
    LabelTotal = new QLabel(Panel8);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setTextFormat(Qt::RichText);
    LabelTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* h8 = new QHBoxLayout(Panel8);
    h8->setContentsMargins(4, 0, 4, 0);
    h8->addWidget(LabelPeriode);
    h8->addSpacing(8);
    h8->addWidget(LabelArchive);
    h8->addWidget(LabelTotal, 1);

    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    I_Banque = MakeLogoLabel(Panel7);
    I_Banque->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* memo = new TCommentMemo(QStringLiteral("Commentaire de l'opération"), Panel7);
    // A committed comment goes through Guarded, and the memo gets back the result of
    // TSaisie::EditComment.
    memo->OnCommit = [this](const QString& text) { return Guarded([&] { return FSaisie->EditComment(text); }); };
    DBMemo = memo;
    ButtonEcheance = new QToolButton(Panel7);
    ButtonEcheance->setObjectName(QStringLiteral("ButtonEcheance"));
    ButtonEcheance->setToolTip(QStringLiteral("Echéance pour le prochain mois"));
    ButtonEcheance->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ButtonEcheance->setFixedSize(32, 32);
    connect(ButtonEcheance, &QToolButton::clicked, this, &TFrameSaisie::ButtonEcheanceClick);

    LabelCarte = new QLabel(QStringLiteral("Solde carte :"), Panel7);
    LabelCarte->setObjectName(QStringLiteral("LabelCarte"));
    ComboBoxCarte = new QComboBox(Panel7);
    ComboBoxCarte->setObjectName(QStringLiteral("ComboBoxCarte"));
    ComboBoxCarte->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label2 = new QLabel(QStringLiteral("Solde instantané :"), Panel7);
    Label2->setObjectName(QStringLiteral("Label2"));
    LabelSoldeInst = new QLabel(Panel7);
    LabelSoldeInst->setObjectName(QStringLiteral("LabelSoldeInst"));
    LabelSoldeInst->setToolTip(QStringLiteral("Solde actuel sur le compte"));
    LabelSoldeDiff = new QLabel(Panel7);
    LabelSoldeDiff->setObjectName(QStringLiteral("LabelSoldeDiff"));
    LabelSoldeDiff->setToolTip(QStringLiteral("Différence après le premier solde de(s) carte(s)"));

    // The card combo spans columns 1 to 3 and column 3 takes any extra width, so the instant
    // balance and difference stay in narrow columns.
    auto* soldes = new QGridLayout;
    soldes->setVerticalSpacing(2);
    soldes->addWidget(LabelCarte, 0, 0);
    soldes->addWidget(ComboBoxCarte, 0, 1, 1, 3);
    soldes->addWidget(Label2, 1, 0);
    soldes->addWidget(LabelSoldeInst, 1, 1);
    soldes->addWidget(LabelSoldeDiff, 1, 2);
    soldes->setColumnStretch(3, 1);

    auto* h7 = new QHBoxLayout(Panel7);
    h7->setContentsMargins(2, 0, 2, 0);
    h7->addWidget(I_Banque);
    h7->addWidget(DBMemo, 2);
    h7->addWidget(ButtonEcheance);
    h7->addLayout(soldes, 3);
}

void TFrameSaisie::CreateRubriquePanel()
{
    pRubrique = new QFrame(this);
    pRubrique->setObjectName(QStringLiteral("pRubrique"));
    pRubrique->setFrameShape(QFrame::StyledPanel);
    pRubrique->setAutoFillBackground(true);
    // The panel has a fixed size and its children are placed at absolute positions inside it;
    // FrameResize only moves the panel.
    pRubrique->setFixedSize(361, 120);
    imVesk = new TLogoLabel(pRubrique);
    imVesk->setObjectName(QStringLiteral("imVesk"));
    imVesk->setToolTip(QStringLiteral("Double cliquer pour sélectionner un autre logo"));
    imVesk->setPixmap(ProgramIcon().pixmap(48, 48));
    imVesk->setGeometry(10, 10, 56, 56);
    mmRubrique = new QPlainTextEdit(pRubrique);
    mmRubrique->setObjectName(QStringLiteral("mmRubrique"));
    mmRubrique->setAccessibleName(QStringLiteral("Aucune rubrique"));
    mmRubrique->setReadOnly(true);
    mmRubrique->setFrameShape(QFrame::NoFrame);
    mmRubrique->setPlainText(QStringLiteral("Vous n'avez défini aucune rubrique pour ce compte.\n"
                                            "Souhaitez-vous en créer maintenant ?"));
    mmRubrique->setGeometry(74, 10, 280, 56);
    // Focus reaching the read-only text is handed to "&Créer" by eventFilter.
    mmRubrique->installEventFilter(this);
    B_New = new QPushButton(QStringLiteral("&Créer"), pRubrique);
    B_New->setObjectName(QStringLiteral("B_New"));
    B_New->setGeometry(100, 80, 75, 28);
    ButtonAnnuler = new QPushButton(QStringLiteral("&Annuler"), pRubrique);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    ButtonAnnuler->setGeometry(186, 80, 75, 28);
    connect(B_New, &QPushButton::clicked, this, &TFrameSaisie::B_NewClick);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &TFrameSaisie::ButtonAnnulerClick);
    // Hidden until Initialise finds the account has no category.
    pRubrique->hide();
}

void TFrameSaisie::Initialise(int aAn, int aMois)
{
    // Read when the label field first offers them, not now.
    FLine->RememberLabels(FStore.Ta_Mois);
    // The panel inviting the user to create categories shows only when the label frame has none,
    // and is raised over the grid.
    pRubrique->setVisible(!FrameLibelle->AsRubrique());
    if (pRubrique->isVisible())
        pRubrique->raise();
    MaskEditDate->setDate(Today());
    ShowSolde();
    PMI_MoisClick(nullptr);
    // The month shown starts on day 1 of the year and month given.
    ShowMonth(QDate(aAn, aMois, 1), false);
    // The due-dates button works only when the due-dates table is open and holds at least one
    // record.
    ButtonEcheance->setEnabled(FStore.Ta_Echeance->Active() && FStore.Ta_Echeance->RecordCount() > 0);
    FSortedField = QStringLiteral("Date");
    FrameResize();
}

void TFrameSaisie::SaveAll(bool aClose)
{
    // The comment being typed is committed first, so it is part of what SaveDataCompte writes.
    static_cast<TCommentMemo*>(DBMemo)->Commit();
    FStore.SaveDataCompte(&FCompte, aClose);
}

void TFrameSaisie::GetLastMois(int& annee, int& mois) const
{
    // The date of the current record of Ta_Mois; today when the table is closed, empty or the date
    // is invalid.
    TMyClientDataSet* t = FStore.Ta_Mois;
    QDate d;
    if (t->Active() && !t->IsEmpty())
        d = t->FieldByName(QStringLiteral("Date"))->AsDate();
    if (!d.isValid())
        d = Today();
    annee = d.year();
    mois = d.month();
}

void TFrameSaisie::TimerTimer()
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->Active())
        return;
    // Controls are disabled during the save and re-enabled on both paths; a failure is shown to
    // the user instead of leaving the timer slot.
    t->DisableControls();
    try {
        SaveAll(false);
    } catch (const std::exception& e) {
        t->EnableControls();
        Prompt().Error(QString::fromUtf8(e.what()));
        return;
    }
    t->EnableControls();
}

void TFrameSaisie::FrameResize()
{
    // Over the grid, centred.
    pRubrique->move(qMax(0, (width() - pRubrique->width()) / 2), MoisGrid->y() + 40);
}

void TFrameSaisie::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    FrameResize();
}

void TFrameSaisie::ButtonRechercherClick() { RunFrameCommand(OnRechercher, QStringLiteral("Rechercher")); }

void TFrameSaisie::ButtonImpressionClick()
{
    int annee = 0;
    int mois = 0;
    GetLastMois(annee, mois);
    // The first day of the last month travels in Tag as a Julian day number to the print command,
    // which receives this frame.
    Tag = int(QDate(annee, mois, 1).toJulianDay());
    RunFrameCommand(OnImprimer, QStringLiteral("Imprimer"), this);
}

void TFrameSaisie::ButtonQuitterClick()
{
    if (OnQuitter)
        OnQuitter();
}

void TFrameSaisie::ButtonEcheanceClick() { ShowEcheancesMoisSuivant(FStore, FListCompte, FCompte, window()); }

void TFrameSaisie::PMI_ExporterClick(QAction* item)
{
    if (!item)
        return;
    // A window of months ends before FFilterMax; "everything" on the last date.
    const QDate last = FCompte.FilterMois > 0 ? FFilterMax.addDays(-1) : FFilterMax;
    // The action's data integer picks what ExportGridItem writes; the file name is built from the
    // account name and the period.
    ExportGridItem(this, MoisGrid, item->data().toInt(), ExportFileBase(FCompte.Nom(), FFilterMin, last));
}

void TFrameSaisie::B_NewClick()
{
    // Without a host handler the user is told the command is unavailable; the lists are read again
    // either way and the panel stays only while there is still no category.
    if (OnCodeRef)
        OnCodeRef();
    else
        CommandeNonDisponible(QStringLiteral("Codes références"));
    FrameLibelle->UpDateList();
    pRubrique->setVisible(!FrameLibelle->AsRubrique());
}

void TFrameSaisie::ButtonAnnulerClick() { pRubrique->hide(); }

bool TFrameSaisie::eventFilter(QObject* watched, QEvent* e)
{
    // The focus moves to "&Créer"; returning false still lets the text edit handle its own focus
    // event.
    if (watched == mmRubrique && e->type() == QEvent::FocusIn) {
        B_New->setFocus();
        return false;
    }
    if (watched == MaskEditDate && e->type() == QEvent::FocusOut) {
        MaskEditDateFocusOut(static_cast<QFocusEvent*>(e)->reason());
        return false;
    }
    // Context menus on the grid and on its viewport go to the same handler, told which of them
    // sent it; the event is consumed.
    if ((watched == MoisGrid || watched == MoisGrid->viewport()) && e->type() == QEvent::ContextMenu) {
        MoisGridContextMenu(static_cast<QContextMenuEvent*>(e), watched != MoisGrid);
        return true;
    }
    // Delete, on key release in the grid, follows the same path as "&Supprimer" and the key is
    // consumed.
    if (watched == MoisGrid && e->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            ButtonSuppressionClick();
            return true;
        }
    }
    return QFrame::eventFilter(watched, e);
}
