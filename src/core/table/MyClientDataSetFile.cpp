// Table files: one SQLite database per table (field definitions, index
// definitions, the numbering counter and the records), and the load/save
// rules around them (backup generation, recovery from the backup).
#include "MyClientDataSet.h"

#include "MyClientDataSetFileV1.h"
#include "MyClientDataSetFilter.h"
#include "MyClientDataSetIndex.h"
#include "MyClientDataSetStore.h"

#include "unFileSteps.h"
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cstdio>
#include <cstring>

#include "MyClientDataSetFileFormat.h"

using namespace TableFileFormat;

// Reads and writes the table files; a friend of the table.
//
// A table file is a SQLite database with the tables
//   meta(key, value)        format "VeskTable", version, autoinc, records
//   fields(pos, name, type, size, calculated)
//   indexes(pos, name, fields, descfields, options)
//   texts(id, sum, data)    one row: the texts and byte strings the records use
//   chunks(id, count, sum, data)  the records, KChunkRecords per row
//   orders(name, data)      the order of the current index when it was built
// A chunk holds, for each stored field in field order, a bitmap of the records
// that have a value, then one fixed-width little-endian value per record
// (4 bytes for integers, days, times and text numbers, 8 for floats and
// date-times, 1 for booleans). The texts blob holds a count, then per entry a
// tag byte (0 UTF-8 text, 1 bytes), a 4-byte length and the bytes. Every blob
// carries a checksum; a file that does not decode exactly is unreadable.
class TDataSetFile {
public:
    // Filled by Read and consumed by LoadFromFile. Records are allocated from Store, so Records
    // and Store must be moved into the table together.
    struct TContent {
        QList<TFieldDef> Defs;
        QList<TIndexDef> Indexes;
        // The "autoinc" value from meta. It stays 0 when the key is absent.
        int AutoValue = 0;
        std::unique_ptr<TRecordStore> Store;
        std::vector<TDataRecord*> Records;
        // The index whose order was saved, and that order as record positions in the file. Both
        // are empty when no usable order was saved.
        QString OrderName;
        std::vector<quint32> Order;
        // Largest value of the numbering field, -1 when not known.
        qint64 AutoTop = -1;
        bool OrderChecked = false; // Order is known to be sorted by its index
        int Version = 0;
        // The meta entries whose keys begin with "tag:", with that prefix removed.
        QMap<QString, QString> Tags;
    };

    // None when the file was read; otherwise why not. Records are numbered
    // (Seq) from firstSeq.
    static TTableFileFault Read(const QString& path, TContent& out, quint64 firstSeq, TRecordStore& spare)
    {
        // Faults are checked in this order so that a missing file, an existing non-file path and
        // an unreadable file are each reported for what they are.
        if (!QFileInfo::exists(path))
            return TTableFileFault::Missing;
        if (!QFileInfo(path).isFile())
            return TTableFileFault::Denied;
        {
            // An access error is not damage: say so before SQLite calls it "not a database".
            QFile probe(path);
            if (!probe.open(QIODevice::ReadOnly))
                return TTableFileFault::Denied;
        }
        TDb db;
        const QByteArray p = QFile::encodeName(path);
        // Read-only open. Any failure is turned into a fault by FaultOf.
        if (sqlite3_open_v2(p.constData(), &db.Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return FaultOf(db.Db);
        // Another program's lock is waited for a moment, then reported.
        sqlite3_busy_timeout(db.Db, 300);
        // Pages mapped rather than copied through read().
        Exec(db.Db, "PRAGMA mmap_size=268435456;");
        // Stays -1 unless meta has a "records" key. The current version requires that key, and
        // every later count check relies on it.
        qint64 count = -1;
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("SELECT key, value FROM meta"), st))
                return FaultOf(db.Db);
            bool format = false;
            int version = 0;
            int rc;
            // Keys not listed here are skipped.
            while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
                const QString key = Col(st.S, 0);
                if (key == QLatin1String("format"))
                    format = Col(st.S, 1) == QLatin1String(KFormat);
                else if (key == QLatin1String("version"))
                    version = sqlite3_column_int(st.S, 1);
                else if (key == QLatin1String("autoinc"))
                    out.AutoValue = sqlite3_column_int(st.S, 1);
                else if (key == QLatin1String("records"))
                    count = sqlite3_column_int64(st.S, 1);
                else if (key.startsWith(QLatin1String("tag:")))
                    out.Tags.insert(key.mid(4), Col(st.S, 1));
            }
            if (rc != SQLITE_DONE)
                return FaultOf(db.Db);
            // A missing or wrong "format" key, or a version below 1, means the file is damaged.
            if (!format || version < 1)
                return TTableFileFault::Damaged;
            // A newer version is reported on its own, so LoadFromFile neither replaces the file
            // nor recovers it from its backup.
            if (version > KVersion)
                return TTableFileFault::UnknownVersion;
            out.Version = version;
            // Only the current version must state a record count. Version 1 files are read by
            // ReadTableRowsV1 without it.
            if (version == KVersion && (count < 0 || count > 0x7fffffff))
                return TTableFileFault::Damaged;
        }
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("SELECT name, type, size, calculated FROM fields ORDER BY pos"), st))
                return FaultOf(db.Db);
            int rc;
            while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
                // Fields are read in pos order, the order Write numbers them in. An empty name or
                // an unknown type name rejects the whole file.
                TFieldDef d{Col(st.S, 0), FieldTypeFromName(Col(st.S, 1)), sqlite3_column_int(st.S, 2),
                            sqlite3_column_int(st.S, 3) != 0};
                if (d.Name.isEmpty() || d.DataType == TFieldType::ftUnknown)
                    return FaultOf(db.Db);
                out.Defs.append(d);
            }
            // A table without fields, or with more than KMaxFields, is rejected. ReadChunk's fixed
            // column array depends on this bound.
            if (rc != SQLITE_DONE || out.Defs.isEmpty() || out.Defs.size() > KMaxFields)
                return FaultOf(db.Db);
        }
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("SELECT name, fields, descfields, options FROM indexes ORDER BY pos"), st))
                return FaultOf(db.Db);
            int rc;
            // Index rows are taken as they are; their field lists are not checked against the
            // fields here.
            while ((rc = sqlite3_step(st.S)) == SQLITE_ROW)
                out.Indexes.append({Col(st.S, 0), Col(st.S, 1), Col(st.S, 2), sqlite3_column_int(st.S, 3)});
            if (rc != SQLITE_DONE)
                return FaultOf(db.Db);
        }
        // The store is laid out from the field definitions and given the spare before any record
        // is allocated in it.
        out.Store = std::make_unique<TRecordStore>();
        TRecordStore& store = *out.Store;
        store.Reset(out.Defs);
        store.TakeSpare(spare);
        // Version 1 keeps its rows in another layout. No texts, chunks or saved order are read,
        // and AutoTop stays -1.
        if (out.Version == 1) {
            if (!ReadTableRowsV1(db.Db, out.Defs, store, out.Records, firstSeq))
                return FaultOf(db.Db);
            return TTableFileFault::None;
        }
        {
            TStmt st;
            // The texts row must exist, even when it holds no entries.
            if (!Prepare(db.Db, QStringLiteral("SELECT sum, data FROM texts WHERE id = 1"), st)
                || sqlite3_step(st.S) != SQLITE_ROW || !ReadTexts(st.S, store))
                return FaultOf(db.Db);
        }
        std::vector<int> stored;
        int autoField = -1;
        // stored lists the non-calculated fields in ascending order, the order their columns
        // appear in each chunk. The first AutoInc field is the numbering field, or -2 when it is
        // calculated, so no largest value is gathered for it.
        for (int i = 0; i < out.Defs.size(); ++i) {
            if (!out.Defs[i].Calculated)
                stored.push_back(i);
            if (autoField < 0 && out.Defs[i].DataType == TFieldType::ftAutoInc)
                autoField = out.Defs[i].Calculated ? -2 : i;
        }
        // With a stored numbering field, a table without records reports 0 rather than "not
        // known".
        if (autoField >= 0)
            out.AutoTop = 0;
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("SELECT name, data FROM orders"), st))
                return FaultOf(db.Db);
            // Only the first orders row is looked at. An order whose size is not 4 bytes per
            // record is ignored as if none had been saved, and the file still loads.
            if (sqlite3_step(st.S) == SQLITE_ROW) {
                const int bytes = sqlite3_column_bytes(st.S, 1);
                const auto* d = static_cast<const char*>(sqlite3_column_blob(st.S, 1));
                if (d && bytes == count * 4) {
                    out.OrderName = Col(st.S, 0);
                    out.Order.resize(size_t(count));
                    std::memcpy(out.Order.data(), d, size_t(bytes));
                }
            }
        }
        // A saved order on stored numbers or days is checked on their values,
        // gathered while the records are decoded.
        TOrderKeys keys;
        // The saved order can be checked only if its index still exists and every key part is a
        // stored field with a numeric slot. Text and byte slots hold pool numbers, whose order is
        // not the text order.
        if (!out.OrderName.isEmpty())
            for (const TIndexDef& def : out.Indexes)
                if (def.Name.compare(out.OrderName, Qt::CaseInsensitive) == 0) {
                    keys.Parts = IndexKeyParts(out.Defs, def);
                    keys.On = std::all_of(keys.Parts.begin(), keys.Parts.end(), [&](const TIndexKeyPart& p) {
                        const TSlotKind k = store.Kind(p.Field);
                        return !out.Defs[p.Field].Calculated && k != TSlotKind::Text && k != TSlotKind::Bytes;
                    });
                    if (keys.On) {
                        // One key array and one presence array per key part, indexed by record
                        // position and filled by ReadChunk.
                        keys.Keys.assign(keys.Parts.size(), std::vector<TSlot>(size_t(count)));
                        keys.Has.assign(keys.Parts.size(), std::vector<quint8>(size_t(count)));
                    }
                    break;
                }
        out.Records.reserve(size_t(count));
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("SELECT count, sum, data FROM chunks ORDER BY id"), st))
                return FaultOf(db.Db);
            int rc;
            // Chunks are decoded in id order, and each one appends its records.
            while ((rc = sqlite3_step(st.S)) == SQLITE_ROW)
                if (!ReadChunk(st.S, store, stored, out.Records, firstSeq, count, autoField, out.AutoTop, keys))
                    return FaultOf(db.Db);
            // The chunks must hold exactly the count given in meta.
            if (rc != SQLITE_DONE || qint64(out.Records.size()) != count)
                return FaultOf(db.Db);
        }
        // A saved order that fails the check is dropped, and the index is sorted again when first
        // used. When the check could not run (keys.On false), the order is kept with OrderChecked
        // false.
        if (keys.On && !out.Order.empty()) {
            out.OrderChecked = CheckOrder(keys, store, out.Order);
            if (!out.OrderChecked) {
                out.OrderName.clear(); // sorted again on first use
                out.Order.clear();
            }
        }
        return TTableFileFault::None;
    }

    // Builds a complete new file at path inside one transaction. Any failure throws EDataSetError.
    // SaveToFile calls this on a temporary name and removes that file on failure.
    static void Write(const QString& path, const TMyClientDataSet& t)
    {
        // Any file already at path is removed so the database starts empty.
        QFile::remove(path);
        TDb db;
        const QByteArray p = QFile::encodeName(path);
        // Throws, so no statement after a call to fail runs. The step name passed in is not used;
        // the message comes from WriteFaultText.
        auto fail = [&](const char*) {
            const QString err = WriteFaultText(db.Db);
            throw EDataSetError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, err));
        };
        if (sqlite3_open_v2(p.constData(), &db.Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            fail("ouverture");
        // A new file beside the old one: no journal needed, only a flush at commit.
        if (!Exec(db.Db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL; PRAGMA page_size=8192; BEGIN;"))
            fail("préparation");
        if (!Exec(db.Db, "CREATE TABLE meta(key TEXT PRIMARY KEY, value);"
                         "CREATE TABLE fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL,"
                         " size INTEGER NOT NULL, calculated INTEGER NOT NULL);"
                         "CREATE TABLE indexes(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,"
                         " descfields TEXT NOT NULL, options INTEGER NOT NULL);"
                         "CREATE TABLE texts(id INTEGER PRIMARY KEY, sum INTEGER NOT NULL, data BLOB NOT NULL);"
                         "CREATE TABLE chunks(id INTEGER PRIMARY KEY, count INTEGER NOT NULL, sum INTEGER NOT NULL,"
                         " data BLOB NOT NULL);"
                         "CREATE TABLE orders(name TEXT PRIMARY KEY, data BLOB NOT NULL);"))
            fail("structure");
        // A test may make the disk full from here on: the engine then meets
        // its page limit and fails as it does on a full disk.
        if (const int err = FileStepFault(TFileStep::Write, path)) {
            if (!IsDiskFullError(err))
                throw EDataSetError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, SystemErrorText(err)));
            Exec(db.Db, "PRAGMA max_page_count=1;");
        }
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("INSERT INTO meta VALUES (?, ?)"), st))
                fail("meta");
            // Integers are stored as SQLite integers and anything else as UTF-8 text. The key is
            // bound without a copy, which holds because the step runs before the lambda returns.
            auto put = [&](const char* key, const QVariant& v) {
                sqlite3_bind_text(st.S, 1, key, -1, SQLITE_STATIC);
                if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(st.S, 2, v.toLongLong());
                else {
                    const QByteArray u = v.toString().toUtf8();
                    sqlite3_bind_text(st.S, 2, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                }
                if (sqlite3_step(st.S) != SQLITE_DONE)
                    fail("meta");
                sqlite3_reset(st.S);
            };
            put("format", QString::fromLatin1(KFormat));
            put("version", KVersion);
            put("autoinc", t.FAutoValue);
            put("records", qint64(t.FRecords.size()));
            // Tags get the "tag:" prefix that Read strips off again.
            for (auto it = t.FileTags.begin(); it != t.FileTags.end(); ++it) {
                const QByteArray key = (QStringLiteral("tag:") + it.key()).toUtf8();
                put(key.constData(), it.value());
            }
        }
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("INSERT INTO fields VALUES (?, ?, ?, ?, ?)"), st))
                fail("champs");
            for (int i = 0; i < t.FFieldDefs.size(); ++i) {
                const TFieldDef& d = t.FFieldDefs[i];
                const QByteArray name = d.Name.toUtf8(), type = FieldTypeName(d.DataType).toUtf8();
                // pos is the field's position, which Read restores with ORDER BY pos.
                sqlite3_bind_int(st.S, 1, i);
                sqlite3_bind_text(st.S, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st.S, 3, type.constData(), int(type.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(st.S, 4, d.Size);
                sqlite3_bind_int(st.S, 5, d.Calculated ? 1 : 0);
                if (sqlite3_step(st.S) != SQLITE_DONE)
                    fail("champs");
                sqlite3_reset(st.S);
            }
        }
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("INSERT INTO indexes VALUES (?, ?, ?, ?, ?)"), st))
                fail("index");
            for (int i = 0; i < t.FIndexDefs.size(); ++i) {
                const TIndexDef& d = t.FIndexDefs[i];
                const QByteArray a = d.Name.toUtf8(), b = d.Fields.toUtf8(), c = d.DescFields.toUtf8();
                sqlite3_bind_int(st.S, 1, i);
                sqlite3_bind_text(st.S, 2, a.constData(), int(a.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st.S, 3, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st.S, 4, c.constData(), int(c.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(st.S, 5, d.Options);
                if (sqlite3_step(st.S) != SQLITE_DONE)
                    fail("index");
                sqlite3_reset(st.S);
            }
        }
        const TRecordStore& store = *t.FStore;
        std::vector<int> stored;
        for (int i = 0; i < t.FFieldDefs.size(); ++i)
            if (!t.FFieldDefs[i].Calculated)
                stored.push_back(i);
        // Only the pool entries records use, numbered in order of first use.
        std::vector<qint32> remap(size_t(store.PoolSize()), -1);
        std::vector<quint32> used;
        for (const TDataRecord* r : t.FRecords)
            for (int f : stored) {
                const TSlotKind k = store.Kind(f);
                if ((k == TSlotKind::Text || k == TSlotKind::Bytes) && TRecordStore::Has(r, f)) {
                    const auto id = size_t(TRecordStore::Int(r, f));
                    if (remap[id] < 0) {
                        remap[id] = qint32(used.size());
                        used.push_back(quint32(id));
                    }
                }
            }
        {
            // Layout that ReadTexts expects: a 4-byte count, then for each entry a tag byte (0
            // text as UTF-8, 1 bytes), a 4-byte length and the bytes.
            QByteArray b;
            Put<quint32>(b, quint32(used.size()));
            for (quint32 id : used) {
                const bool text = store.PoolIsText(id);
                const QByteArray bytes = text ? store.PoolText(id).toUtf8() : store.PoolBytes(id);
                Put<quint8>(b, text ? 0 : 1);
                Put<quint32>(b, quint32(bytes.size()));
                b.append(bytes);
            }
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("INSERT INTO texts VALUES (1, ?, ?)"), st))
                fail("textes");
            sqlite3_bind_int64(st.S, 1, Checksum(b.constData(), b.size()));
            // Bound without a copy. b stays alive until the step below.
            sqlite3_bind_blob(st.S, 2, b.constData(), int(b.size()), SQLITE_STATIC);
            if (sqlite3_step(st.S) != SQLITE_DONE)
                fail("textes");
        }
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("INSERT INTO chunks VALUES (?, ?, ?, ?)"), st))
                fail("enregistrements");
            QByteArray b;
            const size_t n = t.FRecords.size();
            // Chunk ids start at 1, and each chunk holds KChunkRecords records except possibly the
            // last. With 10 records and a chunk size of 4, the chunks hold 4, 4 and 2.
            for (size_t from = 0, id = 1; from < n; from += KChunkRecords, ++id) {
                const size_t count = std::min(n - from, size_t(KChunkRecords));
                b.clear();
                for (int f : stored) {
                    const TSlotKind k = store.Kind(f);
                    // The presence bitmap: bit i%8 of byte i/8 is set when record i has a value,
                    // so 10 records take 2 bytes.
                    QByteArray bits((count + 7) / 8, '\0');
                    for (size_t i = 0; i < count; ++i)
                        if (TRecordStore::Has(t.FRecords[from + i], f))
                            bits[qsizetype(i / 8)] = char(bits[qsizetype(i / 8)] | (1 << (i % 8)));
                    b.append(bits);
                    // Every record gets a value of fixed width, with 0 when it has none, so
                    // ReadChunk can compute the blob size from the count alone.
                    for (size_t i = 0; i < count; ++i) {
                        const TDataRecord* r = t.FRecords[from + i];
                        const bool has = TRecordStore::Has(r, f);
                        const TSlot s = TRecordStore::Slots(r)[f];
                        switch (k) {
                        case TSlotKind::Bool: Put<quint8>(b, has && s.I ? 1 : 0); break;
                        case TSlotKind::Float: Put<double>(b, has ? s.D : 0.0); break;
                        case TSlotKind::DateTimeMs: Put<qint64>(b, has ? s.I : 0); break;
                        case TSlotKind::Text:
                        // Pool numbers are written in their renumbered form, matching the order of
                        // the texts blob.
                        case TSlotKind::Bytes: Put<qint32>(b, has ? remap[size_t(s.I)] : 0); break;
                        default: Put<qint32>(b, has ? qint32(s.I) : 0); break;
                        }
                    }
                }
                sqlite3_bind_int64(st.S, 1, qint64(id));
                sqlite3_bind_int64(st.S, 2, qint64(count));
                sqlite3_bind_int64(st.S, 3, Checksum(b.constData(), b.size()));
                sqlite3_bind_blob(st.S, 4, b.constData(), int(b.size()), SQLITE_STATIC);
                if (sqlite3_step(st.S) != SQLITE_DONE)
                    fail("enregistrements");
                sqlite3_reset(st.S);
            }
        }
        // The current index's order, so a load need not sort again.
        const TDataSetIndex* ix = t.FAdHocIndex ? nullptr : t.FindIndex(t.FIndexName);
        if (ix && ix->Built && ix->Order.size() == t.FRecords.size()) {
            // Mark temporarily holds each record's file position, so the order can be written as
            // positions. Read resets Mark to 0.
            for (size_t i = 0; i < t.FRecords.size(); ++i)
                t.FRecords[i]->Mark = quint32(i);
            QByteArray b;
            b.reserve(qsizetype(ix->Order.size() * 4));
            for (const TDataRecord* r : ix->Order)
                Put<quint32>(b, r->Mark);
            TStmt st;
            const QByteArray name = ix->Def.Name.toUtf8();
            if (!Prepare(db.Db, QStringLiteral("INSERT INTO orders VALUES (?, ?)"), st))
                fail("ordre");
            sqlite3_bind_text(st.S, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_blob(st.S, 2, b.constData(), int(b.size()), SQLITE_STATIC);
            if (sqlite3_step(st.S) != SQLITE_DONE)
                fail("ordre");
        }
        // Nothing is durable until this commit. A failure here throws like any other step.
        if (!Exec(db.Db, "COMMIT;"))
            fail("validation");
    }

private:
    // Keys of a saved order, by record position.
    struct TOrderKeys {
        bool On = false;
        std::vector<TIndexKeyPart> Parts;
        std::vector<std::vector<TSlot>> Keys;
        std::vector<std::vector<quint8>> Has;
    };

    // True when `order` is a permutation sorted as the index orders records
    // (key parts, then creation order, which is the position in the file).
    static bool CheckOrder(const TOrderKeys& k, const TRecordStore& store, const std::vector<quint32>& order)
    {
        // seen rejects a position listed twice.
        const size_t n = order.size();
        std::vector<quint8> seen(n);
        struct TPart {
            const TSlot* Keys;
            const quint8* Has;
            bool Float, Desc;
        };
        std::vector<TPart> parts;
        for (size_t p = 0; p < k.Parts.size(); ++p)
            parts.push_back({k.Keys[p].data(), k.Has[p].data(), store.Kind(k.Parts[p].Field) == TSlotKind::Float,
                             k.Parts[p].Desc});
        // Strict ordering for one key part after another: a missing value sorts before a present
        // one, floats compare as doubles, and other numbers compare as 64-bit integers. Desc
        // reverses a part. Full ties fall back to file position.
        auto less = [&parts](quint32 a, quint32 b) {
            for (const TPart& p : parts) {
                const bool ha = p.Has[a], hb = p.Has[b];
                int c;
                if (!ha || !hb) {
                    c = ha == hb ? 0 : (ha ? 1 : -1);
                } else if (p.Float) {
                    const double x = p.Keys[a].D, y = p.Keys[b].D;
                    c = x < y ? -1 : (y < x ? 1 : 0);
                } else {
                    const qint64 x = p.Keys[a].I, y = p.Keys[b].I;
                    c = x < y ? -1 : (y < x ? 1 : 0);
                }
                if (c != 0)
                    return p.Desc ? c > 0 : c < 0;
            }
            return a < b;
        };
        // Checking adjacent pairs is enough because less is a strict total order. With n
        // positions, each below n and none repeated, order is a permutation.
        for (size_t i = 0; i < n; ++i) {
            const quint32 r = order[i];
            if (r >= n || seen[r])
                return false;
            seen[r] = 1;
            if (i > 0 && !less(order[i - 1], r))
                return false;
        }
        return true;
    }

    // Checks the texts blob and registers its entries in the pool in file order, so an entry's
    // index is the pool number the chunks use. Returns false on any mismatch.
    static bool ReadTexts(sqlite3_stmt* s, TRecordStore& store)
    {
        const qint64 sum = sqlite3_column_int64(s, 0);
        const auto* d = static_cast<const char*>(sqlite3_column_blob(s, 1));
        const qsizetype n = sqlite3_column_bytes(s, 1);
        // The checksum covers the whole blob, including the count.
        if (!d || n < 4 || Checksum(d, n) != sum)
            return false;
        const quint32 count = Take<quint32>(d);
        // Each entry takes at least 5 bytes, so a count above the byte size cannot be right. The
        // check keeps ReservePool from being asked for a huge size.
        if (count > quint32(n))
            return false;
        store.ReservePool(int(count));
        // The store keeps its own copy of the blob. Text entries are recorded only as an offset
        // and a length into it, while byte entries are copied out at once.
        store.SetUndecodedTexts(QByteArray(d, n));
        qsizetype at = 4;
        for (quint32 i = 0; i < count; ++i) {
            if (n - at < 5)
                return false;
            const quint8 tag = quint8(d[at]);
            const quint32 len = Take<quint32>(d + at + 1);
            at += 5;
            // A tag other than 0 or 1, or a length past the end of the blob, rejects it.
            if (tag > 1 || len > quint64(n - at))
                return false;
            if (tag == 0)
                store.AppendPoolUndecoded(quint32(at), len);
            else
                store.AppendPoolBytes(QByteArray(d + at, qsizetype(len)));
            at += len;
        }
        // Trailing bytes after the last entry also reject the blob.
        return at == n;
    }

    // Decodes one chunk. `autoField`: the numbering field (-1 none), whose
    // largest value goes to `autoTop`.
    static bool ReadChunk(sqlite3_stmt* s, TRecordStore& store, const std::vector<int>& stored,
                          std::vector<TDataRecord*>& records, quint64 firstSeq, qint64 total, int autoField,
                          qint64& autoTop, TOrderKeys& keys)
    {
        const qint64 count = sqlite3_column_int64(s, 0);
        const qint64 sum = sqlite3_column_int64(s, 1);
        const auto* d = static_cast<const char*>(sqlite3_column_blob(s, 2));
        const qsizetype n = sqlite3_column_bytes(s, 2);
        // A chunk must be non-empty, no larger than KChunkRecords, and must not take the total
        // past the meta count.
        if (count <= 0 || count > KChunkRecords || qint64(records.size()) + count > total)
            return false;
        // The exact size the chunk must have. Example: 10 records with one integer field and one
        // float field give (2 + 40) + (2 + 80) = 124 bytes.
        qsizetype expected = 0;
        for (int f : stored)
            expected += (count + 7) / 8 + count * SlotWidth(store.Kind(f));
        if (n != expected || (n > 0 && !d) || Checksum(d, n) != sum)
            return false;

        // The columns, checked column by column (contiguous, cheap): text
        // numbers name an entry of the right kind.
        enum : quint8 { dBool, dInt32, dUInt32, dRaw64, dZero };
        struct TCol {
            const quint8* Bits;
            const char* Vals;
            int Field;
            quint8 Dec;
        };
        // KMaxFields is enough because Read rejects tables with more fields.
        TCol cols[KMaxFields];
        int ncols = 0;
        const quint32 pool = quint32(store.PoolSize());
        const char* at = d;
        size_t next = 0;
        // Walks every field. stored is ascending, so the cursor next finds the stored fields in
        // step, and the others get a column that only zeroes their slot.
        for (int f = 0; f < store.FieldCount(); ++f) {
            if (next >= stored.size() || stored[next] != f) {
                cols[ncols++] = {nullptr, nullptr, f, dZero}; // calculated: computed on demand
                continue;
            }
            ++next;
            const TSlotKind k = store.Kind(f);
            const auto* bits = reinterpret_cast<const quint8*>(at);
            const char* vals = at + (count + 7) / 8;
            auto has = [bits](qint64 i) { return (bits[i >> 3] >> (i & 7)) & 1u; };
            quint8 dec = dInt32;
            switch (k) {
            case TSlotKind::Bool: dec = dBool; break;
            case TSlotKind::Float:
            case TSlotKind::DateTimeMs: dec = dRaw64; break;
            case TSlotKind::Text:
            case TSlotKind::Bytes: {
                dec = dUInt32;
                const bool text = k == TSlotKind::Text;
                const bool mixed = store.HasBytes();
                // When the pool holds byte entries, or the field holds bytes, each present number
                // must be in range and of the matching kind. When every entry is text, only the
                // range matters, and the check is a branch-free OR over the column.
                if (mixed || !text) {
                    for (qint64 i = 0; i < count; ++i)
                        if (has(i)) {
                            const quint32 id = Take<quint32>(vals + i * 4);
                            if (id >= pool || store.PoolIsText(id) != text)
                                return false;
                        }
                } else {
                    quint64 bad = 0; // a value present beyond the pool
                    for (qint64 i = 0; i < count; ++i)
                        bad |= has(i) & quint64(Take<quint32>(vals + i * 4) >= pool);
                    if (bad)
                        return false;
                }
                break;
            }
            default: break;
            }
            // autoField is never -2 here, so a calculated numbering field gathers nothing.
            if (f == autoField)
                for (qint64 i = 0; i < count; ++i)
                    if (has(i))
                        autoTop = std::max(autoTop, qint64(Take<qint32>(vals + i * 4)));
            cols[ncols++] = {bits, vals, f, dec};
            // Moves past this field's bitmap and values to the next column.
            at += (count + 7) / 8 + count * SlotWidth(k);
        }

        // Then the records, by runs small enough to stay in the first-level
        // cache while every column is written into them.
        const size_t first = records.size();
        records.resize(first + size_t(count));
        TDataRecord** const recs = records.data() + first;
        // AllocRun may give fewer records than asked, so it is called until every record of the
        // chunk has one.
        for (size_t i = 0; i < size_t(count);)
            i += store.AllocRun(size_t(count) - i, recs + i, false);
        const TMyClientDataSet* owner = store.Owner();
        // present holds one field bit mask per record of the run, with bit f set when field f has
        // a value. Each run handles at most KRun records.
        constexpr qint64 KRun = 64;
        for (qint64 from = 0; from < count; from += KRun) {
            const qint64 to = std::min(count, from + KRun);
            quint64 present[KRun] = {};
            for (qint64 i = from; i < to; ++i) {
                TDataRecord* r = recs[i];
                // Seq continues from firstSeq by position in the whole file. With firstSeq 100, a
                // chunk starting at record 500 gives its fourth record Seq 603.
                r->Seq = firstSeq + first + quint64(i);
                r->Owner = owner;
                r->Flags = 0;
                r->Mark = 0;
            }
            for (int c = 0; c < ncols; ++c) {
                const TCol& col = cols[c];
                const int f = col.Field;
                const quint8* bits = col.Bits;
                const char* vals = col.Vals;
                switch (col.Dec) {
                // The template arguments give the value width in bytes and, for 4-byte values,
                // tell dInt32 columns from dUInt32 columns.
                case dBool: FillColumn<1, false>(recs, from, to, f, bits, vals, present); break;
                case dInt32: FillColumn<4, true>(recs, from, to, f, bits, vals, present); break;
                case dUInt32: FillColumn<4, false>(recs, from, to, f, bits, vals, present); break;
                case dRaw64: FillColumn<8, false>(recs, from, to, f, bits, vals, present); break;
                default:
                    for (qint64 i = from; i < to; ++i)
                        TRecordStore::Slots(recs[i])[f].I = 0;
                    break;
                }
            }
            for (qint64 i = from; i < to; ++i)
                recs[i]->Present = present[i - from];
            // Key values are copied by file position, the same positions the saved order uses.
            if (keys.On)
                for (size_t p = 0; p < keys.Parts.size(); ++p) {
                    const int f = keys.Parts[p].Field;
                    TSlot* key = keys.Keys[p].data() + first;
                    quint8* has = keys.Has[p].data() + first;
                    for (qint64 i = from; i < to; ++i) {
                        key[i] = TRecordStore::Slots(recs[i])[f];
                        has[i] = quint8((present[i - from] >> f) & 1u);
                    }
                }
        }
        return true;
    }
};

// Replaces the table's fields, indexes and records with the file's. A damaged or missing file is
// recovered from its backup when Backup is set and the backup reads. Any other failure throws
// ETableFileError.
void TMyClientDataSet::LoadFromFile(bool controlEnabled, const QString& fileName)
{
    FireEvent(BeforeLoadFromFile);
    const QString name = fileName.isEmpty() ? FileName : fileName;
    if (!controlEnabled)
        DisableControls(); // left suspended: the caller resumes
    // The table is closed before the name is checked, so even a failed load leaves it closed.
    if (Active())
        Close();
    FLastLoad = TTableLoadReport();
    TDataSetFile::TContent content;
    if (name.isEmpty())
        throw ETableFileError(TTableFileFault::Missing, name, FaultMessage(TTableFileFault::Missing, name));
    // Records are numbered from FNextSeq, and the count is added to FNextSeq once they are taken
    // over.
    const TTableFileFault fault = TDataSetFile::Read(name, content, FNextSeq, *FStore);
    if (fault != TTableFileFault::None) {
        // A lock, an access error or a newer format is not damage: nothing is touched.
        if (fault != TTableFileFault::Damaged && fault != TTableFileFault::Missing)
            throw ETableFileError(fault, name, FaultMessage(fault, name));
        // A table kept without backup (Backup false) is never recovered from one.
        const QString bak = BackupName(name);
        if (!Backup || !QFileInfo::exists(bak))
            throw ETableFileError(fault, name, FaultMessage(fault, name));
        content = TDataSetFile::TContent();
        // The backup is read into a fresh content. If it fails too, the error reported is the one
        // from the original file.
        const TTableFileFault bakFault = TDataSetFile::Read(bak, content, FNextSeq, *FStore);
        if (bakFault != TTableFileFault::None)
            throw ETableFileError(fault, name, FaultMessage(fault, name));
        // The backup reads: the damaged file goes aside (never deleted), the backup takes its place.
        if (fault == TTableFileFault::Damaged) {
            const QString aside = DamagedName(name);
            if (!QFile::rename(name, aside))
                throw ETableFileError(TTableFileFault::Denied, name, FaultMessage(TTableFileFault::Denied, name));
            FLastLoad.DamagedKeptAs = aside;
        }
        // The backup is renamed rather than copied, so no .bak file remains until the next save
        // makes one.
        if (!QFile::rename(bak, name))
            throw ETableFileError(TTableFileFault::Denied, bak, FaultMessage(TTableFileFault::Denied, bak));
        FLastLoad.FromBackup = true;
    }
    FLastLoad.Version = content.Version;
    FileTags = content.Tags;
    FireEvent(BeforeOpen);
    FFieldDefs = content.Defs;
    FIndexDefs = content.Indexes;
    // An index name the loaded definitions no longer hold is cleared.
    if (!FIndexName.isEmpty() && !std::any_of(FIndexDefs.begin(), FIndexDefs.end(), [&](const TIndexDef& d) {
            return d.Name.compare(FIndexName, Qt::CaseInsensitive) == 0;
        }))
        FIndexName.clear();
    BuildFields();
    // The old records are cleared while the old store still exists, and only then is the store
    // replaced.
    ClearRecords();
    FStore = std::move(content.Store);
    FRecords = std::move(content.Records);
    FNextSeq += FRecords.size();
    ResetIndexes(); // on the new store
    // The saved order is adopted only when it belongs to the current, named index.
    if (!content.OrderName.isEmpty() && !FAdHocIndex && content.OrderName.compare(FIndexName, Qt::CaseInsensitive) == 0)
        if (TDataSetIndex* ix = FindIndex(FIndexName))
            ix->Adopt(FRecords, content.Order, content.OrderChecked);
    FState = TDataSetState::dsBrowse;
    MarkCalcPending();
    FDataChanged = false;
    FChangeCount = 0;
    FInsertedSinceApply.clear();
    // Both numbering values are set only while DoAfterOpen runs, then put back to their neutral
    // values.
    FAutoFloor = content.AutoValue;
    FAutoRecordsTop = content.AutoTop;
    DoAfterOpen();
    FAutoFloor = 0;
    FAutoRecordsTop = -1;
    FireEvent(AfterLoadFromFile);
}

// Writes the table only when it is open, has changes and has a file name. In every case the events
// fire and the change log is merged first when AutoMergeChange is set.
void TMyClientDataSet::SaveToFile(const QString& fileName, bool keepRecord)
{
    FireEvent(BeforeSaveToFile);
    // Bookmark 0 means no position is to be restored.
    const TBookmark mark = keepRecord ? GetBookmark() : 0;
    if (AutoMergeChange)
        MergeChangeLog();
    const QString name = fileName.isEmpty() ? FileName : fileName;
    if (Active() && FDataChanged && !name.isEmpty()) {
        CheckBrowseMode();
        // The new file is written completely under a ".new" name before the real file is touched.
        const QString tmp = name + QStringLiteral(".new");
        try {
            TDataSetFile::Write(tmp, *this);
        } catch (...) {
            // A partial file must not hold the room a full disk lacks
            // until the next save.
            QFile::remove(tmp);
            throw;
        }
        // With Backup set, any old backup is removed and the current file becomes the backup.
        // Without Backup, the rename below replaces the file directly.
        if (QFileInfo::exists(name)) {
            if (Backup) {
                const QString bak = BackupName(name);
                QFile::remove(bak);
                if (!QFile::rename(name, bak))
                    throw EDataSetError(QStringLiteral("Impossible de renommer le fichier %1 en %2").arg(name, bak));
            }
        }
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(name).constData()) != 0)
            throw EDataSetError(QStringLiteral("Impossible de renommer le fichier %1 en %2").arg(tmp, name));
        // Cleared only after the new file is in place, so a failed save leaves the changes
        // flagged.
        FDataChanged = false;
    }
    // Returns to the kept record only if it still exists and the position moved.
    if (mark && BookmarkValid(mark) && GetBookmark() != mark)
        GotoBookmark(mark);
    FireEvent(AfterSaveToFile);
}

// Only the last suffix is replaced by ".bak": "data/clients.tbl" gives "data/clients.bak" and
// "a.b.tbl" gives "a.b.bak". A bare name gets no "./" prefix unless it had one.
QString TMyClientDataSet::BackupName(const QString& name)
{
    const QFileInfo fi(name);
    const QString dir = fi.path() == QLatin1String(".") && !name.startsWith(QLatin1String("./")) ? QString() : fi.path() + QLatin1Char('/');
    return dir + fi.completeBaseName() + QStringLiteral(".bak");
}

// Returns the first free name among ".damaged", ".damaged2", ".damaged3" and so on. The symlink
// test also counts a link whose target is gone, which exists() reports as absent.
QString TMyClientDataSet::DamagedName(const QString& file)
{
    QString aside = file + QStringLiteral(".damaged");
    for (int i = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++i)
        aside = file + QStringLiteral(".damaged%1").arg(i);
    return aside;
}
