// The standing-transfer dialog.
#include "frmVirement.h"

#include "controls/WindowPlacement.h"
#include "TPrompt.h"
#include "unCheckVirement.h"
#include "unDefinition.h"
#include "unDefinitionListCompte.h"
#include "unDefinitionVirement.h"
#include "unException.h"
#include "unGlobals.h"
#include "dmDataBase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Starting widths of the five grid columns. AlignHeaders sums them into the two coloured labels:
// 120 + 168 + 6 = 294 for the departure label and 165 + 121 + 168 = 454 for the arrival label.
const int KWidths[] = {120, 168, 165, 121, 168};
// Settings key for the window geometry, restored in the constructor and saved in done.
const QString KGeometry = QStringLiteral("FormVirement/Geometry");

// Builds a named combo box at least 150 px wide. Editable ones use NoInsert, so typed text is not
// added to the list, though ButtonAjouterClick still reads it through currentText.
QComboBox* Combo(const char* name, bool editable, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(150);
    return c;
}

// The label must fill its own background for the Window palette colour to be painted behind its
// black text.
QLabel* Header(const QString& text, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}
} // namespace

TFormVirement::TFormVirement(TdtmVesk& store, const TListCompte& listCompte, TCompte& compte, const TListRefLib& refLib,
                             QWidget* parent)
    : QDialog(parent)
    , FStore(store)
    , FListCompte(listCompte)
    , FCompte(compte)
    , FRefLib(refLib)
{
    setObjectName(QStringLiteral("FormVirement"));
    setWindowTitle(QStringLiteral("Virement inter-compte"));

    GB_Liste = new QGroupBox(QStringLiteral("Liste des virements en cours "), this);
    GB_Liste->setObjectName(QStringLiteral("GB_Liste"));
    LabelDepart = Header(QStringLiteral(" Compte de départ (%1)").arg(FCompte.Nom()), Qt::red, GB_Liste);
    LabelDepart->setObjectName(QStringLiteral("LabelDepart"));
    LabelArrive = Header(QStringLiteral(" Compte d'arrivée"), Qt::yellow, GB_Liste);
    LabelArrive->setObjectName(QStringLiteral("LabelArrive"));
    // The grid starts with one row, and FillGrid keeps at least one, so an empty list still shows
    // a blank line.
    GridVirement = new QTableWidget(1, 5, GB_Liste);
    GridVirement->setObjectName(QStringLiteral("GridVirement"));
    GridVirement->setAccessibleName(QStringLiteral("Virements permanents"));
    GridVirement->setHorizontalHeaderLabels({QStringLiteral("Rubrique"), QStringLiteral("Libellé"),
                                             QStringLiteral("Compte d'arrivée"), QStringLiteral("Rubrique"),
                                             QStringLiteral("Libellé")});
    // Whole single rows are selected and cells are not editable; currentRow is used directly as
    // the list index in ButtonSupprimerClick.
    GridVirement->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridVirement->setSelectionMode(QAbstractItemView::SingleSelection);
    GridVirement->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridVirement->verticalHeader()->hide();
    for (int i = 0; i < 5; ++i)
        GridVirement->setColumnWidth(i, KWidths[i]);
    // When a column is resized the two coloured labels above the grid are resized to stay over
    // their columns.
    connect(GridVirement->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { AlignHeaders(); });
    auto* headers = new QHBoxLayout;
    headers->setSpacing(0);
    headers->addWidget(LabelDepart);
    headers->addWidget(LabelArrive);
    headers->addStretch(1);
    auto* gl = new QVBoxLayout(GB_Liste);
    gl->setSpacing(0);
    gl->addLayout(headers);
    gl->addWidget(GridVirement, 1);

    ButtonSupprimer = new QPushButton(QStringLiteral("Supprimer"), this);
    ButtonSupprimer->setObjectName(QStringLiteral("ButtonSupprimer"));
    ButtonCreer = new QPushButton(QStringLiteral("Créer"), this);
    ButtonCreer->setObjectName(QStringLiteral("ButtonCreer"));
    // These buttons do not become the default button when focused, so Enter typed in the combos
    // does not press them.
    for (QPushButton* b : {ButtonSupprimer, ButtonCreer})
        b->setAutoDefault(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(ButtonSupprimer);
    bar->addWidget(ButtonCreer);
    bar->addStretch(1);

    // The creation panel is hidden until Créer is clicked, and hidden again once a transfer is
    // added.
    PanelCreation = new QWidget(this);
    PanelCreation->setObjectName(QStringLiteral("PanelCreation"));
    auto* gbD = new QGroupBox(QStringLiteral("Compte de départ "), PanelCreation);
    ComboRubriqueD = Combo("ComboRubriqueD", false, gbD);
    ComboLibelleD = Combo("ComboLibelleD", true, gbD);
    auto* gd = new QGridLayout(gbD);
    gd->addWidget(new QLabel(QStringLiteral("Code Rubrique "), gbD), 0, 0);
    gd->addWidget(ComboRubriqueD, 1, 0);
    gd->addWidget(new QLabel(QStringLiteral("Code Libellé"), gbD), 0, 1);
    gd->addWidget(ComboLibelleD, 1, 1);
    ComboCompteA = Combo("ComboCompteA", false, PanelCreation);
    auto* gbA = new QGroupBox(QStringLiteral("Compte d'arrivée "), PanelCreation);
    ComboRubriqueA = Combo("ComboRubriqueA", false, gbA);
    ComboLibelleA = Combo("ComboLibelleA", true, gbA);
    auto* ga = new QGridLayout(gbA);
    ga->addWidget(new QLabel(QStringLiteral("Code Rubrique "), gbA), 0, 0);
    ga->addWidget(ComboRubriqueA, 1, 0);
    ga->addWidget(new QLabel(QStringLiteral("Code Libellé"), gbA), 0, 1);
    ga->addWidget(ComboLibelleA, 1, 1);
    // Spans both columns under the arrival combos; ComboCompteAChange shows it only when the
    // chosen account offers no category.
    LabelRubriqueA = new QLabel(gbA);
    LabelRubriqueA->setObjectName(QStringLiteral("LabelRubriqueA"));
    LabelRubriqueA->setWordWrap(true);
    LabelRubriqueA->hide();
    ga->addWidget(LabelRubriqueA, 2, 0, 1, 2);
    ButtonAjouter = new QPushButton(QStringLiteral("Ajouter"), PanelCreation);
    ButtonAjouter->setObjectName(QStringLiteral("ButtonAjouter"));
    ButtonAjouter->setAutoDefault(false);
    auto* compteA = new QVBoxLayout;
    compteA->addWidget(new QLabel(QStringLiteral("Compte d'arrivée :"), PanelCreation));
    compteA->addWidget(ComboCompteA);
    compteA->addStretch(1);
    auto* pc = new QHBoxLayout(PanelCreation);
    pc->setContentsMargins(0, 0, 0, 0);
    pc->addWidget(gbD);
    pc->addLayout(compteA);
    pc->addWidget(gbA);
    pc->addWidget(ButtonAjouter, 0, Qt::AlignBottom);
    PanelCreation->hide();

    ButtonAide = new QPushButton(QStringLiteral("&Aide"), this);
    ButtonAide->setObjectName(QStringLiteral("ButtonAide"));
    ButtonFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    ButtonAide->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ButtonAide);
    bottom->addWidget(ButtonFermer);

    auto* v = new QVBoxLayout(this);
    v->addWidget(GB_Liste, 1);
    v->addLayout(bar);
    v->addWidget(PanelCreation);
    v->addLayout(bottom);

    // Changing a category refills the matching label combo; changing the receiving account reloads
    // its categories.
    connect(ComboRubriqueD, &QComboBox::currentIndexChanged, this, &TFormVirement::ComboRubriqueDChange);
    connect(ComboRubriqueA, &QComboBox::currentIndexChanged, this, &TFormVirement::ComboRubriqueAChange);
    connect(ComboCompteA, &QComboBox::currentIndexChanged, this, &TFormVirement::ComboCompteAChange);
    connect(ButtonCreer, &QPushButton::clicked, this, &TFormVirement::ButtonCreerClick);
    connect(ButtonAjouter, &QPushButton::clicked, this, &TFormVirement::ButtonAjouterClick);
    connect(ButtonSupprimer, &QPushButton::clicked, this, &TFormVirement::ButtonSupprimerClick);
    connect(ButtonFermer, &QPushButton::clicked, this, &TFormVirement::ButtonFermerClick);
    // Aide does nothing unless the owner has set OnAide.
    connect(ButtonAide, &QPushButton::clicked, this, [this] {
        if (OnAide)
            OnAide();
    });

    // Opening: the list, this account's first category, every account.
    FillGrid();
    {
        // Filling an empty combo would make its first item current and emit a change. Blocked
        // here, the following setCurrentIndex(0) changes nothing and emits nothing, so the labels
        // come from the explicit ComboRubriqueDChange call; with no categories the index is -1 and
        // the labels stay empty.
        const QSignalBlocker block(ComboRubriqueD);
        ComboRubriqueD->addItems(FRefLib.Names());
    }
    ComboRubriqueD->setCurrentIndex(FRefLib.Count() > 0 ? 0 : -1);
    ComboRubriqueDChange();
    {
        // Every other account, by its number: a transfer never goes back
        // to the account it leaves.
        const QSignalBlocker block(ComboCompteA);
        // Each item stores the account's id as data, which ComboCompteAChange and
        // ButtonAjouterClick read back.
        const TListNomCompte& names = FListCompte.ListNomCompte();
        for (int i = 0; i < names.Count(); ++i)
            if (names.Objects(i)->id != FCompte.InternalNumber())
                ComboCompteA->addItem(names.Names().at(i), names.Objects(i)->id);
        // No receiving account is chosen at first, and the blocked signals keep ComboCompteAChange
        // from running, so the arrival categories start empty.
        ComboCompteA->setCurrentIndex(-1);
    }

    // The default size stays in effect when no geometry is stored, because restoreGeometry with an
    // empty value changes nothing.
    resize(800, 420);
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    restoreGeometry(s.value(KGeometry).toByteArray());
}

// Puts five new items in a row, using blanks where texts are missing, so SetRow(row, {}) clears
// the row.
void TFormVirement::SetRow(int row, const QStringList& texts)
{
    for (int c = 0; c < 5; ++c)
        GridVirement->setItem(row, c, new QTableWidgetItem(c < texts.size() ? texts[c] : QString()));
}

void TFormVirement::FillGrid()
{
    const TListVirement& list = FCompte.ListVirement();
    const TListNomCompte& names = FListCompte.ListNomCompte();
    // With no transfers one row remains and SetRow(0, {}) blanks it; with transfers the loop
    // overwrites row 0 again.
    GridVirement->setRowCount(qMax(1, list.NbVirement()));
    SetRow(0, {});
    for (int i = 0; i < list.NbVirement(); ++i) {
        const TVirement* v = list.Virement(i);
        // The receiving account is shown by name, looked up from its stored id.
        SetRow(i, {v->RubriqueD, v->LibelleD, names.NomOfId(v->CompteA), v->RubriqueA, v->LibelleA});
    }
    // Supprimer is enabled only when there is a transfer to delete.
    ButtonSupprimer->setEnabled(list.NbVirement() > 0);
    AlignHeaders();
}

void TFormVirement::AlignHeaders()
{
    const int first = GridVirement->columnWidth(0) + GridVirement->columnWidth(1) + 6;
    const int rest = GridVirement->columnWidth(2) + GridVirement->columnWidth(3) + GridVirement->columnWidth(4);
    LabelDepart->setFixedWidth(first);
    LabelArrive->setFixedWidth(rest);
}

// Empties the label combo, then refills it from the entry whose name matches the category text and
// selects the first label. If the text is not found or no category is selected, it stays empty.
void TFormVirement::FillLibelles(const TListRefLib& list, QComboBox* rubrique, QComboBox* libelle)
{
    libelle->clear();
    const int i = list.IndexOf(rubrique->currentText());
    if (i < 0 || rubrique->currentIndex() < 0)
        return;
    libelle->addItems(list.Objects(i)->Libelles());
    libelle->setCurrentIndex(libelle->count() > 0 ? 0 : -1);
}

void TFormVirement::ComboRubriqueDChange() { FillLibelles(FRefLib, ComboRubriqueD, ComboLibelleD); }

// Uses FRefLibA, the receiving account's categories loaded by ComboCompteAChange.
void TFormVirement::ComboRubriqueAChange() { FillLibelles(FRefLibA, ComboRubriqueA, ComboLibelleA); }

void TFormVirement::ComboCompteAChange()
{
    // -1 stands for no receiving account chosen, and no load is attempted.
    const int id = ComboCompteA->currentIndex() >= 0 ? ComboCompteA->currentData().toInt() : -1;
    // The previous account's categories are dropped first, so no selection, a failed load or an
    // empty account all leave an empty list.
    FStore.ClearList(FRefLibA);
    bool unreadable = false;
    if (id >= 0) {
        try {
            FStore.InitListRefLib(id, FRefLibA);
        } catch (const std::exception&) {
            // An unreadable file leaves the list empty, and says so.
            FStore.ClearList(FRefLibA);
            unreadable = true;
        }
    }
    // The explanation appears only when an account is chosen but gives no category, and it tells
    // an unreadable file apart from an account with no categories.
    if (id >= 0 && FRefLibA.Count() == 0) {
        const QString nom = ComboCompteA->currentText();
        LabelRubriqueA->setText(
            unreadable ? QStringLiteral("Les rubriques du compte « %1 » ne peuvent pas être lues : "
                                        "aucun virement ne peut y arriver pour l'instant.").arg(nom)
                       : QStringLiteral("Le compte « %1 » n'a aucune rubrique : créez d'abord dans ce compte "
                                        "la rubrique et le libellé où le virement arrivera.").arg(nom));
        LabelRubriqueA->show();
    } else {
        LabelRubriqueA->hide();
    }
    {
        // Blocked so clearing and refilling do not trigger ComboRubriqueAChange for passing
        // states; it runs once, explicitly, afterwards.
        const QSignalBlocker block(ComboRubriqueA);
        ComboRubriqueA->clear();
        ComboRubriqueA->addItems(FRefLibA.Names());
        ComboRubriqueA->setCurrentIndex(FRefLibA.Count() > 0 ? 0 : -1);
    }
    ComboRubriqueAChange();
}

void TFormVirement::ButtonCreerClick()
{
    PanelCreation->show();
    ComboRubriqueD->setFocus(Qt::OtherFocusReason);
}

void TFormVirement::ButtonAjouterClick()
{
    const TListNomCompte& names = FListCompte.ListNomCompte();
    // Without a receiving account nothing is checked or added.
    if (ComboCompteA->currentIndex() < 0)
        return;
    TVirement v;
    v.RubriqueD = ComboRubriqueD->currentText();
    v.LibelleD = ComboLibelleD->currentText();
    v.CompteA = ComboCompteA->currentData().toInt();
    v.RubriqueA = ComboRubriqueA->currentText();
    v.LibelleA = ComboLibelleA->currentText();
    TListVirement& list = FCompte.ListVirement();
    // CheckVirement returns a refusal text; an empty text accepts the transfer. A refusal is shown
    // and the list is left unchanged.
    const QString refus = CheckVirement(v, FCompte.InternalNumber(), list, names);
    if (!refus.isEmpty()) {
        Prompt().Information(refus);
        return;
    }
    *list.Virement(list.Add()) = v;
    FillGrid();
    // Selects the row at index NbVirement() - 1 after the refill.
    GridVirement->selectRow(list.NbVirement() - 1);
    PanelCreation->hide();
}

void TFormVirement::ButtonSupprimerClick()
{
    TListVirement& list = FCompte.ListVirement();
    // With no transfers the grid's blank row 0 gives row 0 == NbVirement() == 0, so nothing is
    // deleted.
    const int row = GridVirement->currentRow();
    if (row < 0 || row >= list.NbVirement())
        return;
    if (!Prompt().YesNo(QStringLiteral("Suppression du virement ?")))
        return;
    // If Delete throws EVeskError, its message is shown and the grid is not refilled.
    try {
        list.Delete(row);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message());
        return;
    }
    FillGrid();
}

// accept goes through done, which saves the list.
void TFormVirement::ButtonFermerClick() { accept(); }

// FSaved makes the save run once even if done is called again. A save error is shown, but the
// dialog still closes. The receiving account's categories are released and the geometry is stored.
void TFormVirement::done(int r)
{
    // However the dialog is left, the edited list reaches the file.
    if (!FSaved) {
        FSaved = true;
        try {
            FCompte.ListVirement().SaveToFile();
        } catch (const EVeskError& e) {
            Prompt().Error(e.Message());
        }
        FStore.ClearList(FRefLibA);
        QSettings s(DisplayFileName(), QSettings::IniFormat);
        s.setValue(KGeometry, saveGeometry());
    }
    QDialog::done(r);
}
