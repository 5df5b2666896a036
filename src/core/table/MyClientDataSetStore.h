#pragma once
// Compact storage of a table's records: one fixed-size block per record
// (creation number, a bit per field that holds a value, and one 8-byte slot
// per field). Numbers, days and booleans sit in the slot; texts and byte
// strings are numbers into a pool shared by the whole table, so the
// category and label names that repeat over thousands of operations are kept
// once. Records come from blocks of many records (no allocation per record).
#include "MyClientDataSet.h"

#include <QHash>

// How one field keeps its value in a slot.
enum class TSlotKind : quint8 { Int, Float, Day, Bool, Text, Bytes, DateTimeMs, TimeMs };
TSlotKind SlotKindOf(TFieldType type);

static_assert(sizeof(TDataRecord) % 8 == 0, "slots follow the record header");

union TSlot {
    qint64 I;
    double D;
};

// The most fields a table can have (one presence bit each).
constexpr int KMaxFields = 64;

class TRecordStore {
public:
    TRecordStore() = default;
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    // New structure: frees every record and the pool.
    void Reset(const QList<TFieldDef>& defs);
    // Frees every record; keeps the structure and the pool. The memory stays
    // with the store for the next records (a reload of the same table).
    void FreeAll();
    // Takes the unused memory of another store.
    void TakeSpare(TRecordStore& from);
    int FieldCount() const { return int(FKinds.size()); }
    TSlotKind Kind(int f) const { return FKinds[size_t(f)]; }

    TDataRecord* Alloc(); // every field empty
    // Up to `n` new records side by side (every field empty) into `out`;
    // returns how many (at least one). With `clear` false the memory is
    // left as it is: the caller writes every header field and every slot.
    size_t AllocRun(size_t n, TDataRecord** out, bool clear = true);
    const TMyClientDataSet* Owner() const { return FOwner; }
    size_t RecordSize() const { return FRecordSize; } // header and slots
    void Free(TDataRecord* r);

    static TSlot* Slots(TDataRecord* r) { return reinterpret_cast<TSlot*>(r + 1); }
    static const TSlot* Slots(const TDataRecord* r) { return reinterpret_cast<const TSlot*>(r + 1); }
    // The table its records belong to.
    void SetOwner(const TMyClientDataSet* owner) { FOwner = owner; }
    static bool Has(const TDataRecord* r, int f) { return (r->Present >> f) & 1u; }
    static qint64 Int(const TDataRecord* r, int f) { return Slots(r)[f].I; }
    static double Float(const TDataRecord* r, int f) { return Slots(r)[f].D; }

    QVariant Get(const TDataRecord* r, int f) const;
    // `v` already has the field's type (CoerceValue); null empties the field.
    void Set(TDataRecord* r, int f, const QVariant& v);
    void Clear(TDataRecord* r, int f) { r->Present &= ~(quint64(1) << f); }
    // Text of a text field (empty when the field is empty).
    const QString& Text(const TDataRecord* r, int f) const;
    // Number that orders a numeric, day, boolean, date-time or time field;
    // -infinity when empty.
    double NumKey(const TDataRecord* r, int f) const;
    // <0, 0, >0 as CompareFieldValues would answer on the decoded values.
    int Compare(const TDataRecord* a, const TDataRecord* b, int f, TFieldType type, bool caseInsensitive) const
    {
        const bool ha = Has(a, f), hb = Has(b, f);
        if (!ha || !hb)
            return ha == hb ? 0 : (ha ? 1 : -1);
        const TSlot x = Slots(a)[f], y = Slots(b)[f];
        switch (FKinds[size_t(f)]) {
        case TSlotKind::Float: return x.D < y.D ? -1 : (y.D < x.D ? 1 : 0);
        case TSlotKind::Text:
        case TSlotKind::Bytes: return x.I == y.I ? 0 : ComparePooled(x.I, y.I, f, type, caseInsensitive);
        default: return x.I < y.I ? -1 : (y.I < x.I ? 1 : 0);
        }
    }
    // Copies every stored value from a record of a store of the same
    // structure whose pool this store shares (see SharePool).
    void CopyRecord(TDataRecord* to, const TDataRecord* from, quint64 storedMask) const;
    // Takes a copy of another store's pool, so records can be copied slot by slot.
    void SharePool(const TRecordStore& from);

    // The pool: texts and byte strings by number.
    quint32 AddText(const QString& s);
    quint32 AddBytes(const QByteArray& b);
    int PoolSize() const { return int(FPool.size()); }
    bool HasBytes() const { return FHasBytes; } // some entry is a byte string
    bool PoolIsText(quint32 id) const { return FPoolText[id] != KPoolBytes; }
    const QString& PoolText(quint32 id) const
    {
        const QString& s = FPool[id];
        if (s.isNull() && FPoolText[id] == KPoolUndecoded)
            Decode(id);
        return s;
    }
    const QByteArray& PoolBytes(quint32 id) const { return FBytes[id]; }
    // File reading fills the pool in file order.
    void ReservePool(int n);
    void AppendPoolText(QString s);
    void AppendPoolBytes(QByteArray b);
    // Texts of a file: UTF-8 in `raw`, decoded on first read (most comments
    // are never read in a session). The spans lie in `raw`.
    void SetUndecodedTexts(QByteArray raw);
    void AppendPoolUndecoded(quint32 at, quint32 len);

private:
    enum : quint8 { KPoolBytes = 0, KPoolText = 1, KPoolUndecoded = 2 };
    void Decode(quint32 id) const;
    void DecodeAll() const;
    const TMyClientDataSet* FOwner = nullptr;
    int ComparePooled(qint64 x, qint64 y, int f, TFieldType type, bool caseInsensitive) const;
    std::vector<TSlotKind> FKinds;
    size_t FRecordSize = 0;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    std::vector<std::unique_ptr<char[]>> FSpare; // blocks free for reuse
    size_t FBlockUsed = 0; // records handed out from the last block
    size_t FBlockCap = 0;
    std::vector<TDataRecord*> FFree;

    mutable std::vector<QString> FPool;  // texts (empty for byte strings)
    std::vector<QByteArray> FBytes;      // byte strings (empty for texts)
    mutable std::vector<quint8> FPoolText; // KPool*
    mutable QByteArray FRaw;             // UTF-8 of the undecoded texts
    std::vector<std::pair<quint32, quint32>> FRawSpan; // per entry, when undecoded
    mutable qsizetype FUndecoded = 0;
    bool FHasBytes = false;
    // Texts by content, built on the first new text: open addressing over
    // (hash of the UTF-8, entry + 1), so the texts read from the file are
    // found without decoding them.
    struct TTextSlot {
        quint32 Hash = 0;
        quint32 IdPlus1 = 0;
    };
    std::vector<TTextSlot> FTextSlots;
    size_t FTextCount = 0;
    bool FTextIdsBuilt = false;
    void BuildTextIds();
    void PutTextId(quint32 hash, quint32 id);
    bool TextIs(quint32 id, const QString& s, QByteArrayView utf8) const;
};
