#pragma once
// The table file's layout helpers: SQLite handles, little-endian slots,
// checksums, column filling, and what a failed SQLite call means. Used only
// by the table-file reader and writer (MyClientDataSetFile.cpp).
#include "MyClientDataSet.h"
#include "MyClientDataSetStore.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cstring>

namespace TableFileFormat {
const char* const KFormat = "VeskTable";
// 2: records in column chunks with a shared text table.
const int KVersion = 2;
const int KChunkRecords = 1024;

struct TDb {
    sqlite3* Db = nullptr;
    ~TDb()
    {
        if (Db)
            sqlite3_close_v2(Db);
    }
};

struct TStmt {
    sqlite3_stmt* S = nullptr;
    ~TStmt()
    {
        if (S)
            sqlite3_finalize(S);
    }
};

inline bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

inline bool Prepare(sqlite3* db, const QString& sql, TStmt& st)
{
    const QByteArray u = sql.toUtf8();
    return sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st.S, nullptr) == SQLITE_OK;
}

inline QString Col(sqlite3_stmt* s, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, i)) : QString();
}

// Little-endian fixed-width values.
template <typename T> inline void Put(QByteArray& b, T v)
{
    char buf[sizeof(T)];
    std::memcpy(buf, &v, sizeof(T));
    b.append(buf, qsizetype(sizeof(T)));
}

template <typename T> inline T Take(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Bytes one value of a stored field takes in a chunk.
inline int SlotWidth(TSlotKind k)
{
    switch (k) {
    case TSlotKind::Bool: return 1;
    case TSlotKind::Float:
    case TSlotKind::DateTimeMs: return 8;
    default: return 4;
    }
}

// Checksum of a blob (two running sums over 8-byte words), so that a
// damaged chunk is refused rather than read as other values.
inline qint64 Checksum(const char* p, qsizetype n)
{
    quint64 a = 0x9E3779B97F4A7C15ull, b = quint64(n);
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        a += Take<quint64>(p + i);
        b += a;
    }
    for (; i < n; ++i) {
        a += quint8(p[i]);
        b += a;
    }
    return qint64(a ^ (b << 1) ^ (b >> 63));
}

// Writes one column of a run of records [from, to): every slot (an empty
// field holds zero) and the presence bits, gathered in `present`.
template <int Width, bool Signed> inline qint64 ReadValue(const char* vals, qint64 i)
{
    if constexpr (Width == 1)
        return vals[i] != 0;
    else if constexpr (Width == 4 && Signed)
        return Take<qint32>(vals + i * 4);
    else if constexpr (Width == 4)
        return Take<quint32>(vals + i * 4);
    else
        return Take<qint64>(vals + i * 8);
}

// Writes one column of a run of records [from, to), `from` a multiple of 8:
// every slot (an empty field holds zero) and the presence bits, gathered in
// `present`. The bitmap is read a byte (eight records) at a time.
template <int Width, bool Signed>
inline void FillColumn(TDataRecord* const* recs, qint64 from, qint64 to, int f, const quint8* bits, const char* vals,
                quint64* present)
{
    const quint64 bit = quint64(1) << f;
    for (qint64 b = from; b < to; b += 8) {
        const unsigned m = bits[b >> 3];
        quint64* pr = present + (b - from);
        if (m == 0xFF && to - b >= 8) {
            for (int j = 0; j < 8; ++j) {
                TRecordStore::Slots(recs[b + j])[f].I = ReadValue<Width, Signed>(vals, b + j);
                pr[j] |= bit;
            }
        } else {
            const int n = int(std::min<qint64>(8, to - b));
            for (int j = 0; j < n; ++j) {
                const quint64 h = (m >> j) & 1u;
                TRecordStore::Slots(recs[b + j])[f].I = h ? ReadValue<Width, Signed>(vals, b + j) : 0;
                pr[j] |= h << f;
            }
        }
    }
}

// Why the last call on `db` failed: a lock, an access error, or damage.
inline TTableFileFault FaultOf(sqlite3* db)
{
    if (!db)
        return TTableFileFault::Denied;
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return TTableFileFault::Locked;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_READONLY: return TTableFileFault::Denied;
    default: return TTableFileFault::Damaged;
    }
}

// The database engine's reason for a failed write, in French (its own text
// is English).
inline QString WriteFaultText(sqlite3* db)
{
    if (!db)
        return QStringLiteral("le fichier ne peut pas être créé");
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_FULL: return QStringLiteral("le disque est plein");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("le fichier est utilisé par un autre programme");
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_READONLY: return QStringLiteral("accès refusé");
    case SQLITE_CANTOPEN: return QStringLiteral("le fichier ne peut pas être créé");
    case SQLITE_IOERR: return QStringLiteral("erreur de lecture ou d'écriture sur le disque");
    case SQLITE_NOMEM: return QStringLiteral("mémoire insuffisante");
    case SQLITE_TOOBIG: return QStringLiteral("données trop volumineuses");
    default: return QStringLiteral("erreur %1 du moteur de données").arg(sqlite3_errcode(db));
    }
}

inline QString FaultMessage(TTableFileFault fault, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (fault) {
    case TTableFileFault::Missing:
        return QStringLiteral("Le fichier de données <%1> est introuvable.").arg(name);
    case TTableFileFault::UnknownVersion:
        return QStringLiteral("Le fichier de données <%1> a été écrit par une version plus récente du programme.\n"
                              "Il n'a pas été modifié : mettez le programme à jour pour l'ouvrir.")
            .arg(name);
    case TTableFileFault::Locked:
        return QStringLiteral("Le fichier de données <%1> est verrouillé par un autre programme.\n"
                              "Il n'a pas été modifié : fermez l'autre programme puis réessayez.")
            .arg(name);
    case TTableFileFault::Denied:
        return QStringLiteral("Le fichier de données <%1> ne peut pas être lu (droits d'accès ou erreur du disque).\n"
                              "Il n'a pas été modifié.")
            .arg(name);
    default:
        return QStringLiteral("Impossible de lire le fichier de donnée <%1>.\rEssayez de faire une restauration des bases ...")
            .arg(name);
    }
}
} // namespace TableFileFormat
