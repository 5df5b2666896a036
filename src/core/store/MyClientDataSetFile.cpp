// Table files: one SQLite database per table (field definitions, index
// definitions, the numbering counter and the records), and the load/save
// rules around them (backup generation, recovery from the backup).
#include "MyClientDataSet.h"

#include "MyClientDataSetFilter.h"
#include "shell/TPrompt.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cstdio>

namespace {
// Read refuses a file whose meta table lacks this format value or holds a version outside
// 1..KVersion; Write stores both.
const char* const KFormat = "VeskTable";
const int KVersion = 1;

// Closes the connection when the scope ends, so every early return or throw in Read and Write
// releases it.
struct TDb {
    sqlite3* Db = nullptr;
    ~TDb()
    {
        if (Db)
            sqlite3_close_v2(Db);
    }
};

// Finalizes the statement when its scope ends. Each TStmt is declared after the TDb it uses, so it
// is destroyed first.
struct TStmt {
    sqlite3_stmt* S = nullptr;
    ~TStmt()
    {
        if (S)
            sqlite3_finalize(S);
    }
};

// sqlite3_exec runs each statement in sql in turn and stops at the first error.
bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Prepare(sqlite3* db, const QString& sql, TStmt& st)
{
    const QByteArray u = sql.toUtf8();
    return sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st.S, nullptr) == SQLITE_OK;
}

QString Col(sqlite3_stmt* s, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    // A NULL column gives a null QString. The byte count is taken after sqlite3_column_text, so it
    // measures the UTF-8 text.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, i)) : QString();
}

// Columns are named c plus the field's position, and calculated fields get no column. Example:
// fields A, B (calculated) and C give "c0,c2" and stored = [0, 2]; Read and Write both rely on
// this mapping.
QString ColumnList(const QList<TFieldDef>& defs, QList<int>* stored)
{
    QStringList cols;
    for (int i = 0; i < defs.size(); ++i)
        if (!defs[i].Calculated) {
            cols << QStringLiteral("c%1").arg(i);
            if (stored)
                stored->append(i);
        }
    return cols.join(QLatin1Char(','));
}

QVariant ReadValue(sqlite3_stmt* s, int col, TFieldType type)
{
    // A NULL column yields an invalid QVariant, whatever the field type.
    if (sqlite3_column_type(s, col) == SQLITE_NULL)
        return {};
    if (IsIntegerType(type))
        return int(sqlite3_column_int64(s, col));
    switch (type) {
    case TFieldType::ftFloat:
        return sqlite3_column_double(s, col);
    case TFieldType::ftDate:
        // Dates are stored as Julian day numbers, times as milliseconds since midnight and
        // date-times as ISO text with milliseconds, matching BindValue.
        return QDate::fromJulianDay(sqlite3_column_int64(s, col));
    case TFieldType::ftTime:
        return QTime::fromMSecsSinceStartOfDay(int(sqlite3_column_int64(s, col)));
    case TFieldType::ftDateTime:
        return QDateTime::fromString(Col(s, col), Qt::ISODateWithMs);
    case TFieldType::ftBoolean:
        return sqlite3_column_int64(s, col) != 0;
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic: {
        const void* p = sqlite3_column_blob(s, col);
        // Copies the bytes, because the pointer is valid only until the next step.
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, col));
    }
    default:
        return Col(s, col);
    }
}

// Mirror of ReadValue: each type is bound in the storage form that ReadValue reads back, and a
// null QVariant becomes SQL NULL.
int BindValue(sqlite3_stmt* s, int col, const QVariant& v, TFieldType type)
{
    if (v.isNull())
        return sqlite3_bind_null(s, col);
    if (IsIntegerType(type))
        return sqlite3_bind_int64(s, col, v.toLongLong());
    switch (type) {
    case TFieldType::ftFloat:
        return sqlite3_bind_double(s, col, v.toDouble());
    case TFieldType::ftDate:
        return sqlite3_bind_int64(s, col, v.toDate().toJulianDay());
    case TFieldType::ftTime:
        return sqlite3_bind_int64(s, col, v.toTime().msecsSinceStartOfDay());
    case TFieldType::ftDateTime: {
        const QByteArray u = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since u is destroyed when the function
        // returns.
        return sqlite3_bind_text(s, col, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    case TFieldType::ftBoolean:
        return sqlite3_bind_int(s, col, v.toBool() ? 1 : 0);
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(s, col, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        return sqlite3_bind_text(s, col, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
}

QString BackupName(const QString& name)
{
    const QFileInfo fi(name);
    // Keeps a folder part only when the name has one: "data/compte.cds" gives "data/compte.bak",
    // "compte.cds" gives "compte.bak", and "./compte.cds" keeps its "./".
    const QString dir = fi.path() == QLatin1String(".") && !name.startsWith(QLatin1String("./")) ? QString() : fi.path() + QLatin1Char('/');
    // completeBaseName drops only the last suffix, so "a.b.cds" gives "a.b.bak".
    return dir + fi.completeBaseName() + QStringLiteral(".bak");
}
} // namespace

// Reads and writes the table files; a friend of the table.
class TDataSetFile {
public:
    // A table as read from a file, before it reaches the dataset.
    struct TContent {
        QList<TFieldDef> Defs;
        QList<TIndexDef> Indexes;
        int AutoValue = 0;
        // One row per record and one slot per field definition, in field order; calculated fields
        // stay empty.
        std::vector<std::vector<QVariant>> Records;
    };

    // False when the file is missing, is not a table file or is damaged.
    static bool Read(const QString& path, TContent& out)
    {
        // A missing path or a folder fails here, before SQLite is asked to open it.
        if (!QFileInfo(path).isFile())
            return false;
        TDb db;
        const QByteArray p = QFile::encodeName(path);
        if (sqlite3_open_v2(p.constData(), &db.Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return false;
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("SELECT key, value FROM meta"), st))
                return false;
            bool format = false;
            int version = 0;
            // Unknown keys are skipped. autoinc is taken as found and stays 0 when absent.
            while (sqlite3_step(st.S) == SQLITE_ROW) {
                const QString key = Col(st.S, 0);
                if (key == QLatin1String("format"))
                    format = Col(st.S, 1) == QLatin1String(KFormat);
                else if (key == QLatin1String("version"))
                    version = sqlite3_column_int(st.S, 1);
                else if (key == QLatin1String("autoinc"))
                    out.AutoValue = sqlite3_column_int(st.S, 1);
            }
            // A file from another format or a newer version fails here, before any field is read.
            if (!format || version < 1 || version > KVersion)
                return false;
        }
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("SELECT name, type, size, calculated FROM fields ORDER BY pos"), st))
                return false;
            int rc;
            while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
                TFieldDef d{Col(st.S, 0), FieldTypeFromName(Col(st.S, 1)), sqlite3_column_int(st.S, 2),
                            sqlite3_column_int(st.S, 3) != 0};
                // A nameless field or an unknown type name makes the whole file unreadable.
                if (d.Name.isEmpty() || d.DataType == TFieldType::ftUnknown)
                    return false;
                out.Defs.append(d);
            }
            // rc separates a step error from the end of the rows; a table without fields is
            // refused.
            if (rc != SQLITE_DONE || out.Defs.isEmpty())
                return false;
        }
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("SELECT name, fields, descfields, options FROM indexes ORDER BY pos"), st))
                return false;
            int rc;
            while ((rc = sqlite3_step(st.S)) == SQLITE_ROW)
                out.Indexes.append({Col(st.S, 0), Col(st.S, 1), Col(st.S, 2), sqlite3_column_int(st.S, 3)});
            if (rc != SQLITE_DONE)
                return false;
        }
        QList<int> stored;
        const QString cols = ColumnList(out.Defs, &stored);
        TStmt st;
        // When every field is calculated there are no columns, so only id is selected to keep the
        // statement valid. stored is then empty, and each row gets only empty slots.
        if (!Prepare(db.Db, QStringLiteral("SELECT %1 FROM records ORDER BY id").arg(cols.isEmpty() ? QStringLiteral("id") : cols), st))
            return false;
        const size_t nf = size_t(out.Defs.size());
        int rc;
        while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
            std::vector<QVariant> values(nf);
            // Result column c holds field stored[c], so each value lands at its field's position.
            for (int c = 0; c < stored.size(); ++c)
                values[size_t(stored[c])] = ReadValue(st.S, c, out.Defs[stored[c]].DataType);
            out.Records.push_back(std::move(values));
        }
        // An error in the middle of the rows fails the whole read rather than giving a short
        // table.
        return rc == SQLITE_DONE;
    }

    // Writes the whole table into a new file at path and throws EDataSetError on any failure.
    // SaveToFile passes a separate name, so the real file is untouched until its rename.
    static void Write(const QString& path, const TMyClientDataSet& t)
    {
        // Any earlier file at this path is discarded first, so SQLite creates a fresh database
        // instead of adding to old tables.
        QFile::remove(path);
        TDb db;
        const QByteArray p = QFile::encodeName(path);
        // Throws with SQLite's message once a connection exists, else with the given step name.
        auto fail = [&](const char* what) {
            const QString err = db.Db ? QString::fromUtf8(sqlite3_errmsg(db.Db)) : QString::fromLatin1(what);
            throw EDataSetError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, err));
        };
        if (sqlite3_open_v2(p.constData(), &db.Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            fail("ouverture");
        // A new file beside the old one: no journal needed, only a flush at commit.
        if (!Exec(db.Db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL; PRAGMA page_size=16384; BEGIN;"))
            fail("préparation");
        if (!Exec(db.Db, "CREATE TABLE meta(key TEXT PRIMARY KEY, value);"
                         "CREATE TABLE fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL,"
                         " size INTEGER NOT NULL, calculated INTEGER NOT NULL);"
                         "CREATE TABLE indexes(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,"
                         " descfields TEXT NOT NULL, options INTEGER NOT NULL);"))
            fail("structure");
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("INSERT INTO meta VALUES (?, ?)"), st))
                fail("meta");
            // Binds the key and value, runs the insert and resets the statement for the next pair.
            // Int values are bound as integers and everything else as text.
            auto put = [&](const char* key, const QVariant& v) {
                sqlite3_bind_text(st.S, 1, key, -1, SQLITE_STATIC);
                if (v.typeId() == QMetaType::Int)
                    sqlite3_bind_int(st.S, 2, v.toInt());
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
            // The numbering counter is saved so that LoadFromFile can hand it back.
            put("autoinc", t.FAutoValue);
        }
        {
            TStmt st;
            if (!Prepare(db.Db, QStringLiteral("INSERT INTO fields VALUES (?, ?, ?, ?, ?)"), st))
                fail("champs");
            for (int i = 0; i < t.FFieldDefs.size(); ++i) {
                const TFieldDef& d = t.FFieldDefs[i];
                const QByteArray name = d.Name.toUtf8(), type = FieldTypeName(d.DataType).toUtf8();
                // pos keeps the definition order, which Read restores with ORDER BY pos.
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
        QList<int> stored;
        const QString cols = ColumnList(t.FFieldDefs, &stored);
        // Example: stored columns "c0,c2" give CREATE TABLE records(id INTEGER PRIMARY KEY,c0,c2),
        // and with none only id remains. The columns have no declared type, so values keep the
        // storage class that BindValue gives them.
        const QString create = QStringLiteral("CREATE TABLE records(id INTEGER PRIMARY KEY%1%2)")
                                   .arg(cols.isEmpty() ? QString() : QStringLiteral(","), cols);
        if (!Exec(db.Db, create.toUtf8().constData()))
            fail("enregistrements");
        QStringList marks;
        // One placeholder for id and one per stored column, hence the <=.
        for (int i = 0; i <= stored.size(); ++i)
            marks << QStringLiteral("?");
        TStmt st;
        if (!Prepare(db.Db, QStringLiteral("INSERT INTO records VALUES (%1)").arg(marks.join(QLatin1Char(','))), st))
            fail("enregistrements");
        qint64 id = 0;
        for (const TDataRecord* r : t.FRecords) {
            // Records are renumbered from 1 in their current order on each save; Read's ORDER BY
            // id gives that order back.
            sqlite3_bind_int64(st.S, 1, ++id);
            for (int c = 0; c < stored.size(); ++c)
                BindValue(st.S, c + 2, r->Values[size_t(stored[c])], t.FFieldDefs[stored[c]].DataType);
            if (sqlite3_step(st.S) != SQLITE_DONE)
                fail("enregistrements");
            sqlite3_reset(st.S);
        }
        // All inserts form one transaction, and with synchronous=FULL the commit flushes the data
        // before Write returns.
        if (!Exec(db.Db, "COMMIT;"))
            fail("validation");
    }
};

// Loads fileName, or FileName when it is empty, replacing the definitions and records. When the
// file cannot be read, it falls back to the backup named by BackupName.
void TMyClientDataSet::LoadFromFile(bool controlEnabled, const QString& fileName)
{
    FireEvent(BeforeLoadFromFile);
    const QString name = fileName.isEmpty() ? FileName : fileName;
    if (!controlEnabled)
        DisableControls(); // left suspended: the caller resumes
    if (Active())
        Close();
    TDataSetFile::TContent content;
    const QString unreadable = QStringLiteral("Impossible de lire le fichier de donnée <%1>.\rEssayez de faire une restauration des bases ...")
                                   .arg(QFileInfo(name).fileName());
    // An empty name goes straight to the error below, since there is no backup to try.
    if (name.isEmpty() || !TDataSetFile::Read(name, content)) {
        const QString bak = BackupName(name);
        if (name.isEmpty() || !QFileInfo(bak).isFile())
            throw EDataSetError(unreadable);
        Prompt().Information(QStringLiteral("Erreur lors de la lecture des données.\rLe programme essaie avec le fichier de sauvegarde ..."));
        // The unreadable file is deleted and the backup takes its name. The backup is thereby used
        // up, so a later failure finds no .bak.
        QFile::remove(name);
        if (!QFile::rename(bak, name))
            throw EDataSetError(unreadable);
        // Cleared because the failed read may have filled part of it.
        content = TDataSetFile::TContent();
        if (!TDataSetFile::Read(name, content))
            throw EDataSetError(unreadable);
    }
    FireEvent(BeforeOpen);
    FFieldDefs = content.Defs;
    FIndexDefs = content.Indexes;
    // The selected index is kept only if the loaded file defines one of that name, compared
    // without regard to case.
    if (!FIndexName.isEmpty() && !std::any_of(FIndexDefs.begin(), FIndexDefs.end(), [&](const TIndexDef& d) {
            return d.Name.compare(FIndexName, Qt::CaseInsensitive) == 0;
        }))
        FIndexName.clear();
    BuildFields();
    ClearRecords();
    FRecords.reserve(content.Records.size());
    for (auto& values : content.Records) {
        auto* r = new TDataRecord;
        // Each record gets a fresh sequence number from the running counter.
        r->Seq = FNextSeq++;
        r->Values = std::move(values);
        FRecords.push_back(r);
    }
    FState = TDataSetState::dsBrowse;
    CalcAll();
    // The flags are cleared after CalcAll, so the loaded table starts out as unchanged.
    FDataChanged = false;
    FChangeCount = 0;
    FInsertedSinceApply.clear();
    // The saved counter sits in FAutoFloor only while DoAfterOpen runs, then goes back to 0.
    FAutoFloor = content.AutoValue;
    DoAfterOpen();
    FAutoFloor = 0;
    FireEvent(AfterLoadFromFile);
}

// Saves only when the table is open, has changes and a name is known. fileName, when given,
// replaces FileName for this call.
void TMyClientDataSet::SaveToFile(const QString& fileName, bool keepRecord)
{
    FireEvent(BeforeSaveToFile);
    // 0 stands for no bookmark to restore.
    const TBookmark mark = keepRecord ? GetBookmark() : 0;
    if (AutoMergeChange)
        MergeChangeLog();
    const QString name = fileName.isEmpty() ? FileName : fileName;
    // An unchanged table writes nothing, so the file and its backup stay as they are.
    if (Active() && FDataChanged && !name.isEmpty()) {
        CheckBrowseMode();
        // Example: "compte.cds" is first written as "compte.cds.new", the old file becomes
        // "compte.bak", and the new file then takes the name "compte.cds".
        const QString tmp = name + QStringLiteral(".new");
        // The whole new file exists before the old one is touched, so a throw here leaves the old
        // file and its backup intact.
        TDataSetFile::Write(tmp, *this);
        if (QFileInfo::exists(name)) {
            if (Backup) {
                const QString bak = BackupName(name);
                // The previous backup is dropped, so only one generation is kept.
                QFile::remove(bak);
                if (!QFile::rename(name, bak))
                    throw EDataSetError(QStringLiteral("Impossible de renommer le fichier %1 en %2").arg(name, bak));
            }
        }
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(name).constData()) != 0)
            throw EDataSetError(QStringLiteral("Impossible de renommer le fichier %1 en %2").arg(tmp, name));
        // Cleared only after the rename succeeds; each throw above leaves the changes marked as
        // unsaved.
        FDataChanged = false;
    }
    // The cursor returns to the kept record only when it has moved and the bookmark still exists.
    if (mark && BookmarkValid(mark) && GetBookmark() != mark)
        GotoBookmark(mark);
    FireEvent(AfterSaveToFile);
}
