// Version 1 table files: a "records" table with one column "c<field>" per
// stored field, values as SQLite values (days as Julian day numbers, times
// in milliseconds, date-times as ISO text).
#include "MyClientDataSetFileV1.h"

#include "MyClientDataSetStore.h"

#include <QStringList>
#include <sqlite3.h>

namespace {
QString Text(sqlite3_stmt* s, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, i)) : QString();
}

// Turns column `col` of the current row into a value of the field's type, or an invalid QVariant
// for SQL NULL so the caller leaves that field empty. Integer types are narrowed to int. Days come
// from Julian day numbers, times from milliseconds since midnight and date-times from ISO text
// with milliseconds. Blob and graphic bytes are copied out, and any other type is read as text.
QVariant ReadValue(sqlite3_stmt* s, int col, TFieldType type)
{
    if (sqlite3_column_type(s, col) == SQLITE_NULL)
        return {};
    if (IsIntegerType(type))
        return int(sqlite3_column_int64(s, col));
    switch (type) {
    case TFieldType::ftFloat: return sqlite3_column_double(s, col);
    case TFieldType::ftDate: return QDate::fromJulianDay(sqlite3_column_int64(s, col));
    case TFieldType::ftTime: return QTime::fromMSecsSinceStartOfDay(int(sqlite3_column_int64(s, col)));
    case TFieldType::ftDateTime: return QDateTime::fromString(Text(s, col), Qt::ISODateWithMs);
    case TFieldType::ftBoolean: return sqlite3_column_int64(s, col) != 0;
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic: {
        const void* p = sqlite3_column_blob(s, col);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, col));
    }
    default: return Text(s, col);
    }
}
} // namespace

bool ReadTableRowsV1(sqlite3* db, const QList<TFieldDef>& defs, TRecordStore& store,
                     std::vector<TDataRecord*>& records, quint64 firstSeq)
{
    // Only stored fields have columns, so result column c belongs to field stored[c] and
    // calculated fields are skipped without shifting that mapping.
    QList<int> stored;
    QStringList cols;
    for (int i = 0; i < defs.size(); ++i)
        if (!defs[i].Calculated) {
            stored.append(i);
            cols << QStringLiteral("c%1").arg(i);
        }
    // With no stored field the query selects id instead, which keeps the statement valid, so each
    // row still yields an empty record.
    const QByteArray sql = QStringLiteral("SELECT %1 FROM records ORDER BY id")
                               .arg(cols.isEmpty() ? QStringLiteral("id") : cols.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        TDataRecord* r = store.Alloc();
        // Seq grows from firstSeq by the vector's size before the push: on an empty vector with
        // firstSeq 100, the rows get 100, 101, 102.
        r->Seq = firstSeq + records.size();
        r->Owner = store.Owner();
        r->Flags = 0;
        r->Mark = 0;
        records.push_back(r);
        for (int c = 0; c < stored.size(); ++c) {
            const QVariant v = ReadValue(st, c, defs[stored[c]].DataType);
            if (!v.isNull())
                store.Set(r, stored[c], v);
        }
    }
    sqlite3_finalize(st);
    // True only when stepping ran to the end; on an error, the records already pushed stay in
    // `records`.
    return rc == SQLITE_DONE;
}
