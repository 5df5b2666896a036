#pragma once
// What an export writes: a table of typed cells, read column by column in the
// order the columns are shown. Writers read rows front to back once, so a
// source may stream from a table of any size.
#include "MyClientDataSet.h"
#include "unMoney.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

enum class TExportKind { Text, Amount, Date };

struct TExportCell {
    TExportKind Kind = TExportKind::Text;
    bool Null = true;
    QString Text; // text and dates as shown ("05/01/2026"); empty for amounts
    TMoney Amount;
    QDate Date;

    static TExportCell OfText(const QString& text);
    static TExportCell OfAmount(TMoney amount);
    static TExportCell OfDate(const QDate& date);
};

class TExportSource {
public:
    virtual ~TExportSource() = default;
    virtual int ColumnCount() const = 0;
    virtual QString Title(int column) const = 0;
    virtual TExportKind Kind(int column) const = 0;
    virtual int RowCount() const = 0;
    virtual TExportCell Cell(int row, int column) const = 0;
};

// A column of a table: the field it shows and its title.
struct TExportColumn {
    QString FieldName;
    QString Title; // empty: the field's name
};

// The visible records of a table in its current order; float fields are
// amounts, date fields dates, everything else its display text. A field the
// table lacks gives empty cells.
class TDataSetExportSource : public TExportSource {
public:
    TDataSetExportSource(const TMyClientDataSet& table, const QList<TExportColumn>& columns);
    int ColumnCount() const override { return int(FColumns.size()); }
    QString Title(int column) const override;
    TExportKind Kind(int column) const override { return FKinds[size_t(column)]; }
    int RowCount() const override;
    TExportCell Cell(int row, int column) const override;

private:
    const TMyClientDataSet& FTable;
    QList<TExportColumn> FColumns;
    std::vector<int> FFields;
    std::vector<TExportKind> FKinds;
    std::vector<TFieldType> FTypes;
};

// Cells held in memory (small lists, tests).
class TListExportSource : public TExportSource {
public:
    void AddColumn(const QString& title, TExportKind kind);
    void AddRow(std::vector<TExportCell> row);
    int ColumnCount() const override { return int(FTitles.size()); }
    QString Title(int column) const override { return FTitles.at(column); }
    TExportKind Kind(int column) const override { return FKinds[size_t(column)]; }
    int RowCount() const override { return int(FRows.size()); }
    TExportCell Cell(int row, int column) const override;

private:
    QStringList FTitles;
    std::vector<TExportKind> FKinds;
    std::vector<std::vector<TExportCell>> FRows;
};
