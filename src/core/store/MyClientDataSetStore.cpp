/*
 * Stores records of typed fields in 256 KiB blocks, one fixed-size slot per field after each
 * record header. Strings and byte arrays sit in shared pools, and a slot holds the pool index.
 * FPool, FBytes and FPoolText always grow together, so one index names an entry in all three.
 * Alloc reuses freed records, then carves from the current block, then takes a spare block. Reset
 * and FreeAll keep their blocks as spares instead of releasing them.
 */
#include "MyClientDataSetStore.h"

#include <cstddef>
#include <cstring>
#include <limits>

namespace {
const size_t KBlockBytes = 256 * 1024;
const QString KEmptyText;
} // namespace

QVariant TRecordValues::operator[](size_t field) const
{
    // Steps back from the Values member to the TDataRecord that holds it, so Values must be
    // embedded in a TDataRecord. Without an owner, or past the last field, the result is an
    // invalid QVariant.
    const auto* r = reinterpret_cast<const TDataRecord*>(reinterpret_cast<const char*>(this) - offsetof(TDataRecord, Values));
    return r->Owner && field < size_t(r->Owner->FieldCount()) ? r->Owner->RecordValue(r, int(field)) : QVariant();
}

size_t TRecordValues::size() const
{
    const auto* r = reinterpret_cast<const TDataRecord*>(reinterpret_cast<const char*>(this) - offsetof(TDataRecord, Values));
    return r->Owner ? size_t(r->Owner->FieldCount()) : 0;
}

TSlotKind SlotKindOf(TFieldType type)
{
    // Integer types are tested first; any type not listed below is stored as pooled text.
    if (IsIntegerType(type))
        return TSlotKind::Int;
    switch (type) {
    case TFieldType::ftFloat: return TSlotKind::Float;
    case TFieldType::ftDate: return TSlotKind::Day;
    case TFieldType::ftBoolean: return TSlotKind::Bool;
    case TFieldType::ftDateTime: return TSlotKind::DateTimeMs;
    case TFieldType::ftTime: return TSlotKind::TimeMs;
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic: return TSlotKind::Bytes;
    default: return TSlotKind::Text;
    }
}

void TRecordStore::Reset(const QList<TFieldDef>& defs)
{
    FreeAll();
    FKinds.clear();
    for (const TFieldDef& d : defs)
        FKinds.push_back(SlotKindOf(d.DataType));
    // Each record is its header plus one TSlot per field, in field order.
    FRecordSize = sizeof(TDataRecord) + FKinds.size() * sizeof(TSlot);
    FPool.clear();
    FBytes.clear();
    FPoolText.clear();
    FTextIds.clear();
    FTextIdsBuilt = false;
}

void TRecordStore::FreeAll()
{
    for (auto& b : FBlocks)
        FSpare.push_back(std::move(b));
    FBlocks.clear();
    FFree.clear();
    FBlockUsed = FBlockCap = 0;
}

void TRecordStore::TakeSpare(TRecordStore& from)
{
    // Takes the other store's owner and all its blocks, leaving it with none.
    FOwner = from.FOwner;
    from.FreeAll();
    for (auto& b : from.FSpare)
        FSpare.push_back(std::move(b));
    from.FSpare.clear();
}

TDataRecord* TRecordStore::Alloc()
{
    char* p;
    if (!FFree.empty()) {
        p = reinterpret_cast<char*>(FFree.back());
        FFree.pop_back();
    } else {
        // Also true on the first call, when both counts are zero.
        if (FBlockUsed == FBlockCap) {
            if (FSpare.empty()) {
                FBlocks.emplace_back(new char[KBlockBytes]);
            } else {
                FBlocks.push_back(std::move(FSpare.back()));
                FSpare.pop_back();
            }
            FBlockUsed = 0;
            // For example, a 96-byte record gives 262144 / 96 = 2730 records per block.
            FBlockCap = KBlockBytes / FRecordSize;
        }
        p = FBlocks.back().get() + FBlockUsed++ * FRecordSize;
    }
    // Zeroing first means every slot of a new or reused record starts at zero.
    std::memset(p, 0, FRecordSize);
    auto* r = new (p) TDataRecord;
    r->Owner = FOwner;
    return r;
}

void TRecordStore::Free(TDataRecord* r)
{
    // No destructor runs; the memory only returns to the free list, and a null pointer is ignored.
    if (r)
        FFree.push_back(r);
}

QVariant TRecordStore::Get(const TDataRecord* r, int f) const
{
    if (!Has(r, f))
        return {};
    const TSlot s = Slots(r)[f];
    switch (FKinds[size_t(f)]) {
    // Int slots hold 64 bits but are returned narrowed to int.
    case TSlotKind::Int: return int(s.I);
    case TSlotKind::Float: return s.D;
    case TSlotKind::Day: return QDate::fromJulianDay(s.I);
    case TSlotKind::Bool: return s.I != 0;
    case TSlotKind::Text: return FPool[size_t(s.I)];
    case TSlotKind::Bytes: return FBytes[size_t(s.I)];
    case TSlotKind::DateTimeMs: return QDateTime::fromMSecsSinceEpoch(s.I);
    case TSlotKind::TimeMs: return QTime::fromMSecsSinceStartOfDay(int(s.I));
    }
    return {};
}

void TRecordStore::Set(TDataRecord* r, int f, const QVariant& v)
{
    // Both invalid and null values clear the field instead of storing anything.
    if (!v.isValid() || v.isNull()) {
        Clear(r, f);
        return;
    }
    TSlot& s = Slots(r)[f];
    switch (FKinds[size_t(f)]) {
    case TSlotKind::Int: s.I = v.toInt(); break;
    case TSlotKind::Float: s.D = v.toDouble(); break;
    case TSlotKind::Day: s.I = v.toDate().toJulianDay(); break;
    case TSlotKind::Bool: s.I = v.toBool() ? 1 : 0; break;
    // Equal strings share one pool entry, but each byte array gets a new entry.
    case TSlotKind::Text: s.I = AddText(v.toString()); break;
    case TSlotKind::Bytes: s.I = AddBytes(v.toByteArray()); break;
    case TSlotKind::DateTimeMs: s.I = v.toDateTime().toMSecsSinceEpoch(); break;
    case TSlotKind::TimeMs: s.I = v.toTime().msecsSinceStartOfDay(); break;
    }
    // Field f owns bit f of the 64-bit presence mask.
    r->Present |= quint64(1) << f;
}

const QString& TRecordStore::Text(const TDataRecord* r, int f) const
{
    return Has(r, f) ? FPool[size_t(Slots(r)[f].I)] : KEmptyText;
}

double TRecordStore::NumKey(const TDataRecord* r, int f) const
{
    if (!Has(r, f))
        return -std::numeric_limits<double>::infinity();
    const TSlot s = Slots(r)[f];
    // Day, date-time and time slots compare by their day number or milliseconds.
    return FKinds[size_t(f)] == TSlotKind::Float ? s.D : double(s.I);
}

int TRecordStore::ComparePooled(qint64 x, qint64 y, int f, TFieldType type, bool caseInsensitive) const
{
    if (FKinds[size_t(f)] == TSlotKind::Bytes) {
        const QByteArray &p = FBytes[size_t(x)], &q = FBytes[size_t(y)];
        return p < q ? -1 : (q < p ? 1 : 0);
    }
    return CompareFieldValues(FPool[size_t(x)], FPool[size_t(y)], type, caseInsensitive);
}

void TRecordStore::CopyRecord(TDataRecord* to, const TDataRecord* from, quint64 storedMask) const
{
    // Slots are copied raw, so pool indices stay meaningful only if both stores share a pool, as
    // after SharePool. Only fields in storedMask stay present.
    std::memcpy(Slots(to), Slots(from), FKinds.size() * sizeof(TSlot));
    to->Present = from->Present & storedMask;
    to->Flags = 0;
}

void TRecordStore::SharePool(const TRecordStore& from)
{
    FPool = from.FPool;
    FBytes = from.FBytes;
    FPoolText = from.FPoolText;
    // The copied pools keep their indices; the text lookup is rebuilt by the next AddText.
    FTextIds.clear();
    FTextIdsBuilt = false;
}

quint32 TRecordStore::AddText(const QString& s)
{
    // The lookup is built lazily and skips byte entries, whose FPool slot holds an empty
    // placeholder.
    if (!FTextIdsBuilt) {
        FTextIds.reserve(int(FPool.size()));
        for (size_t i = 0; i < FPool.size(); ++i)
            if (FPoolText[i])
                FTextIds.insert(FPool[i], quint32(i)); // a later duplicate points to the same text
        FTextIdsBuilt = true;
    }
    const auto it = FTextIds.constFind(s);
    if (it != FTextIds.constEnd())
        return it.value();
    const quint32 id = quint32(FPool.size());
    FPool.push_back(s);
    FBytes.emplace_back();
    FPoolText.push_back(true);
    FTextIds.insert(s, id);
    return id;
}

quint32 TRecordStore::AddBytes(const QByteArray& b)
{
    const quint32 id = quint32(FPool.size());
    FPool.emplace_back();
    FBytes.push_back(b);
    FPoolText.push_back(false);
    return id;
}

void TRecordStore::ReservePool(int n)
{
    FPool.reserve(size_t(n));
    FBytes.reserve(size_t(n));
    FPoolText.reserve(size_t(n));
}

void TRecordStore::AppendPoolText(QString s)
{
    // Appends keep the file's order so stored indices still match, and mark the lookup stale.
    FPool.push_back(std::move(s));
    FBytes.emplace_back();
    FPoolText.push_back(true);
    FTextIdsBuilt = false;
}

void TRecordStore::AppendPoolBytes(QByteArray b)
{
    FPool.emplace_back();
    FBytes.push_back(std::move(b));
    FPoolText.push_back(false);
    FTextIdsBuilt = false;
}
