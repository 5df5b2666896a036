/*
 * Lists the lines of a bank statement in a grid where the user chooses which to import, edits
 * their category, label and kind, and links probable duplicates to operations already entered. The
 * TImport passed in holds the lines. FillRow writes one line into its row, and CellChanged writes
 * edits back; FFilling keeps the grid's own writes from coming back as edits. ShowImport reads the
 * file, asks for a CSV mapping through TFormCsvMapping when one is needed, and builds the import.
 * It then runs the dialog and returns the form's Added() count.
 */
#include "frmImport.h"

#include "frmCsvMapping.h"
#include "entry/frmImportRules.h"

#include "TPrompt.h"
#include "dmDataBase.h"
#include "dmPointage.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unListLibelle.h"
#include "unMoney.h"
#include "unRoutine.h"

#include <QBrush>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Category, label and kind cells edited with the account's lists.
class TImportDelegate : public QStyledItemDelegate {
public:
    // Only references to the lists are kept, so they must outlive the grid that owns this
    // delegate.
    TImportDelegate(const TListRefLib& refs, const QStringList& transactions, const QList<TImportLine>& lines, QObject* parent)
        : QStyledItemDelegate(parent), FRefs(refs), FTransactions(transactions), FLines(lines)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == TFormImport::ColRubrique || index.column() == TFormImport::ColTransaction) {
            auto* c = new QComboBox(parent);
            c->setObjectName(QStringLiteral("ComboImport"));
            // Only the category combo is editable, so a new category can be typed; a kind must
            // come from the list.
            c->setEditable(index.column() == TFormImport::ColRubrique);
            // The leading empty item lets a cell be cleared.
            c->addItem(QString());
            if (index.column() == TFormImport::ColTransaction) {
                c->addItems(FTransactions);
            } else {
                // Only the categories of the line's direction.
                const bool credit = index.row() < FLines.size() && FLines.at(index.row()).Credit();
                for (int i = 0; i < FRefs.Count(); ++i)
                    if (FRefs.Objects(i) && FRefs.Objects(i)->RD() == credit)
                        c->addItem(FRefs.Strings(i));
            }
            return c;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Listed text is selected. Unlisted text is typed into an editable combo; otherwise the
        // combo stays on the blank item.
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            const QString v = index.data().toString();
            const int i = c->findText(v);
            if (i >= 0)
                c->setCurrentIndex(i);
            else if (c->isEditable())
                c->setEditText(v);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // Surrounding spaces are trimmed, so they never reach the line through this editor.
            model->setData(index, c->currentText().trimmed());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const TListRefLib& FRefs;
    const QStringList& FTransactions;
    const QList<TImportLine>& FLines;
};

// Lists every category name in both directions, unlike the delegate, which filters by the line's
// direction.
QStringList Rubriques(const TListRefLib& refs)
{
    QStringList out;
    for (int i = 0; i < refs.Count(); ++i)
        out << refs.Strings(i);
    return out;
}
} // namespace

TFormImport::TFormImport(TImport& import, const TListRefLib& refs, int nCompte, QWidget* parent)
    : QDialog(parent), FImport(import), FRefs(refs), FCompte(nCompte)
{
    setObjectName(QStringLiteral("FormImport"));
    setWindowTitle(QStringLiteral("Importer un relevé : %1").arg(QFileInfo(import.FileName()).fileName()));
    GridImport = new QTableWidget(0, ColCount, this);
    GridImport->setObjectName(QStringLiteral("GridImport"));
    GridImport->setHorizontalHeaderLabels({QStringLiteral("Importer"), QStringLiteral("État"), QStringLiteral("Date"),
                                           QStringLiteral("Montant"), QStringLiteral("Libellé de la banque"),
                                           QStringLiteral("Rubrique"), QStringLiteral("Libellé"), QStringLiteral("Transaction")});
    GridImport->verticalHeader()->setVisible(false);
    GridImport->verticalHeader()->setDefaultSectionSize(GridImport->fontMetrics().height() + 6);
    GridImport->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridImport->setSelectionMode(QAbstractItemView::SingleSelection);
    GridImport->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    GridImport->setItemDelegate(new TImportDelegate(FRefs, FImport.Transactions, FImport.Lines(), GridImport));
    GridImport->horizontalHeader()->setSectionResizeMode(ColBanque, QHeaderView::Stretch);
    LabelResume = new QLabel(this);
    LabelResume->setObjectName(QStringLiteral("LabelResume"));
    ButtonLier = new QPushButton(QStringLiteral("&Lier au doublon"), this);
    ButtonLier->setObjectName(QStringLiteral("ButtonLier"));
    ButtonLier->setToolTip(QStringLiteral("L'opération déjà saisie reçoit la date et le libellé de la banque ; la ligne n'est pas importée"));
    ButtonRegles = new QPushButton(QStringLiteral("&Règles…"), this);
    ButtonRegles->setObjectName(QStringLiteral("ButtonRegles"));
    ButtonImporter = new QPushButton(QStringLiteral("&Importer"), this);
    ButtonImporter->setObjectName(QStringLiteral("ButtonImporter"));
    ButtonAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    // With autoDefault off, these buttons never become the Enter target when they take focus.
    for (QPushButton* b : {ButtonLier, ButtonRegles, ButtonAnnuler})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonLier);
    buttons->addWidget(ButtonRegles);
    buttons->addStretch();
    buttons->addWidget(ButtonImporter);
    buttons->addWidget(ButtonAnnuler);
    auto* main = new QVBoxLayout(this);
    main->addWidget(LabelResume);
    main->addWidget(GridImport);
    main->addLayout(buttons);

    connect(GridImport, &QTableWidget::itemChanged, this, &TFormImport::CellChanged);
    connect(GridImport, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    connect(ButtonLier, &QPushButton::clicked, this, &TFormImport::LierClick);
    connect(ButtonRegles, &QPushButton::clicked, this, &TFormImport::ReglesClick);
    connect(ButtonImporter, &QPushButton::clicked, this, &TFormImport::ImporterClick);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    Fill();
    resize(1100, 560);
}

void TFormImport::Fill()
{
    // While FFilling is set, the itemChanged signals fired by setItem and setText are ignored by
    // CellChanged.
    FFilling = true;
    GridImport->setUpdatesEnabled(false);
    GridImport->setRowCount(int(FImport.Lines().size()));
    for (int row = 0; row < GridImport->rowCount(); ++row)
        FillRow(row);
    GridImport->resizeColumnsToContents();
    // Room to choose a category, a label and a kind even where none is suggested.
    const int em = GridImport->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // Minimum widths are in widths of 'M'. With a 10-pixel M, Rubrique gets at least 120 pixels,
    // Libellé 160 and Transaction 90.
    for (const auto& [col, width] : {std::pair{int(ColRubrique), 12 * em}, std::pair{int(ColLibelle), 16 * em},
                                     std::pair{int(ColTransaction), 9 * em}})
        GridImport->setColumnWidth(col, std::max(GridImport->columnWidth(col), width));
    GridImport->horizontalHeader()->setSectionResizeMode(ColBanque, QHeaderView::Stretch);
    GridImport->setUpdatesEnabled(true);
    FFilling = false;
    ShowResume();
    UpdateButtons();
}

void TFormImport::FillRow(int row)
{
    // The flag is saved and restored, so FillRow works both inside Fill and on its own from
    // LierClick and ReglesClick.
    const bool filling = FFilling;
    FFilling = true;
    const TImportLine& l = FImport.Lines().at(row);
    const bool present = l.Mark == TImportMark::DejaPresent;
    // Existing items are reused, so refilling a row only rewrites their text, flags and colour.
    auto item = [&](int col, const QString& text, bool editable) {
        QTableWidgetItem* it = GridImport->item(row, col);
        if (!it) {
            it = new QTableWidgetItem;
            GridImport->setItem(row, col, it);
        }
        it->setText(text);
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Lines already present or linked are read-only.
        if (editable && !present && !l.Linked)
            f |= Qt::ItemIsEditable;
        it->setFlags(f);
        // Present lines are grey, probable duplicates orange-brown, and all others use the default
        // colour.
        if (present)
            it->setForeground(QBrush(Qt::gray));
        else if (l.Mark == TImportMark::DoublonProbable)
            it->setForeground(QBrush(QColor(0xB0, 0x50, 0x00)));
        else
            it->setForeground(QBrush());
        return it;
    };
    QTableWidgetItem* check = item(ColImporter, QString(), false);
    // Clearing CheckStateRole removes the check box, so these lines cannot be ticked for import
    // from the grid.
    if (present || l.BeforeStart || l.Linked) {
        check->setData(Qt::CheckStateRole, QVariant());
    } else {
        check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
        check->setCheckState(l.Accepted ? Qt::Checked : Qt::Unchecked);
    }
    // The linked state takes precedence over the before-start state, and both take precedence over
    // the mark's own text.
    QString mark = ImportMarkText(l.Mark);
    if (l.Linked)
        mark = QStringLiteral("Lié");
    else if (l.BeforeStart)
        mark = QStringLiteral("Avant le solde initial");
    item(ColMarque, mark, false);
    item(ColDate, QLocale().toString(l.Op.Date, QLocale::ShortFormat), false);
    QTableWidgetItem* m = item(ColMontant, FormatMontant(true, true, QString(), 1.0, l.Op.Amount), false);
    m->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item(ColBanque, l.Op.Text(), false);
    // The tooltip names where the suggested category came from; it is empty when there is no
    // source.
    item(ColRubrique, present ? QString() : l.Rubrique, true)->setToolTip(l.Source.isEmpty() ? QString() : QStringLiteral("Proposé par : ") + l.Source);
    item(ColLibelle, present ? QString() : l.Libelle, true);
    item(ColTransaction, present ? QString() : l.Transaction, true);
    FFilling = filling;
}

void TFormImport::ShowResume()
{
    int accepted = 0;
    for (const TImportLine& l : FImport.Lines())
        accepted += l.Accepted && !l.Linked ? 1 : 0;
    LabelResume->setText(QStringLiteral("%1 ligne(s) : %2 nouvelle(s), %3 déjà présente(s), %4 doublon(s) probable(s) — %5 à importer, %6 liée(s)")
                             .arg(FImport.Lines().size())
                             .arg(FImport.Count(TImportMark::Nouveau))
                             .arg(FImport.Count(TImportMark::DejaPresent))
                             .arg(FImport.Count(TImportMark::DoublonProbable))
                             .arg(accepted)
                             .arg(FImport.LinkedCount()));
    // Importing is allowed when at least one line is to be imported or at least one is linked.
    ButtonImporter->setEnabled(accepted > 0 || FImport.LinkedCount() > 0);
}

void TFormImport::UpdateButtons()
{
    const int row = GridImport->currentRow();
    // Linking applies only to probable duplicates; the button text switches to Délier when the
    // line is already linked.
    const bool probable = row >= 0 && row < FImport.Lines().size() && FImport.Lines().at(row).Mark == TImportMark::DoublonProbable;
    ButtonLier->setEnabled(probable);
    ButtonLier->setText(probable && FImport.Lines().at(row).Linked ? QStringLiteral("&Délier") : QStringLiteral("&Lier au doublon"));
}

void TFormImport::CellChanged(QTableWidgetItem* it)
{
    if (FFilling || !it)
        return;
    const int row = it->row();
    if (row < 0 || row >= FImport.Lines().size())
        return;
    TImportLine& l = FImport.Lines()[row];
    switch (it->column()) {
    case ColImporter: l.Accepted = it->checkState() == Qt::Checked; break;
    case ColRubrique: l.Rubrique = it->text(); l.UserRubrique = true; break;
    // The line keeps at most 40 characters, while the cell shows the text as typed until the row
    // is refilled.
    case ColLibelle: l.Libelle = it->text().left(40); l.UserLibelle = true; break;
    case ColTransaction: l.Transaction = it->text(); l.UserTransaction = true; break;
    // Other columns are not editable, so no summary refresh is needed for them.
    default: return;
    }
    ShowResume();
}

void TFormImport::LierClick()
{
    const int row = GridImport->currentRow();
    if (row < 0 || row >= FImport.Lines().size())
        return;
    // Toggles the link, then refreshes that row, the summary and the button.
    FImport.SetLinked(row, !FImport.Lines().at(row).Linked);
    FillRow(row);
    ShowResume();
    UpdateButtons();
}

void TFormImport::ReglesClick()
{
    // Rules are reloaded and suggestions rerun only when the rules editor reports a change; every
    // row is then redrawn.
    if (!EditImportRules(FCompte, Rubriques(FRefs), FImport.Transactions, this))
        return;
    FImport.LoadRules();
    FImport.Suggest();
    for (int row = 0; row < GridImport->rowCount(); ++row)
        FillRow(row);
}

void TFormImport::ImporterClick()
{
    // On an exception, the message is shown and the dialog stays open, so the user can retry or
    // cancel.
    try {
        FAdded = FImport.Apply();
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

int ShowImport(TdtmVesk& store, TCompte& compte, const QString& fileName, QWidget* parent)
{
    QFile file(fileName);
    // Each early exit returns 0.
    if (!file.open(QIODevice::ReadOnly)) {
        Prompt().Error(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(fileName));
        return 0;
    }
    const QByteArray bytes = file.readAll();
    TdtmPointage releve;
    // Mappings are stored per account, in a file derived from the data directory and the account
    // number.
    const TCsvMappings mappings(TCsvMappings::FileNameFor(store.DirData(), compte.InternalNumber()));
    releve.SetCsvMappings(&mappings);
    // When the CSV layout is not known, the user is asked through the mapping dialog, parented to
    // the caller's window.
    releve.OnCsvMapping = [parent](const TCsvFile& csv, TCsvLayout& layout) { return TFormCsvMapping::Ask(parent, csv, layout); };
    if (!releve.LoadReleve(bytes, fileName))
        return 0;
    const TStatementFile statements = releve.Statements();
    TImport import(store, compte);
    import.Transactions = store.ListTransaction();
    // The static empty list keeps import.Names non-null when the store has no account list.
    static const TListNomCompte noNames;
    import.Names = store.ListCompte() ? &store.ListCompte()->ListNomCompte() : &noNames;
    import.LoadRules();
    import.SetFile(statements, bytes, fileName);
    if (import.Lines().isEmpty()) {
        Prompt().Information(QStringLiteral("Ce relevé ne contient aucune opération à importer."));
        return 0;
    }
    // A file already imported in full is shown only after the user confirms.
    if (import.AlreadyImported()
        && !Prompt().YesNo(QStringLiteral("Ce fichier a déjà été importé en entier dans le compte « %1 ».\n"
                                          "Afficher quand même ses lignes ?")
                               .arg(compte.Nom())))
        return 0;
    TFormImport form(import, store.ListRefLib(), compte.InternalNumber(), parent);
    form.exec();
    return form.Added();
}
