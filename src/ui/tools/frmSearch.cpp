/*
 * Searches one account's operations. The criteria controls are read into a TSearchCriteria, whose
 * filter refills the store's Ta_Search table, and the grid shows that table through a
 * TDataSetModel coloured by FGridStyle. After each search the rows are re-sorted by the header's
 * sort indicator and the line count and credit/debit totals are shown; printing is enabled only
 * when rows were found. Column layout and window placement are restored from the display file at
 * construction and saved in done(). Export goes through the grid's context menu, and printing
 * hands the account name to the report module.
 */
#include "frmSearch.h"
#include "unContrast.h"
#include <QGuiApplication>

#include "controls/DateEdit.h"
#include "TPrompt.h"
#include "controls/DataSetModel.h"
#include "controls/EditBtnMath.h"
#include "controls/GridColumns.h"
#include "controls/WindowPlacement.h"
#include "dmDataBase.h"
#include "print/dmExport.h"
#include "print/dmFreeReport.h"
#include "services/frmAide.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unDefinitionCompte.h"
#include "unListLibelle.h"
#include "unRoutine.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Sets the object name and returns the same pointer, so each control can be created, named and
// stored in one expression.
template <class T> T* Named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Window placement and grid columns in Display.ini.
const QString KDisplayGroup = QStringLiteral("Search");
// The grid's columns are saved under a subgroup of the window's group in the display file.
const QString KGridGroup = QStringLiteral("Search/SearchGrid");


// The data keeps euros: the edit's value in euros, at the cent.
TMoney ReadAmount(const TEditBtnCurrency* e) { return e->SecondaryValue().RoundedToCents(); }
} // namespace

TFormSearch::TFormSearch(TdtmVesk& aStore, TCompte& aCompte, const TVesk& aVesk, const TListRefLib& aRefLib,
                         const QStringList& aTransactions, TDM_Report& aReport, QWidget* parent)
    : QDialog(parent), FStore(aStore), FCompte(aCompte), FVesk(aVesk), FRefLib(aRefLib), FReport(aReport)
{
    setObjectName(QStringLiteral("FormSearch"));
    setWindowTitle(QStringLiteral("Recherche d'opération : ") + aCompte.Nom());
    auto* lay = new QVBoxLayout(this);
    auto* crit = new QGridLayout;
    lay->addLayout(crit);

    auto* gOP = new QGroupBox(QStringLiteral("Type d'opération "));
    auto* lOP = new QVBoxLayout(gOP);
    rbOPAll = Named(new QRadioButton(QStringLiteral("Toutes les opérations")), "rbOPAll");
    rbOPPointe = Named(new QRadioButton(QStringLiteral("Opérations pointées")), "rbOPPointe");
    rbOPNonPointe = Named(new QRadioButton(QStringLiteral("Opérations non pointées")), "rbOPNonPointe");
    for (QRadioButton* r : {rbOPAll, rbOPPointe, rbOPNonPointe})
        lOP->addWidget(r);
    rbOPAll->setChecked(true);
    crit->addWidget(gOP, 0, 0);

    auto* gDate = new QGroupBox(QStringLiteral("Intervalle de date/Transaction "));
    auto* lDate = new QGridLayout(gDate);
    // An account date that is not valid falls back to today's date for that bound.
    edDateFirst = Named(new TDateEdit(aCompte.FirstDate.isValid() ? aCompte.FirstDate : Today()), "edDateFirst");
    edDateLast = Named(new TDateEdit(aCompte.LastDate.isValid() ? aCompte.LastDate : Today()), "edDateLast");
    lDate->addWidget(new QLabel(QStringLiteral("Date comprise entre :")), 0, 0);
    lDate->addWidget(edDateFirst, 0, 1);
    lDate->addWidget(new QLabel(QStringLiteral("et")), 0, 2);
    lDate->addWidget(edDateLast, 0, 3);
    cbTransaction = Named(new QCheckBox(QStringLiteral("Transaction")), "cbTransaction");
    // The transaction list is filled from the caller's list. It stays disabled until its checkbox
    // is ticked (see the connections below).
    cbTransactionList = Named(new QComboBox, "cbTransactionList");
    cbTransactionList->addItems(aTransactions);
    cbTransactionList->setEnabled(false);
    lDate->addWidget(cbTransaction, 1, 0);
    lDate->addWidget(cbTransactionList, 1, 1, 1, 3);
    crit->addWidget(gDate, 0, 1);

    auto* gMontant = new QGroupBox(QStringLiteral("Intervalle de montant "));
    auto* lM = new QGridLayout(gMontant);
    edMontantMin = Named(new TEditBtnCurrency, "edMontantMin");
    edMontantMax = Named(new TEditBtnCurrency, "edMontantMax");
    for (TEditBtnCurrency* e : {edMontantMin, edMontantMax}) {
        e->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->SetPrimaryMoney(aCompte.Symbole);
        e->SetRatio(aCompte.Change);
        e->SetLocalMoney(!aCompte.Euro);
        e->SetValue(TMoney());
        e->setMinimumWidth(110);
        e->setToolTip(QStringLiteral("Laissez min et max à 0 si vous souhaitez tous les montants"));
    }
    // Enter in the minimum goes on to the maximum; in the maximum it searches.
    edMontantMax->Edit()->SetEditKeyByTab(0);
    lM->addWidget(new QLabel(QStringLiteral("Montants compris entre :")), 0, 0);
    lM->addWidget(edMontantMin, 0, 1);
    lM->addWidget(new QLabel(QStringLiteral("et")), 0, 2);
    lM->addWidget(edMontantMax, 0, 3);
    rbCreditDebit = Named(new QRadioButton(QStringLiteral("Crédits et Débits")), "rbCreditDebit");
    rbCredit = Named(new QRadioButton(QStringLiteral("Crédits")), "rbCredit");
    rbDebit = Named(new QRadioButton(QStringLiteral("Débits")), "rbDebit");
    rbCreditDebit->setChecked(true);
    lM->addWidget(rbCreditDebit, 1, 0);
    lM->addWidget(rbCredit, 1, 1);
    lM->addWidget(rbDebit, 1, 3);
    crit->addWidget(gMontant, 1, 0);

    auto* gRub = new QGroupBox(QStringLiteral("Rubrique/Libellé "));
    auto* lR = new QGridLayout(gRub);
    cbRubrique = Named(new QCheckBox(QStringLiteral("Sélection Rubrique")), "cbRubrique");
    cbLibelle = Named(new QCheckBox(QStringLiteral("Sélection Libellé")), "cbLibelle");
    cbRubriqueList = Named(new QComboBox, "cbRubriqueList");
    cbLibelleList = Named(new QComboBox, "cbLibelleList");
    // The rubrique names come from aRefLib in its own order. Criteria reads the chosen rubrique by
    // its text, and cbRubriqueListChange uses its index to look up the libellés.
    cbRubriqueList->addItems(aRefLib.Names());
    cbRubriqueList->setEnabled(false);
    cbLibelleList->setEnabled(false);
    lR->addWidget(cbRubrique, 0, 0);
    lR->addWidget(cbRubriqueList, 0, 1);
    lR->addWidget(cbLibelle, 1, 0);
    lR->addWidget(cbLibelleList, 1, 1);
    crit->addWidget(gRub, 1, 1);

    SearchGrid = Named(new QTableView, "SearchGrid");
    SearchGrid->setAccessibleName(QStringLiteral("Opérations trouvées"));
    FModel = new TDataSetModel(aStore.Ta_Search, this);
    FModel->SetColumns({{QStringLiteral("Banque pointage"), QStringLiteral("P. B."), 40, false},
                        {QStringLiteral("Pointe"), QStringLiteral("P"), 24, true},
                        {QStringLiteral("Date"), QStringLiteral("Date"), 80, true},
                        {QStringLiteral("Banque date"), QStringLiteral("Date B."), 80, false},
                        {QStringLiteral("Rubrique"), QStringLiteral("Rubrique"), 120, true},
                        {QStringLiteral("Libellé"), QStringLiteral("Libellé"), 160, true},
                        {QStringLiteral("Banque libellé"), QStringLiteral("Libellé B."), 160, false},
                        {QStringLiteral("Transaction"), QStringLiteral("Transaction"), 90, true},
                        {QStringLiteral("Montant"), QStringLiteral("Montant (€)"), 90, true},
                        {QStringLiteral("RD"), QStringLiteral("RD"), 30, true},
                        {QStringLiteral("Crédit"), QStringLiteral("Crédit (€)"), 90, false},
                        {QStringLiteral("Débit"), QStringLiteral("Débit (€)"), 90, false},
                        {QStringLiteral("Solde"), QStringLiteral("Solde (€)"), 90, false}});
    // The first Prepare may run before Ta_Search has any fields. The modelReset connection below
    // redoes it after each refill.
    FGridStyle.Prepare(*aStore.Ta_Search, aVesk, SearchGrid->font());
    FModel->SetCellParams([this](int row, const TColumnDef& column, TCellStyle& style) {
        FGridStyle.CellParams(*FStore.Ta_Search, FCompte, row, column, style);
    });
    SearchGrid->setModel(FModel);
    SearchGrid->setSortingEnabled(true);
    SearchGrid->verticalHeader()->hide();
    SearchGrid->verticalHeader()->setDefaultSectionSize(20);
    SearchGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SearchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SearchGrid->setWordWrap(false);
    {
        QPalette p = SearchGrid->palette();
        // The account's background colour is made readable against the application's base colour
        // before it is used for the grid.
        p.setColor(QPalette::Base, ReadableBackground(ColorToQColor(aCompte.ColorFond), QGuiApplication::palette().color(QPalette::Base)));
        SearchGrid->setPalette(p);
    }
    // The search table gets its fields with the first search: the field
    // positions of the colours are taken again each time it is refilled.
    connect(FModel, &QAbstractItemModel::modelReset, this,
            [this] { FGridStyle.Prepare(*FStore.Ta_Search, FVesk, SearchGrid->font()); });
    FColumns = new TGridColumns(SearchGrid, FModel, this);
    // A change to the columns also moves the positions the colouring depends on, so they are
    // prepared again.
    FColumns->OnChange = [this] { FGridStyle.Prepare(*FStore.Ta_Search, FVesk, SearchGrid->font()); };
    // The default widths are applied here; RestorePlacement at the end of the constructor then
    // applies the saved layout over them.
    FColumns->ApplyWidths();
    // sorted by "Date" until a title is clicked
    for (int i = 0; i < FModel->columnCount(); ++i)
        if (FModel->ColumnAt(i).FieldName == QLatin1String("Date"))
            SearchGrid->horizontalHeader()->setSortIndicator(i, Qt::AscendingOrder);
    dtmExport = new TdtmExport(this);
    dtmExport->SetGrid(SearchGrid);
    // Exported files are named from the account name followed by " - Recherche".
    dtmExport->FNomFichier = ExportFileBase(FCompte.Nom() + QStringLiteral(" - Recherche"), {}, {});
    SearchGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SearchGrid, &QWidget::customContextMenuRequested, this, &TFormSearch::SearchGridContextMenu);
    lay->addWidget(SearchGrid, 1);
    LabelResultat = Named(new QLabel, "LabelResultat");
    LabelResultat->setTextFormat(Qt::RichText);
    // The label paints its own background, so the rich-text counts always appear on white.
    LabelResultat->setAutoFillBackground(true);
    {
        QPalette p = LabelResultat->palette();
        p.setColor(QPalette::Window, Qt::white);
        LabelResultat->setPalette(p);
    }
    lay->addWidget(LabelResultat);

    auto* buttons = new QHBoxLayout;
    ButtonChercher = Named(new QPushButton(QStringLiteral("&Chercher")), "ButtonChercher");
    ButtonImprimer = Named(new QPushButton(QStringLiteral("&Imprimer")), "ButtonImprimer");
    ButtonAide = Named(new QPushButton(QStringLiteral("&Aide")), "ButtonAide");
    ButtonFermer = Named(new QPushButton(QStringLiteral("&Fermer")), "ButtonFermer");
    ButtonImprimer->setEnabled(false);
    buttons->addStretch();
    for (QPushButton* b : {ButtonChercher, ButtonImprimer, ButtonAide, ButtonFermer}) {
        // None of the buttons is an auto-default, so Enter in an edit does not press a button.
        // Enter in the maximum amount is handled explicitly below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);

    connect(cbTransaction, &QCheckBox::toggled, cbTransactionList, &QWidget::setEnabled);
    connect(cbRubrique, &QCheckBox::toggled, cbRubriqueList, &QWidget::setEnabled);
    connect(cbLibelle, &QCheckBox::toggled, cbLibelleList, &QWidget::setEnabled);
    connect(cbRubriqueList, &QComboBox::currentIndexChanged, this, &TFormSearch::cbRubriqueListChange);
    // the maximum follows the minimum as it is typed
    connect(edMontantMin, &TEditBtn::OnChange, this, [this] {
        // The currency mode is copied along with the value, so typing a minimum overwrites any
        // maximum entered before. For example, typing 50 in the minimum sets the maximum to 50; a
        // wider range needs the maximum to be edited afterwards.
        edMontantMax->SetLocalMoney(edMontantMin->LocalMoney());
        edMontantMax->SetValue(edMontantMin->Value());
    });
    connect(edMontantMax, &TEditBtn::OnKeyPress, this, [this](QWidget*, QChar& key) {
        // 13 is the carriage return that Enter produces. Clearing the key swallows it, so the edit
        // does nothing more with it.
        if (key.unicode() != 13)
            return;
        key = QChar();
        ButtonChercherClick();
    });
    connect(ButtonChercher, &QPushButton::clicked, this, &TFormSearch::ButtonChercherClick);
    connect(ButtonImprimer, &QPushButton::clicked, this, &TFormSearch::ButtonImprimerClick);
    connect(ButtonAide, &QPushButton::clicked, this, &TFormSearch::ButtonAideClick);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the libellé list for the first rubrique now, since only a later change of index would
    // trigger it.
    cbRubriqueListChange();
    // The default size is set before the saved placement is restored, so a saved placement
    // overrides it.
    resize(860, 600);
    RestorePlacement();
}

TFormSearch::~TFormSearch() = default;

void TFormSearch::RestorePlacement()
{
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    FColumns->Restore(s, KGridGroup);
    RestoreWindowPlacement(s, KDisplayGroup, this);
}

void TFormSearch::SavePlacement()
{
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    FColumns->Save(s, KGridGroup);
    SaveWindowPlacement(s, KDisplayGroup, this);
}

void TFormSearch::done(int r)
{
    // QDialog routes accept, reject and a title-bar close through done(), and so do the Fermer
    // button and Esc. The layout is therefore saved however the window closes.
    SavePlacement();
    QDialog::done(r);
}

void TFormSearch::SearchGridContextMenu(const QPoint& pos)
{
    // A right-click on a cell makes it current before the export menu opens. A click on empty grid
    // space keeps the current cell.
    const QModelIndex index = SearchGrid->indexAt(pos);
    if (index.isValid())
        SearchGrid->setCurrentIndex(index);
    dtmExport->GetPopupMenu()->popup(SearchGrid->viewport()->mapToGlobal(pos));
}

void TFormSearch::ButtonAideClick() { TFormAide::ShowFor(this, QStringLiteral("recherche")); }

void TFormSearch::cbRubriqueListChange()
{
    cbLibelleList->clear();
    const int i = cbRubriqueList->currentIndex();
    // The libellés are loaded only for an index inside aRefLib that has an attached object.
    // Otherwise the list stays empty and its current index is -1.
    if (i >= 0 && i < FRefLib.Count() && FRefLib.Objects(i))
        cbLibelleList->addItems(FRefLib.Objects(i)->Libelles());
    cbLibelleList->setCurrentIndex(cbLibelleList->count() > 0 ? 0 : -1);
}

TSearchCriteria TFormSearch::Criteria() const
{
    TSearchCriteria c;
    // A ticked "pointées" button wins over "non pointées"; when neither is ticked, all operations
    // are searched.
    c.OP = rbOPPointe->isChecked() ? TSearchCriteria::opPointe
        : rbOPNonPointe->isChecked() ? TSearchCriteria::opNonPointe
                                     : TSearchCriteria::opAll;
    c.DateFirst = edDateFirst->date();
    c.DateLast = edDateLast->date();
    c.Sens = rbCredit->isChecked() ? TSearchCriteria::sensCredit
        : rbDebit->isChecked() ? TSearchCriteria::sensDebit
                               : TSearchCriteria::sensBoth;
    // Both bounds are read in euros and rounded to the cent, whatever currency the edits display.
    c.MontantMin = ReadAmount(edMontantMin);
    c.MontantMax = ReadAmount(edMontantMax);
    c.UseRubrique = cbRubrique->isChecked();
    c.Rubrique = cbRubriqueList->currentText();
    c.UseLibelle = cbLibelle->isChecked();
    c.Libelle = cbLibelleList->currentText();
    c.UseTransaction = cbTransaction->isChecked();
    c.Transaction = cbTransactionList->currentText();
    return c;
}

void TFormSearch::ButtonChercherClick()
{
    try {
        // Any std::exception from building the filter or refilling is shown in a message. The
        // count label and the print button then keep their previous state.
        FStore.FillcdsCompil(BuildSearchFilter(Criteria()).Filter(), FStore.Ta_Search);
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()), windowTitle());
        return;
    }
    const QHeaderView* header = SearchGrid->horizontalHeader();
    // A refill loses the view's order, so the rows are sorted again by the header's current
    // indicator. Until a title is clicked, that is Date, ascending, as set in the constructor.
    FModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    const int count = FStore.Ta_Search->RecordCount();
    ButtonImprimer->setEnabled(count > 0);
    // With no rows, the user is told so, the label shows a red 0, and printing stays disabled.
    if (count == 0) {
        Prompt().Information(QStringLiteral("Aucun enregistrement ne répond à vos critères de recherche."));
        LabelResultat->setText(QStringLiteral("Nombre de ligne : <font color=\"red\">0</font>.   "));
    } else {
        TMoney credit, debit;
        // The credit and debit totals of the search are computed by MakeCumul. A total that is
        // zero is left out of the label. For example, 3 rows with only debits show "Nombre de
        // lignes : 3" and the debit amount.
        FStore.MakeCumul(QStringLiteral("Search"), credit, debit);
        QString s = QStringLiteral("%1 : <font color=\"red\">%2</font>.   ")
                        .arg(count == 1 ? QStringLiteral("Nombre de ligne") : QStringLiteral("Nombre de lignes"))
                        .arg(count);
        if (!credit.IsZero())
            s += QStringLiteral(" Crédit = <font color=\"blue\">") + FormatMontant(FCompte.Euro, true, FCompte.Symbole, FCompte.Change, credit)
                + QStringLiteral(" </font>");
        if (!debit.IsZero())
            s += QStringLiteral("  Débit = <font color=\"green\">") + FormatMontant(FCompte.Euro, true, FCompte.Symbole, FCompte.Change, debit)
                + QStringLiteral(" </font>");
        LabelResultat->setText(s);
    }
    SearchGrid->setFocus();
}

void TFormSearch::ButtonImprimerClick()
{
    // Printing asks for confirmation first.
    if (!Prompt().YesNo(QStringLiteral("Impression de la recherche ?")))
        return;
    // The report is titled with the account name followed by " - Recherche", matching the export
    // file name.
    FReport.FNomCompte = FCompte.Nom() + QStringLiteral(" - Recherche");
    FReport.ShowReport(QStringLiteral("Recherche"), this);
}
