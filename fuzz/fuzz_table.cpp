// libFuzzer target: the table-file reader on damaged files. The input either
// is a whole file (it starts with the SQLite header) or is written into one
// part of a valid table file (the text table, a record chunk, the field or
// index definitions, the saved order, the meta values), with its checksum
// made right or not, so that the decoder behind the checksums is reached.
// A load must fail with an error or give a table that can be read through,
// saved and read again; never crash, hang or leak.
#include "MyClientDataSet.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace {
// The file format's checksum (two running sums over 8-byte words).
qint64 Checksum(const char* p, qsizetype n)
{
    quint64 a = 0x9E3779B97F4A7C15ull, b = quint64(n);
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        a += w;
        b += a;
    }
    for (; i < n; ++i) {
        a += quint8(p[i]);
        b += a;
    }
    return qint64(a ^ (b << 1) ^ (b >> 63));
}

// A small table of every field type, saved once as the template.
QByteArray Template(const QString& dir)
{
    TMyClientDataSet t;
    using FT = TFieldType;
    t.AddFieldDef(QStringLiteral("IdData"), FT::ftAutoInc);
    t.AddFieldDef(QStringLiteral("Libellé"), FT::ftString, 40);
    t.AddFieldDef(QStringLiteral("Date"), FT::ftDate);
    t.AddFieldDef(QStringLiteral("Coché"), FT::ftBoolean);
    t.AddFieldDef(QStringLiteral("Montant"), FT::ftFloat);
    t.AddFieldDef(QStringLiteral("Comment"), FT::ftMemo);
    t.AddFieldDef(QStringLiteral("Heure"), FT::ftTime);
    t.AddFieldDef(QStringLiteral("Horodatage"), FT::ftDateTime);
    t.AddFieldDef(QStringLiteral("Image"), FT::ftBlob);
    t.AddIndex(QStringLiteral("IXDate"), QStringLiteral("Date;IdData"));
    t.CreateDataSet();
    t.SetIndexName(QStringLiteral("IXDate"));
    for (int i = 0; i < 40; ++i) {
        t.Append();
        if (i % 3)
            t.Fields(1)->SetAsString(QStringLiteral("Électricité %1").arg(i % 7));
        t.Fields(2)->SetAsDate(QDate(2011, 1, 1).addDays((i * 37) % 90));
        t.Fields(3)->SetAsBoolean(i % 2);
        t.Fields(4)->SetAsFloat(i * 1.25 - 7);
        if (i % 5 == 0)
            t.Fields(5)->SetAsString(QStringLiteral("ligne\nsuite"));
        t.Fields(6)->SetValue(QTime(i % 24, 30));
        t.Fields(7)->SetValue(QDateTime(QDate(2010, 12, 31), QTime(23, i % 60)));
        if (i % 4 == 0)
            t.Fields(8)->SetValue(QByteArray("\x00\x01\xff", 3));
        t.Post();
    }
    const QString file = dir + QStringLiteral("/template.cds");
    t.Backup = false;
    t.SaveToFile(file);
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Changes one part of the template file at `path`, chosen by `what`: the
// text table or the first record chunk (bytes overwritten at an offset, or
// the blob cut there), the saved order, a field type, the index fields or
// the meta values. With `fixSum` the blob's checksum is made right again.
void Inject(const QString& path, quint8 what, bool fixSum, const QByteArray& part)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    auto run = [db](const char* sql, auto bind) {
        sqlite3_stmt* st = nullptr;
        QByteArray out;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            bind(st);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_BLOB)
                out = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        }
        sqlite3_finalize(st);
        return out;
    };
    const int kind = what % 6;
    if (kind <= 2) {
        static const char* const table[] = {"texts", "chunks", "orders"};
        const QByteArray select = QByteArray("SELECT data FROM ") + table[kind] + " ORDER BY rowid LIMIT 1";
        QByteArray blob = run(select.constData(), [](sqlite3_stmt*) {});
        if (blob.isEmpty() || part.size() < 2)
            return sqlite3_close(db), void();
        const int at = ((quint8(part[0]) << 8) | quint8(part[1])) % int(blob.size());
        const QByteArray bytes = part.mid(2);
        if (what & 0x40)
            blob.truncate(at); // cut short
        else
            for (int i = 0; i < bytes.size(); ++i) {
                if (at + i < blob.size())
                    blob[at + i] = bytes[i];
                else
                    blob.append(bytes[i]);
            }
        const QByteArray update = QByteArray("UPDATE ") + table[kind]
                                  + (kind == 2 ? " SET data = ?1" : " SET data = ?1, sum = CASE WHEN ?2 THEN ?3 ELSE sum END")
                                  + " WHERE rowid = (SELECT min(rowid) FROM " + table[kind] + ")";
        run(update.constData(), [&](sqlite3_stmt* st) {
            sqlite3_bind_blob(st, 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
            if (kind != 2) {
                sqlite3_bind_int(st, 2, fixSum ? 1 : 0);
                sqlite3_bind_int64(st, 3, Checksum(blob.constData(), blob.size()));
            }
        });
    } else {
        const char* sql = kind == 3 ? "UPDATE fields SET type = CAST(?1 AS TEXT) WHERE pos = ?2 % 9"
                        : kind == 4 ? "UPDATE indexes SET fields = CAST(?1 AS TEXT)"
                                    : "UPDATE meta SET value = CAST(?1 AS INTEGER) WHERE key = CASE ?2 % 3 WHEN 0 THEN "
                                      "'records' WHEN 1 THEN 'version' ELSE 'autoinc' END";
        run(sql, [&](sqlite3_stmt* st) {
            sqlite3_bind_blob(st, 1, part.constData(), int(part.size()), SQLITE_TRANSIENT);
            if (sqlite3_bind_parameter_count(st) >= 2)
                sqlite3_bind_int(st, 2, fixSum ? 1 : 0 + int(part.size()));
        });
    }
    sqlite3_close(db);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_table";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    static const QByteArray base = Template(dir.path());

    const QString file = dir.filePath(QStringLiteral("t.cds"));
    const QString again = dir.filePath(QStringLiteral("u.cds"));
    QFile::remove(file);
    QFile::remove(dir.filePath(QStringLiteral("t.bak")));
    QFile::remove(file + QStringLiteral(".damaged"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith(QByteArray("SQLite format 3\0", 16))) {
        if (!WriteFile(file, bytes))
            return 0;
    } else {
        if (size < 1 || !WriteFile(file, base))
            return 0;
        Inject(file, data[0] >> 1, data[0] & 1, bytes.mid(1));
    }
    try {
        TMyClientDataSet t;
        t.LoadFromFile(true, file);
        // Every value of every record, as the program reads them.
        for (t.First(); !t.Eof(); t.Next())
            for (int f = 0; f < t.FieldCount(); ++f)
                (void)t.Fields(f)->AsString();
        t.Backup = false;
        t.Append();
        t.Post();
        t.SaveToFile(again);
        TMyClientDataSet u;
        u.LoadFromFile(true, again);
        if (u.RecordCount() != t.RecordCount())
            __builtin_trap();
    } catch (const EDataSetError&) {
    }
    return 0;
}
