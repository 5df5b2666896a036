#pragma once
// The one grid model of the program: a table model over a TMyClientDataSet.
// Rows are the table's visible records in its current order; columns are the
// visible column definitions. The model's current row follows the table's
// cursor and moves it (SetCurrentRow); a callback may colour any cell;
// sort() switches the table to an index starting with the column's field.
// While the table's controls are disabled nothing is signalled; the view is
// reset once when they are enabled again.
#include "MyClientDataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <functional>

struct TColumnDef {
    QString FieldName;
    QString Title;
    int Width = 80;
    bool Visible = true;
};

struct TCellStyle {
    QFont Font;
    QColor Foreground; // invalid: the view's default
    QColor Background;
};

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // (row, column definition, style to adjust)
    using TCellParams = std::function<void(int row, const TColumnDef& column, TCellStyle& style)>;

    explicit TDataSetModel(TMyClientDataSet* table, QObject* parent = nullptr);

    TMyClientDataSet* Table() const { return FTable; }
    void SetColumns(const QList<TColumnDef>& columns);
    const QList<TColumnDef>& Columns() const { return FColumns; }
    // Columns shown: the visible definitions.
    const TColumnDef& ColumnAt(int column) const { return FColumns[FShown[column]]; }
    void SetCellParams(TCellParams callback) { FCellParams = std::move(callback); }
    // Value of a field on a row without moving the cursor.
    QVariant FieldValue(int row, const QString& field) const;

    int CurrentRow() const;
    void SetCurrentRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void CurrentRowChanged(int row);

private:
    void Reload();
    void UpdateShown();
    TMyClientDataSet* FTable;
    QList<TColumnDef> FColumns;
    QList<int> FShown;
    QList<int> FFieldOf; // field index per shown column, -1 when absent
    TCellParams FCellParams;
    int FRows = 0;
};
