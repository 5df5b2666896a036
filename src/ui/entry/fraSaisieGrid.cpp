// The entry frame's grid: columns, row colours, sorting by title, the
// column chooser of the header, the popup menu and the comment memo.
#include "fraSaisie.h"

#include "controls/DataSetModel.h"
#include "controls/GridColumns.h"
#include "controls/GridDelegate.h"
#include "entry/unEntryPanels.h"
#include "entry/unGridColumnSets.h"
#include "unSaisie.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "dmDataBase.h"
#include "fraLibelle.h"
#include "unListLibelle.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>

#include <algorithm>

namespace {
// Settings group that holds the grid's column layout; SaveGridLayout and RestoreGridLayout both
// use it, so a restore reads back exactly what the last save wrote.
const QString KDisplayGroup = QStringLiteral("FormVesk/MoisGrid");
} // namespace

// The grid shows Ta_Mois through DS_Mois, and the model asks MoisGridGetCellParams for the style
// of each cell it paints.
void TFrameSaisie::CreateGrid()
{
    MoisGrid = new QTableView(this);
    MoisGrid->setObjectName(QStringLiteral("MoisGrid"));
    MoisGrid->setAccessibleName(QStringLiteral("Opérations du compte"));
    DS_Mois = new TDataSetModel(FStore.Ta_Mois, this);
    DS_Mois->setObjectName(QStringLiteral("DS_Mois"));
    DS_Mois->SetCellParams([this](int row, const TColumnDef& column, TCellStyle& style) {
        MoisGridGetCellParams(row, column, style);
    });
    SetUpGrid(MoisGrid, DS_Mois, OperationColumns());
    MoisGrid->setItemDelegate(new TGridDelegate(MoisGrid));
    MoisGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MoisGrid->verticalHeader()->setMinimumSectionSize(20);
    // The whole row is highlighted: no row numbers beside it.
    MoisGrid->verticalHeader()->hide();
    QHeaderView* header = MoisGrid->horizontalHeader();
    header->setFixedHeight(20);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(1, Qt::AscendingOrder); // "Date"
    connect(header, &QHeaderView::sectionClicked, this, &TFrameSaisie::MoisGridTitleBtnClick);
    // FGridColumns has to exist before ApplyColumnWidths runs, since that call goes through it;
    // its OnChange re-runs the same width, fitting and style preparation whenever the column set
    // changes.
    FGridColumns = new TGridColumns(MoisGrid, DS_Mois, this);
    FGridColumns->OnChange = [this] { ApplyColumnWidths(); };
    ApplyColumnWidths();
    // Codes created while the account is open: their names are not cut either.
    connect(FrameLibelle, &TFrameLibelle::ListsUpdated, this, &TFrameSaisie::FitColumnsToContent);

    // ShowComment is the callback handed to the cursor, so the comment memo is filled by the
    // cursor rather than by the grid.
    FCursor = new TGridCursor(MoisGrid, DS_Mois, [this] { ShowComment(); });
    // Delete key, and the popup menu by a right click or the menu key.
    MoisGrid->installEventFilter(this);
    // Mouse events of a scroll area reach its viewport while key events reach the view, so both
    // are filtered; MoisGridContextMenu's onViewport tells which of the two received the event.
    MoisGrid->viewport()->installEventFilter(this);
}

// Works in viewport coordinates: a mouse event caught on the grid itself is mapped into the
// viewport, while the menu key opens the menu at the centre of the current cell.
void TFrameSaisie::MoisGridContextMenu(QContextMenuEvent* e, bool onViewport)
{
    QPoint pos;
    if (e->reason() == QContextMenuEvent::Mouse) {
        // A right click makes the row under the mouse current first.
        pos = onViewport ? e->pos() : MoisGrid->viewport()->mapFrom(MoisGrid, e->pos());
        const QModelIndex index = MoisGrid->indexAt(pos);
        if (index.isValid())
            MoisGrid->setCurrentIndex(index);
    } else {
        pos = MoisGrid->visualRect(MoisGrid->currentIndex()).center();
    }
    // The status items are enabled only after the right click has moved the current row, so they
    // match the operation the menu will act on.
    MoisGridMouseDown();
    PM_Grid->popup(MoisGrid->viewport()->mapToGlobal(pos));
}

void TFrameSaisie::SelectCurrentRow() { FCursor->Select(); }

// Order matters: saved widths first, then the code columns widened to their content, then the row
// styles prepared against the table and the grid's font.
void TFrameSaisie::ApplyColumnWidths()
{
    FGridColumns->ApplyWidths();
    FitColumnsToContent();
    // field positions change when a file replaces the table's structure
    FGridStyle.Prepare(*FStore.Ta_Mois, FListCompte.Vesk(), MoisGrid->font());
}

// The cap is a third of the viewport but never under 260 pixels: a 900-pixel viewport gives 300, a
// 600-pixel one gives 260 rather than 200.
void TFrameSaisie::FitColumnsToContent()
{
    // Never more than a third of the grid: the other columns stay in sight.
    ::FitCodeColumns(MoisGrid, DS_Mois, *FrameLibelle, qMax(260, MoisGrid->viewport()->width() / 3));
}

void TFrameSaisie::MoisGridGetCellParams(int row, const TColumnDef& column, TCellStyle& style) const
{
    FGridStyle.CellParams(*FStore.Ta_Mois, FCompte, row, column, style);
}

// Débit and Crédit share the IXCreditDebit index; any other field takes the first index definition
// whose Fields contains it. The lookup below keeps the last position carrying that name.
void TFrameSaisie::MoisGridTitleBtnClick(int section)
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->Active() || section < 0 || section >= DS_Mois->columnCount())
        return;
    const QString field = DS_Mois->ColumnAt(section).FieldName;
    QString indexName;
    if (field == QStringLiteral("Débit") || field == QStringLiteral("Crédit")) {
        indexName = QStringLiteral("IXCreditDebit");
    } else {
        for (const TIndexDef& d : t->IndexDefs())
            if (d.Fields.contains(field)) {
                indexName = d.Name;
                break;
            }
    }
    int pos = -1;
    for (int i = 0; i < t->IndexDefs().size(); ++i)
        if (t->IndexDefs()[i].Name == indexName)
            pos = i;
    QHeaderView* header = MoisGrid->horizontalHeader();
    // The header has already moved its arrow to the clicked section, so it is put back on the
    // column of FSortedField, with -1 clearing it when no column matches.
    if (pos < 0) {
        // No index: the arrow stays where it was.
        const int shown = [&] {
            for (int i = 0; i < DS_Mois->columnCount(); ++i)
                if (DS_Mois->ColumnAt(i).FieldName == FSortedField)
                    return i;
            return -1;
        }();
        header->setSortIndicator(shown, header->sortIndicatorOrder());
        return;
    }
    // A copy, since its options may be flipped. Each early return comes before DisableControls, so
    // the pair around the index change stays matched.
    TIndexDef def = t->IndexDefs()[pos];
    t->DisableControls();
    // A newly chosen field shows the direction its index already has, with no toggling.
    if (field != FSortedField) {
        header->setSortIndicator(section, (def.Options & ixDescending) ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        // The same title again: the other direction.
        const bool descending = !(def.Options & ixDescending);
        if (descending)
            def.Options |= ixDescending;
        else
            def.Options &= ~ixDescending;
        // The direction is part of the index definition, so it is deleted and added again with
        // ixDescending flipped: a second click on an ascending Date adds ixDescending, a third
        // removes it.
        t->DeleteIndex(def.Name);
        t->AddIndex(def.Name, def.Fields, def.Options, def.DescFields);
        header->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    t->SetIndexName(def.Name);
    t->EnableControls();
    // Remembered so that the next click on the same title toggles the direction instead of
    // choosing the index anew.
    FSortedField = field;
}

void TFrameSaisie::SaveGridLayout(QSettings& settings) const { FGridColumns->Save(settings, KDisplayGroup); }

void TFrameSaisie::RestoreGridLayout(QSettings& settings) { FGridColumns->Restore(settings, KDisplayGroup); }

// Each action carries a tag in its data that its handler reads back: 0 to 4 go to PMI_Click as a
// TPointeItem, filter tags are month counts (0 for no filter, 12 for a year), export tags index
// the list of exports, and Vesk tags pick the date (0) or the label (1).
void TFrameSaisie::CreatePopup()
{
    PM_Grid = new QMenu(this);
    PM_Grid->setObjectName(QStringLiteral("PM_Grid"));
    auto add = [](QMenu* menu, const char* name, const QString& caption, int tag) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        return a;
    };
    PMI_MD = add(PM_Grid, "PMI_MD", QStringLiteral("Changement M -> D"), 0);
    PMI_MC = add(PM_Grid, "PMI_MC", QStringLiteral("Changement M -> C"), 1);
    PMI_DM = add(PM_Grid, "PMI_DM", QStringLiteral("Changement D -> M"), 2);
    PM_Grid->addSeparator();
    PMI_Pointe = add(PM_Grid, "PMI_Pointe", QStringLiteral("Pointer l'opération"), 3);
    PMI_DePointe = add(PM_Grid, "PMI_DePointe", QStringLiteral("Dé-pointer l'opération"), 4);
    // Each lambda captures its own action, so a click reports that action's tag.
    for (QAction* a : {PMI_MD, PMI_MC, PMI_DM, PMI_Pointe, PMI_DePointe})
        connect(a, &QAction::triggered, this, [this, a] { PMI_Click(a->data().toInt()); });
    PM_Grid->addSeparator();

    PMI_Filtrage = PM_Grid->addMenu(QStringLiteral("Filtrage"));
    PMI_Filtrage->setObjectName(QStringLiteral("PMI_Filtrage"));
    PMI_Filtrage->menuAction()->setObjectName(QStringLiteral("PMI_FiltrageItem"));
    PMI_Filtrage->setToolTipsVisible(true);
    PMI_Filtrage->menuAction()->setToolTip(QStringLiteral("Permet de visualiser les enregistrements par groupe de mois"));
    // The group is exclusive by default, so checking one filter mode unchecks the mode checked
    // before.
    PMI_FiltrageGroup = new QActionGroup(this);
    const struct {
        const char* Name;
        const char* Caption;
        int Tag;
    } modes[] = {{"PMI_Mois0", "Pas de filtrage", 0}, {"PMI_Mois1", "Par mois", 1},   {"PMI_Mois2", "Par 2 mois", 2},
                 {"PMI_Mois3", "Par 3 mois", 3},      {"PMI_Mois6", "Par 6 mois", 6}, {"PMI_Mois12", "Par année", 12}};
    for (const auto& m : modes) {
        QAction* a = add(PMI_Filtrage, m.Name, QString::fromUtf8(m.Caption), m.Tag);
        a->setCheckable(true);
        PMI_FiltrageGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { PMI_MoisClick(a); });
    }
    PM_Grid->addSeparator();

    PMI_Exporter = PM_Grid->addMenu(QStringLiteral("Exporter"));
    PMI_Exporter->setObjectName(QStringLiteral("PMI_Exporter"));
    const char* exports[] = {"Vers Word", "Vers Excel", "Vers HTML", "Vers XML", "Vers CSV (texte)", "Vers Presse-papiers"};
    // The bound of 6 equals the number of captions in exports; the empty name given to add is
    // replaced just after by a numbered one.
    for (int i = 0; i < 6; ++i) {
        QAction* a = add(PMI_Exporter, "", QString::fromUtf8(exports[i]), i);
        a->setObjectName(QStringLiteral("PMI_Exporter%1").arg(i));
        connect(a, &QAction::triggered, this, [this, a] { PMI_ExporterClick(a); });
    }
    PM_Grid->addSeparator();

    PMI_Echeance = add(PM_Grid, "PMI_Echeance", QStringLiteral("Créer une échéance"), 0);
    PMI_Echeance->setToolTip(QStringLiteral("Permet de créer une échéance pour cette opération"));
    connect(PMI_Echeance, &QAction::triggered, this, &TFrameSaisie::PMI_EcheanceClick);
    PM_Grid->addSeparator();

    PMI_Vesk = PM_Grid->addMenu(QStringLiteral("Données de la banque"));
    PMI_Vesk->setObjectName(QStringLiteral("PMI_Vesk"));
    PMI_VeskDate = add(PMI_Vesk, "PMI_VeskDate", QStringLiteral("Modifier la date d'opération"), 0);
    PMI_VeskLibelle = add(PMI_Vesk, "PMI_VeskLibelle", QStringLiteral("Modifier le libellé"), 1);
    for (QAction* a : {PMI_VeskDate, PMI_VeskLibelle})
        connect(a, &QAction::triggered, this, [this, a] { PMI_VeskClick(a->data().toInt()); });
    PM_Grid->setToolTipsVisible(true);
}

// Each status item is enabled from what FSaisie reports for the current operation; the context
// menu calls this just before it pops up.
void TFrameSaisie::MoisGridMouseDown()
{
    const TPointeItems items = FSaisie->EnabledItems();
    PMI_MD->setEnabled(items.MD);
    PMI_MC->setEnabled(items.MC);
    PMI_DM->setEnabled(items.DM);
    PMI_Pointe->setEnabled(items.Pointe);
    PMI_DePointe->setEnabled(items.DePointe);
}

// A closed or empty table shows an empty comment and passes false, so the memo never reads a field
// of a missing record.
void TFrameSaisie::ShowComment()
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    const bool any = t->Active() && !t->IsEmpty();
    static_cast<TCommentMemo*>(DBMemo)->ShowComment(
        any ? t->FieldByName(QStringLiteral("Comment"))->AsString() : QString(), any);
}
