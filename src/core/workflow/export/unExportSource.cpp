/*
 * Builds the cells an export reads, in three kinds: text, amount and date. TDataSetExportSource
 * maps each chosen column to a table field and a kind once, then reads each cell from the table
 * when asked. TListExportSource keeps rows built in memory, with titles and kinds added column by
 * column.
 */
#include "unExportSource.h"

TExportCell TExportCell::OfText(const QString& text)
{
    TExportCell c;
    // An empty text counts as a null cell.
    c.Null = text.isEmpty();
    c.Text = text;
    return c;
}

TExportCell TExportCell::OfAmount(TMoney amount)
{
    TExportCell c;
    c.Kind = TExportKind::Amount;
    // An amount is never null, even at zero.
    c.Null = false;
    c.Amount = amount;
    return c;
}

TExportCell TExportCell::OfDate(const QDate& date)
{
    TExportCell c;
    c.Kind = TExportKind::Date;
    c.Null = !date.isValid();
    c.Date = date;
    if (date.isValid()) {
        // dd/MM/yyyy by hand: the general date formatter costs more than the
        // rest of a row.
        const int y = date.year(), m = date.month(), d = date.day();
        // Years 0 to 9999 fit four digits, so day 5, month 3 of year 987 gives "05/03/0987". Other
        // years go through the general formatter.
        if (y >= 0 && y <= 9999) {
            const QChar text[10] = {QChar(u'0' + d / 10), QChar(u'0' + d % 10), QChar(u'/'), QChar(u'0' + m / 10), QChar(u'0' + m % 10),
                                    QChar(u'/'), QChar(u'0' + y / 1000), QChar(u'0' + y / 100 % 10), QChar(u'0' + y / 10 % 10),
                                    QChar(u'0' + y % 10)};
            c.Text = QString(text, 10);
        } else {
            c.Text = date.toString(QStringLiteral("dd/MM/yyyy"));
        }
    }
    return c;
}

TDataSetExportSource::TDataSetExportSource(const TMyClientDataSet& table, const QList<TExportColumn>& columns)
    : FTable(table), FColumns(columns)
{
    for (const TExportColumn& c : FColumns) {
        const int f = table.FieldIndex(c.FieldName);
        // A column naming no field of the table gets an unknown type and the text kind. Cell then
        // returns an empty text for it.
        const TFieldType type = f < 0 ? TFieldType::ftUnknown : table.Fields(f)->DataType();
        FFields.push_back(f);
        FTypes.push_back(type);
        // Only float fields are amounts; integer fields export as text.
        if (type == TFieldType::ftFloat)
            FKinds.push_back(TExportKind::Amount);
        else if (type == TFieldType::ftDate || type == TFieldType::ftDateTime)
            FKinds.push_back(TExportKind::Date);
        else
            FKinds.push_back(TExportKind::Text);
    }
}

QString TDataSetExportSource::Title(int column) const
{
    const TExportColumn& c = FColumns.at(column);
    // An empty title shows the field name, as DefaultExportColumns relies on.
    return c.Title.isEmpty() ? c.FieldName : c.Title;
}

// An inactive table exports no rows.
int TDataSetExportSource::RowCount() const { return FTable.Active() ? FTable.RecordCount() : 0; }

TExportCell TDataSetExportSource::Cell(int row, int column) const
{
    const int f = FFields[size_t(column)];
    if (f < 0)
        return TExportCell::OfText(QString());
    const QVariant v = FTable.ValueAt(row, f);
    switch (FKinds[size_t(column)]) {
    case TExportKind::Amount: {
        // A null float gives an amount-kind cell left at the cell's defaults rather than a zero
        // amount.
        if (v.isNull() || !v.isValid()) {
            TExportCell c;
            c.Kind = TExportKind::Amount;
            return c;
        }
        // The stored double is converted through TMoney::FromDouble before formatting.
        return TExportCell::OfAmount(TMoney::FromDouble(v.toDouble()));
    }
    case TExportKind::Date: {
        // An unreadable or null date converts to an invalid date, which OfDate marks as null.
        TExportCell c = TExportCell::OfDate(v.toDate());
        return c;
    }
    case TExportKind::Text:
        break;
    }
    if (v.isNull())
        return TExportCell::OfText(QString());
    // A yes/no field ("Banque pointage") reads in French in the exported file.
    if (FTypes[size_t(column)] == TFieldType::ftBoolean)
        return TExportCell::OfText(v.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non"));
    // Any other type is shown by ValueDisplayText according to its field type.
    return TExportCell::OfText(ValueDisplayText(v, FTypes[size_t(column)]));
}

void TListExportSource::AddColumn(const QString& title, TExportKind kind)
{
    // Titles and kinds are pushed together, so both keep one entry per column.
    FTitles << title;
    FKinds.push_back(kind);
}

void TListExportSource::AddRow(std::vector<TExportCell> row) { FRows.push_back(std::move(row)); }

TExportCell TListExportSource::Cell(int row, int column) const
{
    const auto& r = FRows[size_t(row)];
    // A row shorter than the column list gives a default cell for its missing columns. The row
    // index itself is not checked.
    return size_t(column) < r.size() ? r[size_t(column)] : TExportCell();
}
