#include "controls/GridColumns.h"

#include "TPrompt.h"
#include "controls/DataSetModel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QTableView>

#include <algorithm>

TGridColumns::TGridColumns(QTableView* grid, TDataSetModel* model, QObject* parent)
    : QObject(parent ? parent : grid), FGrid(grid), FModel(model)
{
    QHeaderView* header = FGrid->horizontalHeader();
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, &TGridColumns::ShowChooser);
}

void TGridColumns::ApplyWidths()
{
    for (int i = 0; i < FModel->columnCount(); ++i)
        FGrid->setColumnWidth(i, FModel->ColumnAt(i).Width);
}

void TGridColumns::TakeHeaderLayout()
{
    const QHeaderView* header = FGrid->horizontalHeader();
    QList<TColumnDef> cols = FModel->Columns();
    QList<TColumnDef> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        TColumnDef c = FModel->ColumnAt(logical);
        c.Width = FGrid->columnWidth(logical);
        shown << c;
    }
    // The shown columns take the slots of the shown ones, in the header's order.
    int next = 0;
    for (TColumnDef& c : cols)
        if (c.Visible && next < shown.size())
            c = shown[next++];
    SetColumns(cols);
}

void TGridColumns::SetColumns(const QList<TColumnDef>& columns)
{
    FModel->SetColumns(columns);
    // The model's order is now the shown order: undo the header's moves.
    QHeaderView* header = FGrid->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        if (header->visualIndex(i) != i)
            header->moveSection(header->visualIndex(i), i);
    ApplyWidths();
    if (OnChange)
        OnChange();
}

void TGridColumns::Save(QSettings& settings, const QString& group) const
{
    const QHeaderView* header = FGrid->horizontalHeader();
    const QList<TColumnDef>& cols = FModel->Columns();
    QStringList shownOrder;
    for (int visual = 0; visual < header->count(); ++visual)
        shownOrder << FModel->ColumnAt(header->logicalIndex(visual)).FieldName;
    QStringList hidden, widths, order;
    int next = 0;
    int shown = 0;
    for (const TColumnDef& c : cols) {
        const int w = c.Visible ? FGrid->columnWidth(shown++) : c.Width;
        widths << c.FieldName + QLatin1Char('=') + QString::number(w);
        if (!c.Visible)
            hidden << c.FieldName;
        order << (c.Visible && next < shownOrder.size() ? shownOrder[next++] : c.FieldName);
    }
    settings.setValue(group + QStringLiteral("/Hidden"), hidden.join(QLatin1Char(';')));
    settings.setValue(group + QStringLiteral("/Widths"), widths.join(QLatin1Char(';')));
    settings.setValue(group + QStringLiteral("/Order"), order.join(QLatin1Char(';')));
}

void TGridColumns::Restore(QSettings& settings, const QString& group)
{
    if (!settings.contains(group + QStringLiteral("/Widths")))
        return;
    const QStringList hidden = settings.value(group + QStringLiteral("/Hidden")).toString().split(QLatin1Char(';'));
    const QStringList widths = settings.value(group + QStringLiteral("/Widths")).toString().split(QLatin1Char(';'));
    const QStringList order = settings.value(group + QStringLiteral("/Order")).toString().split(QLatin1Char(';'));
    QList<TColumnDef> cols = FModel->Columns();
    for (TColumnDef& c : cols) {
        c.Visible = !hidden.contains(c.FieldName);
        for (const QString& w : widths)
            if (w.section(QLatin1Char('='), 0, 0) == c.FieldName) {
                const int width = w.section(QLatin1Char('='), 1).toInt();
                if (width >= 10 && width <= 1000)
                    c.Width = width;
            }
    }
    // Known names in the stored order; the others (a column added since)
    // after them, in their own order.
    QList<TColumnDef> ordered;
    for (const QString& name : order)
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].FieldName == name) {
                ordered << cols.takeAt(i);
                break;
            }
    ordered << cols;
    if (std::none_of(ordered.begin(), ordered.end(), [](const TColumnDef& c) { return c.Visible; }))
        return;
    SetColumns(ordered);
}

void TGridColumns::ShowChooser(const QPoint& pos)
{
    TakeHeaderLayout();
    QMenu menu(FGrid);
    menu.setObjectName(FGrid->objectName() + QStringLiteral("Columns"));
    menu.setTitle(QStringLiteral("Sélection des colonnes"));
    menu.addSection(QStringLiteral("Sélection des colonnes"));
    QList<TColumnDef> cols = FModel->Columns();
    for (int i = 0; i < cols.size(); ++i) {
        const TColumnDef& c = cols[i];
        QAction* a = menu.addAction(c.Title.isEmpty() ? c.FieldName : c.Title);
        a->setCheckable(true);
        a->setChecked(c.Visible);
        a->setData(i);
    }
    QAction* chosen = menu.exec(FGrid->horizontalHeader()->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    const int i = chosen->data().toInt();
    cols[i].Visible = !cols[i].Visible;
    if (std::none_of(cols.begin(), cols.end(), [](const TColumnDef& c) { return c.Visible; })) {
        Prompt().Information(QStringLiteral("Au moins une colonne doit être visible !"));
        return;
    }
    SetColumns(cols);
}
