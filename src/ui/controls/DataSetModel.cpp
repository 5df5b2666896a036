/*
 * Adapts a TMyClientDataSet to Qt's table model. The table's signals drive the model: Changed
 * resets it, RecordChanged refreshes one row, and CursorMoved becomes CurrentRowChanged.
 * UpdateShown maps each shown column to its column definition and to its field position. data and
 * headerData read through that mapping. sort picks a named index or an unnamed field order on the
 * table.
 */
#include "DataSetModel.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QSize>

TDataSetModel::TDataSetModel(TMyClientDataSet* table, QObject* parent) : QAbstractTableModel(parent), FTable(table)
{
    connect(FTable, &TMyClientDataSet::Changed, this, &TDataSetModel::Reload);
    connect(FTable, &TMyClientDataSet::RecordChanged, this, [this](int row) {
        // Skips rows outside the known count; with no column shown, index(row, -1) would be
        // invalid.
        if (row >= 0 && row < FRows && !FShown.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(FShown.size()) - 1));
    });
    connect(FTable, &TMyClientDataSet::CursorMoved, this, &TDataSetModel::CurrentRowChanged);
    FRows = FTable->RecordCount();
    UpdateShown();
}

// Rebuilds two parallel lists, one entry per visible definition: its position in FColumns and its
// field position, -1 when the table has no such field.
void TDataSetModel::UpdateShown()
{
    FShown.clear();
    FFieldOf.clear();
    for (int i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].Visible) {
            FShown << i;
            FFieldOf << FTable->FieldIndex(FColumns[i].FieldName);
        }
}

void TDataSetModel::SetColumns(const QList<TColumnDef>& columns)
{
    // A full reset, since both the column count and the mapping of columns to fields change.
    beginResetModel();
    FColumns = columns;
    UpdateShown();
    FRows = FTable->RecordCount();
    endResetModel();
}

void TDataSetModel::Reload()
{
    beginResetModel();
    FRows = FTable->RecordCount();
    UpdateShown(); // field positions change when a file replaces the structure
    endResetModel();
}

QVariant TDataSetModel::FieldValue(int row, const QString& field) const
{
    const int f = FTable->FieldIndex(field);
    // An unknown field name gives a null value instead of reading a negative position.
    return f < 0 ? QVariant() : FTable->ValueAt(row, f);
}

// The table numbers records from 1; an inactive table has no current row.
int TDataSetModel::CurrentRow() const { return FTable->Active() ? FTable->RecNo() - 1 : -1; }

void TDataSetModel::SetCurrentRow(int row)
{
    // Out-of-range rows and the row already current are ignored, so no redundant cursor move or
    // signal occurs.
    if (row < 0 || row >= FRows || row == CurrentRow())
        return;
    FTable->SetRecNo(row + 1); // the table's CursorMoved signals the change
}

int TDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

int TDataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FShown.size()); }

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    // Bounds are checked against the cached counts, which change only through the resets above.
    if (!index.isValid() || index.row() >= FRows || index.column() >= FShown.size())
        return {};
    const int f = FFieldOf[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // A column whose field is missing shows empty text.
        return f < 0 ? QString() : ValueDisplayText(FTable->ValueAt(index.row(), f), FTable->Fields(f)->DataType());
    case Qt::EditRole:
        return f < 0 ? QVariant() : FTable->ValueAt(index.row(), f);
    case Qt::TextAlignmentRole:
        // Floating and integer fields are right-aligned; other types use the view's default.
        if (f >= 0 && (FTable->Fields(f)->DataType() == TFieldType::ftFloat || IsIntegerType(FTable->Fields(f)->DataType())))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // The callback is asked again for each of the three roles, each time starting from a
        // default style.
        if (!FCellParams)
            return {};
        TCellStyle style;
        FCellParams(index.row(), ColumnAt(index.column()), style);
        if (role == Qt::FontRole)
            return style.Font;
        const QColor c = role == Qt::ForegroundRole ? style.Foreground : style.Background;
        // An invalid colour gives no value, so the view keeps its own colour.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and unknown sections go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= FShown.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const TColumnDef& c = ColumnAt(section);
    if (role == Qt::DisplayRole)
        return c.Title.isEmpty() ? c.FieldName : c.Title;
    if (role == Qt::SizeHintRole) // the width of the column; the height of one line of title
        return QSize(c.Width, QFontMetrics(QGuiApplication::font()).height() + 8);
    return {};
}

void TDataSetModel::sort(int column, Qt::SortOrder order)
{
    // No sort while the table is inactive or the column is unknown.
    if (column < 0 || column >= FShown.size() || !FTable->Active())
        return;
    const QString field = ColumnAt(column).FieldName;
    QString fields;
    for (const TIndexDef& d : FTable->IndexDefs())
        if (d.Fields.section(QLatin1Char(';'), 0, 0).trimmed().compare(field, Qt::CaseInsensitive) == 0) {
            if (order == Qt::AscendingOrder && !(d.Options & ixDescending)) {
                FTable->SetIndexName(d.Name);
                return;
            }
            // A matching index that cannot serve as it is still gives its field list; descending
            // on "Date;Num" becomes an unnamed "Date;Num" order, reversed.
            fields = d.Fields;
            break;
        }
    // No named index fits: an unnamed order on the field (kept out of the file).
    FTable->SetIndexFieldNames(fields.isEmpty() ? field : fields, order == Qt::DescendingOrder);
}
