// The schedule screen: controls, layout, and the handlers that read the
// entry line, hand it to TEcheancier and redraw.
#include "fraEcheancier.h"
#include "unContrast.h"

#include "controls/DataSetModel.h"
#include "entry/unEntryLine.h"
#include "entry/unEntryPanels.h"
#include "entry/unGridColumnSets.h"
#include "entry/unGridStyle.h"
#include "frmEcheancesDues.h"
#include "unFrameCommands.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unEcheancier.h"
#include "unException.h"
#include "unGlobals.h"
#include "unListLibelle.h"
#include "unRoutine.h"
#include "unSaisieWindow.h"
#include "dmDataBase.h"
#include "entry/unGuarded.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>
#include <cmath>

namespace {
// Width of each of the five bar buttons; PlaceButtons spaces them by it.
constexpr int KButtonWidth = 95;

// Gives TEcheancier's constructor the account names in the member initialiser.
const TListNomCompte& NamesOf(const TListCompte& list) { return list.ListNomCompte(); }

// The bank-day rule in words in the grid (the table holds its number).
class TDecalageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        // The table keeps the rule as a number; it is turned back into a TDecalage and shown by
        // the same words the entry line's combo lists.
        return DecalageText(DecalageFromInt(value.toString().toInt()));
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter; // words, not a number
    }
};
} // namespace

// The store, account list and account are held by reference and must outlive the frame. The parts
// are built in a fixed order: CreateGrid connects to FrameLibelle, which CreateEntryLine takes
// from the entry line. Only the grid stretches in the vertical layout.
TFrameEcheancier::TFrameEcheancier(TdtmVesk& store, TListCompte& listCompte, TCompte& compte, QWidget* parent)
    : QFrame(parent)
    , FStore(store)
    , FListCompte(listCompte)
    , FCompte(compte)
    , FEcheancier(std::make_unique<TEcheancier>(store, compte, NamesOf(listCompte)))
{
    setObjectName(QStringLiteral("FrameEcheancier"));
    CreateEntryLine();
    CreateButtonBar();
    CreateGrid();
    CreateBottom();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    v->addWidget(PanelSaisie);
    v->addWidget(PanelBouton);
    v->addWidget(EcheanceGrid, 1);
    v->addWidget(Panel7);

    // Needs I_Banque, so it must follow CreateBottom.
    ShowAccountLook(FCompte, EcheanceGrid, I_Banque);
    MaskEditDate->setDate(Today());
}

// Defined here, where TEcheancier is a complete type, so the unique_ptr can delete it.
TFrameEcheancier::~TFrameEcheancier() = default;

void TFrameEcheancier::CreateEntryLine()
{
    // The entry line makes the date, label and amount controls; the frame keeps pointers to them
    // under its own member names.
    FLine = new TEntryLine(FCompte, FStore.ListRefLib(), FStore.ListTransaction(), this);
    std::tie(PanelSaisie, MaskEditDate, FrameLibelle, EditNMontant) =
        std::tuple(FLine->Panel, FLine->MaskEditDate, FLine->FrameLibelle, FLine->EditNMontant);
    // With cheques off, choosing a kind never asks for a cheque number (see
    // TFrameLibelle::ComboBoxCodeTransClick).
    FrameLibelle->SetAllowCheque(false);
    // Lets the entry line record through the same Record path as the Valider button.
    FLine->OnRecord = [this] { return Record(); };

    SEPeriode = new QSpinBox(PanelSaisie);
    SEPeriode->setObjectName(QStringLiteral("SEPeriode"));
    // Range is 0 to TEcheancier::PeriodeMax months; it starts at 1.
    SEPeriode->setRange(0, TEcheancier::PeriodeMax);
    SEPeriode->setValue(1);
    auto* mois = new QLabel(QStringLiteral("Mois"), PanelSaisie);

    CB_Decalage = new QComboBox(PanelSaisie);
    CB_Decalage->setObjectName(QStringLiteral("CB_Decalage"));
    // Each item carries its TDecalage as int data; Record reads it and ButtonCorrectionClick finds
    // it by that data, not by position.
    for (TDecalage d : {TDecalage::Aucun, TDecalage::Precedent, TDecalage::Suivant})
        CB_Decalage->addItem(DecalageText(d), int(d));
    CB_Decalage->setToolTip(QStringLiteral("Date de l'opération quand l'échéance tombe un samedi, un dimanche "
                                           "ou un jour férié"));

    auto* grid = new QGridLayout(PanelSaisie);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    FLine->Place(grid, 0, 3, 4);
    grid->addWidget(FieldCaption(QStringLiteral("Périodicité"), SEPeriode), 0, 1, 1, 2);
    grid->addWidget(SEPeriode, 1, 1);
    grid->addWidget(mois, 1, 2);
    // Under the date and the periodicity: the line keeps its width.
    auto* rule = new QHBoxLayout;
    rule->setSpacing(4);
    rule->addWidget(FieldCaption(QStringLiteral("&Jour ouvré"), CB_Decalage));
    rule->addWidget(CB_Decalage, 1);
    grid->addLayout(rule, 2, 0, 1, 3);
    // Adds the periodicity and bank-day controls to the entry line's Tab chain.
    FLine->ChainTabs({SEPeriode, CB_Decalage});
}

void TFrameEcheancier::CreateButtonBar()
{
    PanelBouton = new QWidget(this);
    PanelBouton->setObjectName(QStringLiteral("PanelBouton"));
    PanelBouton->setFixedHeight(30);
    // eventFilter repositions the buttons on every resize of the bar.
    PanelBouton->installEventFilter(this);
    // Each button gets a fixed size, is never auto-default, and is wired to its handler.
    auto make = [this](const char* name, const QString& caption, void (TFrameEcheancier::*handler)()) {
        auto* b = new QPushButton(caption, PanelBouton);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(KButtonWidth, 26);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    ButtonValidation = make("ButtonValidation", QStringLiteral("&Valider"), &TFrameEcheancier::ButtonValidationClick);
    ButtonCorrection = make("ButtonCorrection", QStringLiteral("&Corriger"), &TFrameEcheancier::ButtonCorrectionClick);
    ButtonSuppression = make("ButtonSuppression", QStringLiteral("&Supprimer"), &TFrameEcheancier::ButtonSuppressionClick);
    ButtonImpression = make("ButtonImpression", QStringLiteral("&Imprimer"), &TFrameEcheancier::ButtonImpressionClick);
    ButtonQuitter = make("ButtonQuitter", QStringLiteral("&Fermer"), &TFrameEcheancier::ButtonQuitterClick);
}

void TFrameEcheancier::PlaceButtons()
{
    // Five buttons spread with equal gaps over the bar.
    const double k = (PanelBouton->width() - 5.0 * KButtonWidth) / 6.0;
    const QPushButton* order[] = {ButtonValidation, ButtonCorrection, ButtonSuppression, ButtonImpression, ButtonQuitter};
    for (int i = 1; i <= 5; ++i)
        const_cast<QPushButton*>(order[i - 1])->move(int(std::lround(k * i)) + KButtonWidth * (i - 1), 2);
}

void TFrameEcheancier::CreateGrid()
{
    EcheanceGrid = new QTableView(this);
    EcheanceGrid->setObjectName(QStringLiteral("EcheanceGrid"));
    EcheanceGrid->setAccessibleName(QStringLiteral("Échéances du compte"));
    // The model reads the store's Ta_Echeance table. Each row's cell style comes from
    // ScheduleCellStyle, using the grid's current font.
    DS_Echeance = new TDataSetModel(FStore.Ta_Echeance, this);
    DS_Echeance->setObjectName(QStringLiteral("DS_Echeance"));
    DS_Echeance->SetCellParams([this](int row, const TColumnDef&, TCellStyle& style) {
        ScheduleCellStyle(FListCompte.Vesk(), *FStore.Ta_Echeance, row, EcheanceGrid->font(), style);
    });
    SetUpGrid(EcheanceGrid, DS_Echeance, EcheanceColumns());
    // The delegate goes on whichever column holds the Decalage field; the column is found by field
    // name, so column order does not matter.
    for (int i = 0; i < DS_Echeance->columnCount(); ++i)
        if (DS_Echeance->ColumnAt(i).FieldName == QLatin1String("Decalage"))
            EcheanceGrid->setItemDelegateForColumn(i, new TDecalageDelegate(EcheanceGrid));
    QHeaderView* header = EcheanceGrid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    FitCodeColumns();
    // The code columns are fitted again whenever the chooser's lists are refilled.
    connect(FrameLibelle, &TFrameLibelle::ListsUpdated, this, &TFrameEcheancier::FitCodeColumns);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        // Only "Date" sorts.
        if (DS_Echeance->ColumnAt(section).FieldName == QLatin1String("Date"))
            DS_Echeance->sort(section);
    });

    // ShowComment is handed to the cursor; SelectCurrentRow drives the cursor after a record.
    FCursor = new TGridCursor(EcheanceGrid, DS_Echeance, [this] { ShowComment(); });
    // Watched for the Delete key (see eventFilter).
    EcheanceGrid->installEventFilter(this);

    PM_Grid = new QMenu(this);
    PM_Grid->setObjectName(QStringLiteral("PM_Grid"));
    PMI_Nombre = PM_Grid->addAction(QStringLiteral("Modifier le nombre d'échéance"));
    PMI_Nombre->setObjectName(QStringLiteral("PMI_Nombre"));
    connect(PMI_Nombre, &QAction::triggered, this, &TFrameEcheancier::PMI_NombreClick);
    PM_Grid->addSeparator();
    PMI_Exporter = PM_Grid->addMenu(QStringLiteral("Exporter"));
    PMI_Exporter->setObjectName(QStringLiteral("PMI_Exporter"));
    const QString items[] = {QStringLiteral("Vers Word"), QStringLiteral("Vers Excel"), QStringLiteral("Vers HTML"),
                             QStringLiteral("Vers XML"), QStringLiteral("Vers CSV (texte)"),
                             QStringLiteral("Vers Presse-papiers")};
    // Each item's tag is its position in items, 0 to 5, and is passed on to OnExporter.
    for (int tag = 0; tag < 6; ++tag)
        connect(PMI_Exporter->addAction(items[tag]), &QAction::triggered, this, [this, tag] { PMI_ExporterClick(tag); });
    EcheanceGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EcheanceGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click first makes the clicked cell current, so the menu acts on that row. While
        // EnableButtons keeps the menu disabled, nothing pops up.
        const QModelIndex index = EcheanceGrid->indexAt(pos);
        if (index.isValid())
            EcheanceGrid->setCurrentIndex(index);
        if (PM_Grid->isEnabled())
            PM_Grid->popup(EcheanceGrid->viewport()->mapToGlobal(pos));
    });
}

void TFrameEcheancier::CreateBottom()
{
    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    I_Banque = MakeLogoLabel(Panel7);
    auto* memo = new TCommentMemo(QStringLiteral("Commentaire de l'échéance"), Panel7);
    // The memo commits its text through TEcheancier::EditComment inside Guarded and gets Guarded's
    // result back.
    memo->OnCommit = [this](const QString& text) { return Guarded([&] { return FEcheancier->EditComment(text); }); };
    DBMemo = memo;
    ButtonEcheance = new QToolButton(Panel7);
    ButtonEcheance->setObjectName(QStringLiteral("ButtonEcheance"));
    ButtonEcheance->setText(QStringLiteral("Echéance pour le mois prochain"));
    ButtonEcheance->setToolTip(QStringLiteral("Echéance pour le prochain mois"));
    ButtonEcheance->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ButtonEcheance->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(ButtonEcheance, &QToolButton::clicked, this, &TFrameEcheancier::ButtonEcheanceClick);
    ButtonEcheancesDues = new QPushButton(QStringLiteral("Éc&héances dues"), Panel7);
    ButtonEcheancesDues->setObjectName(QStringLiteral("ButtonEcheancesDues"));
    ButtonEcheancesDues->setToolTip(QStringLiteral("Les prochaines échéances de tous les comptes"));
    ButtonEcheancesDues->setAutoDefault(false);
    connect(ButtonEcheancesDues, &QPushButton::clicked, this, &TFrameEcheancier::ButtonEcheancesDuesClick);
    CB_AlsaceMoselle = new QCheckBox(QStringLiteral("Fériés d'Alsace-&Moselle"), Panel7);
    CB_AlsaceMoselle->setObjectName(QStringLiteral("CB_AlsaceMoselle"));
    CB_AlsaceMoselle->setToolTip(QStringLiteral("Le Vendredi saint et le 26 décembre sont aussi fériés pour ce compte"));
    // Starts from the account's stored flag; each toggle writes FCompte at once
    // (CB_AlsaceMoselleClick).
    CB_AlsaceMoselle->setChecked(FCompte.AlsaceMoselle);
    connect(CB_AlsaceMoselle, &QCheckBox::toggled, this, &TFrameEcheancier::CB_AlsaceMoselleClick);
    ButtonAide = new QPushButton(QStringLiteral("&Aide"), Panel7);
    ButtonAide->setObjectName(QStringLiteral("ButtonAide"));
    ButtonAide->setAutoDefault(false);
    // Does nothing until the host sets OnAide.
    connect(ButtonAide, &QPushButton::clicked, this, [this] {
        if (OnAide)
            OnAide();
    });
    auto* h = new QHBoxLayout(Panel7);
    h->setContentsMargins(2, 0, 2, 0);
    h->addWidget(I_Banque);
    h->addWidget(DBMemo, 1);
    auto* commands = new QVBoxLayout;
    commands->setSpacing(2);
    commands->addWidget(ButtonEcheance);
    commands->addWidget(ButtonEcheancesDues);
    commands->addWidget(CB_AlsaceMoselle);
    h->addLayout(commands);
    h->addWidget(ButtonAide);
}

// The year and month are ignored. The date goes back to today, the buttons follow whether the
// account has any schedule, and the bar is laid out at its current width.
void TFrameEcheancier::Initialise(int aAn, int aMois)
{
    Q_UNUSED(aAn);
    Q_UNUSED(aMois);
    MaskEditDate->setDate(Today());
    EnableButtons(FEcheancier->HasEcheance());
    PlaceButtons();
}

// The memo is committed first, so a comment still being typed reaches the schedule table before
// the table is written; the account is written last.
void TFrameEcheancier::SaveAll(bool aClose)
{
    static_cast<TCommentMemo*>(DBMemo)->Commit();
    FStore.SaveDataEcheance();
    FStore.SaveDataCompte(&FCompte, aClose);
}

// Valider and Fermer are left out: recording and closing need no existing schedule.
void TFrameEcheancier::EnableButtons(bool a)
{
    for (QWidget* w : {static_cast<QWidget*>(ButtonCorrection), static_cast<QWidget*>(ButtonSuppression),
                       static_cast<QWidget*>(ButtonImpression), static_cast<QWidget*>(ButtonEcheance)})
        w->setEnabled(a);
    PM_Grid->setEnabled(a);
}

// The leading :: calls the free function, not this member. Worked example: a 500-pixel grid allows
// 250 pixels, while a 200-pixel grid gets the floor of 140.
void TFrameEcheancier::FitCodeColumns()
{
    // At most half the grid, so that the other columns stay in sight.
    ::FitCodeColumns(EcheanceGrid, DS_Echeance, *FrameLibelle, qMax(140, EcheanceGrid->width() / 2));
}

void TFrameEcheancier::SelectCurrentRow() { FCursor->Select(); }

void TFrameEcheancier::ShowComment()
{
    // With no schedule the memo is emptied and false is passed as the second argument; otherwise
    // it shows the current row's Comment field.
    const bool any = FEcheancier->HasEcheance();
    static_cast<TCommentMemo*>(DBMemo)->ShowComment(
        any ? FStore.Ta_Echeance->FieldByName(QStringLiteral("Comment"))->AsString() : QString(), any);
}

bool TFrameEcheancier::eventFilter(QObject* watched, QEvent* e)
{
    // No return here, so the resize still reaches the bar itself.
    if (watched == PanelBouton && e->type() == QEvent::Resize)
        PlaceButtons();
    // Only a bare Delete in the grid deletes a schedule; the event is consumed so the grid does
    // not handle it too.
    if (watched == EcheanceGrid && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        ButtonSuppressionClick();
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

void TFrameEcheancier::ButtonValidationClick() { Record(); }

// Returns false and leaves the line as typed when the line is not acceptable or TEcheancier
// refuses it; a refusal puts focus back on the amount. On success Recorded resets the line, the
// grid takes focus with the current row selected, and the buttons follow.
bool TFrameEcheancier::Record()
{
    if (!FLine->Acceptable(QStringLiteral("l'échéance")))
        return false;
    TEcheanceLine line;
    FLine->Read(line);
    // Periodicity and bank-day rule are not part of the shared entry line, so they are added here.
    line.Periode = SEPeriode->value();
    line.Decalage = DecalageFromInt(CB_Decalage->currentData().toInt());
    if (!Guarded([&] { return FEcheancier->RecordEcheance(line); })) {
        EditNMontant->Edit()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    FLine->Recorded();
    EcheanceGrid->setFocus(Qt::OtherFocusReason);
    SelectCurrentRow();
    EnableButtons(FEcheancier->HasEcheance());
    return true;
}

void TFrameEcheancier::ButtonCorrectionClick()
{
    TEcheanceLine line;
    // TEcheancier fills line from the current row; if it refuses, nothing in the form changes.
    if (!Guarded([&] { return FEcheancier->CorrectEcheance(line); }))
        return;
    FLine->Show(line);
    SEPeriode->setValue(line.Periode);
    // findData gives -1 for an unknown rule, and qMax turns that into item 0.
    CB_Decalage->setCurrentIndex(qMax(0, CB_Decalage->findData(int(line.Decalage))));
    EnableButtons(FEcheancier->HasEcheance());
    EditNMontant->Edit()->setFocus(Qt::OtherFocusReason);
}

void TFrameEcheancier::ButtonSuppressionClick()
{
    if (!Guarded([&] { return FEcheancier->DeleteEcheance(true); }))
        return;
    // The buttons and the comment then follow the rows that remain.
    EnableButtons(FEcheancier->HasEcheance());
    ShowComment();
}

void TFrameEcheancier::ButtonImpressionClick()
{
    // Printing goes through the host's OnImprimer only after a yes.
    if (Prompt().YesNo(QStringLiteral("Impression ?")))
        RunFrameCommand(OnImprimer, QStringLiteral("Imprimer"), this);
}

void TFrameEcheancier::ButtonQuitterClick()
{
    if (OnFermer)
        OnFermer();
}

// The top-level window is the parent of whatever ShowEcheancesMoisSuivant opens.
void TFrameEcheancier::ButtonEcheanceClick() { ShowEcheancesMoisSuivant(FStore, FListCompte, FCompte, window()); }

void TFrameEcheancier::ButtonEcheancesDuesClick()
{
    // Modal: exec returns when the form closes, and the form lives on the stack only that long.
    TFormEcheancesDues form(FStore, FListCompte, window());
    form.exec();
}

void TFrameEcheancier::CB_AlsaceMoselleClick(bool checked)
{
    // Saved with the account when the screen is saved.
    FCompte.AlsaceMoselle = checked;
}

void TFrameEcheancier::PMI_NombreClick()
{
    // Only the grid's visible cells are repainted after the count changes.
    if (Guarded([&] { return FEcheancier->ChangeNombre(); }))
        EcheanceGrid->viewport()->update();
}

void TFrameEcheancier::PMI_ExporterClick(int tag) { RunFrameCommand(OnExporter, QStringLiteral("Exporter"), this, tag); }
