/*
 * Keeps a table's records as fixed-size blocks carved from 256 KB chunks, with one 8-byte slot per
 * field and a presence bit per field. Texts and byte strings live in a pool shared by the table's
 * records, and a slot holds only their pool number. Freed records go on a free list, and after
 * FreeAll or Reset the chunks wait as spares to be reused. Texts read from a file can stay as
 * UTF-8 spans until first read. A hash index over the UTF-8 is built on the first AddText and lets
 * repeated texts reuse one pool entry without decoding them.
 */
#include "MyClientDataSetStore.h"

#include <cstddef>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {
// Each block holds KBlockBytes / FRecordSize records; with a 128-byte record that is 262144 / 128
// = 2048 records.
const size_t KBlockBytes = 256 * 1024;
// Text returns a reference, so an empty field needs an object that outlives the call.
const QString KEmptyText;
} // namespace

QVariant TRecordValues::operator[](size_t field) const
{
    // Finds the enclosing record from the address of its Values member, so this object must be the
    // Values of a TDataRecord; the value itself is asked of the owner table.
    const auto* r = reinterpret_cast<const TDataRecord*>(reinterpret_cast<const char*>(this) - offsetof(TDataRecord, Values));
    // Without an owner, or with a field past the last, the answer is an invalid QVariant.
    return r->Owner && field < size_t(r->Owner->FieldCount()) ? r->Owner->RecordValue(r, int(field)) : QVariant();
}

size_t TRecordValues::size() const
{
    const auto* r = reinterpret_cast<const TDataRecord*>(reinterpret_cast<const char*>(this) - offsetof(TDataRecord, Values));
    return r->Owner ? size_t(r->Owner->FieldCount()) : 0;
}

// Integer types are tested first; any type not listed, text types among them, is kept as a pooled
// text.
TSlotKind SlotKindOf(TFieldType type)
{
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
    // The blocks become spares, so the new structure reuses their memory even though the record
    // size may change.
    FreeAll();
    FKinds.clear();
    for (const TFieldDef& d : defs)
        FKinds.push_back(SlotKindOf(d.DataType));
    // A record is its header followed by one 8-byte slot per field: with 5 fields,
    // sizeof(TDataRecord) + 40.
    FRecordSize = sizeof(TDataRecord) + FKinds.size() * sizeof(TSlot);
    FPool.clear();
    FBytes.clear();
    FPoolText.clear();
    FRaw.clear();
    FRawSpan.clear();
    FUndecoded = 0;
    FHasBytes = false;
    FTextSlots.clear();
    FTextCount = 0;
    FTextIdsBuilt = false;
}

void TRecordStore::FreeAll()
{
    // FFree is emptied because its pointers lie in these blocks; zeroing FBlockUsed and FBlockCap
    // makes the next Alloc take a block.
    for (auto& b : FBlocks)
        FSpare.push_back(std::move(b));
    FBlocks.clear();
    FFree.clear();
    FBlockUsed = FBlockCap = 0;
}

void TRecordStore::TakeSpare(TRecordStore& from)
{
    // Every block is KBlockBytes long, so spares from a store of another structure fit this one.
    FOwner = from.FOwner;
    from.FreeAll();
    for (auto& b : from.FSpare)
        FSpare.push_back(std::move(b));
    from.FSpare.clear();
}

TDataRecord* TRecordStore::Alloc()
{
    char* p;
    // Freed records are handed out again first, last freed first.
    if (!FFree.empty()) {
        p = reinterpret_cast<char*>(FFree.back());
        FFree.pop_back();
    } else {
        // Equal counts mean the last block is full or there is no block yet (both zero); FBlockCap
        // is recomputed from this store's record size.
        if (FBlockUsed == FBlockCap) {
            if (FSpare.empty()) {
                FBlocks.emplace_back(new char[KBlockBytes]);
            } else {
                FBlocks.push_back(std::move(FSpare.back()));
                FSpare.pop_back();
            }
            FBlockUsed = 0;
            FBlockCap = KBlockBytes / FRecordSize;
        }
        p = FBlocks.back().get() + FBlockUsed++ * FRecordSize;
    }
    // Zeroing empties every presence bit and slot before the header is constructed in place.
    std::memset(p, 0, FRecordSize);
    auto* r = new (p) TDataRecord;
    r->Owner = FOwner;
    return r;
}

// Hands out only a run inside the current block; with freed records waiting or a full block it
// falls back to one Alloc, so callers loop. With 10 places left and n = 50, it returns 10.
size_t TRecordStore::AllocRun(size_t n, TDataRecord** out, bool clear)
{
    if (n == 0)
        return 0;
    if (!FFree.empty() || FBlockUsed == FBlockCap) {
        out[0] = Alloc(); // a freed slot, or a new block
        return 1;
    }
    const size_t k = std::min(n, FBlockCap - FBlockUsed);
    char* p = FBlocks.back().get() + FBlockUsed * FRecordSize;
    FBlockUsed += k;
    if (clear)
        std::memset(p, 0, k * FRecordSize);
    for (size_t i = 0; i < k; ++i, p += FRecordSize) {
        if (clear) {
            auto* r = new (p) TDataRecord;
            r->Owner = FOwner;
            out[i] = r;
        } else {
            // Neither zeroed nor constructed: the caller must fill the header, Owner included.
            out[i] = reinterpret_cast<TDataRecord*>(p);
        }
    }
    return k;
}

// The record is only queued for reuse; the pool entries its slots name stay in the pool.
void TRecordStore::Free(TDataRecord* r)
{
    if (r)
        FFree.push_back(r);
}

QVariant TRecordStore::Get(const TDataRecord* r, int f) const
{
    if (!Has(r, f))
        return {};
    const TSlot s = Slots(r)[f];
    switch (FKinds[size_t(f)]) {
    // Integer slots hold 64 bits, but the answer is cut to int.
    case TSlotKind::Int: return int(s.I);
    case TSlotKind::Float: return s.D;
    case TSlotKind::Day: return QDate::fromJulianDay(s.I);
    case TSlotKind::Bool: return s.I != 0;
    case TSlotKind::Text: return PoolText(quint32(s.I));
    case TSlotKind::Bytes: return FBytes[size_t(s.I)];
    case TSlotKind::DateTimeMs: return QDateTime::fromMSecsSinceEpoch(s.I);
    case TSlotKind::TimeMs: return QTime::fromMSecsSinceStartOfDay(int(s.I));
    }
    return {};
}

void TRecordStore::Set(TDataRecord* r, int f, const QVariant& v)
{
    // A null or invalid value clears the presence bit and leaves the slot's old contents unread.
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
    // Texts go through AddText, so equal texts share one entry; byte strings always get a new
    // entry.
    case TSlotKind::Text: s.I = AddText(v.toString()); break;
    case TSlotKind::Bytes: s.I = AddBytes(v.toByteArray()); break;
    case TSlotKind::DateTimeMs: s.I = v.toDateTime().toMSecsSinceEpoch(); break;
    case TSlotKind::TimeMs: s.I = v.toTime().msecsSinceStartOfDay(); break;
    }
    // f must be below KMaxFields, since the presence mask is 64 bits.
    r->Present |= quint64(1) << f;
}

const QString& TRecordStore::Text(const TDataRecord* r, int f) const
{
    return Has(r, f) ? PoolText(quint32(Slots(r)[f].I)) : KEmptyText;
}

double TRecordStore::NumKey(const TDataRecord* r, int f) const
{
    // An empty field orders before every value in ascending order.
    if (!Has(r, f))
        return -std::numeric_limits<double>::infinity();
    const TSlot s = Slots(r)[f];
    return FKinds[size_t(f)] == TSlotKind::Float ? s.D : double(s.I);
}

// Reached only for different pool numbers. Byte strings compare byte by byte; texts are compared
// decoded, with the field's own rules.
int TRecordStore::ComparePooled(qint64 x, qint64 y, int f, TFieldType type, bool caseInsensitive) const
{
    if (FKinds[size_t(f)] == TSlotKind::Bytes) {
        const QByteArray &p = FBytes[size_t(x)], &q = FBytes[size_t(y)];
        return p < q ? -1 : (q < p ? 1 : 0);
    }
    return CompareFieldValues(PoolText(quint32(x)), PoolText(quint32(y)), type, caseInsensitive);
}

void TRecordStore::CopyRecord(TDataRecord* to, const TDataRecord* from, quint64 storedMask) const
{
    // Pool numbers are copied as they are, so they mean the same text only when both stores hold
    // the same pool.
    std::memcpy(Slots(to), Slots(from), FKinds.size() * sizeof(TSlot));
    // Only the fields in storedMask stay present, and the flags start clear.
    to->Present = from->Present & storedMask;
    to->Flags = 0;
}

void TRecordStore::SharePool(const TRecordStore& from)
{
    FPool = from.FPool;
    FBytes = from.FBytes;
    FPoolText = from.FPoolText;
    FRaw = from.FRaw;
    FRawSpan = from.FRawSpan;
    FUndecoded = from.FUndecoded;
    FHasBytes = from.FHasBytes;
    // The text index is not copied; the next AddText rebuilds it over the copied pool.
    FTextSlots.clear();
    FTextCount = 0;
    FTextIdsBuilt = false;
}

namespace {
// Hashes bytes, not QString, so an undecoded span and a decoded text with the same UTF-8 get the
// same hash.
quint32 Utf8Hash(QByteArrayView utf8) { return quint32(qHash(utf8, 0)); }

// The UTF-8 of a short text without an allocation (the same bytes as
// toUtf8, which takes the rest).
using TUtf8Buffer = std::array<char, 3 * 128>;
// Up to 128 UTF-16 units are encoded by hand into the stack buffer; each takes at most 3 bytes, so
// 384 bytes suffice. U+00E9 becomes 0xC3 0xA9. The returned view points into buf or heap, so both
// must outlive it.
QByteArrayView Utf8Of(const QString& s, TUtf8Buffer& buf, QByteArray& heap)
{
    if (s.size() <= 128) {
        char* o = buf.data();
        bool plain = true;
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u < 0x80) {
                *o++ = char(u);
            } else if (u < 0x800) {
                *o++ = char(0xc0 | (u >> 6));
                *o++ = char(0x80 | (u & 0x3f));
            } else if (u >= 0xd800 && u < 0xe000) {
                plain = false; // surrogates: toUtf8's own handling
                break;
            } else {
                *o++ = char(0xe0 | (u >> 12));
                *o++ = char(0x80 | ((u >> 6) & 0x3f));
                *o++ = char(0x80 | (u & 0x3f));
            }
        }
        if (plain)
            return QByteArrayView(buf.data(), o - buf.data());
    }
    heap = s.toUtf8();
    return heap;
}
} // namespace

void TRecordStore::PutTextId(quint32 hash, quint32 id)
{
    // The size is a power of two, so the mask wraps the linear probe. IdPlus1 of 0 marks a free
    // place, hence id + 1.
    const size_t mask = FTextSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask)
        if (FTextSlots[i].IdPlus1 == 0) {
            FTextSlots[i] = {hash, id + 1};
            ++FTextCount;
            return;
        }
}

void TRecordStore::BuildTextIds()
{
    // Smallest power of two, at least 64, that is at least 2 × (entries + 1), keeping the index
    // under half full so every probe meets a free place. With 100 entries: 202, giving 256.
    size_t cap = 64;
    while (cap < 2 * (FPool.size() + 1))
        cap *= 2;
    FTextSlots.assign(cap, {});
    FTextCount = 0;
    for (size_t i = 0; i < FPool.size(); ++i) {
        switch (FPoolText[i]) {
        case KPoolBytes: break;
        case KPoolUndecoded: {
            const auto [at, len] = FRawSpan[i];
            // Undecoded texts are hashed from their raw bytes, so building the index decodes
            // nothing.
            PutTextId(Utf8Hash(QByteArrayView(FRaw.constData() + at, qsizetype(len))), quint32(i));
            break;
        }
        default: PutTextId(Utf8Hash(FPool[i].toUtf8()), quint32(i)); break;
        }
    }
    FTextIdsBuilt = true;
}

bool TRecordStore::TextIs(quint32 id, const QString& s, QByteArrayView utf8) const
{
    if (FPoolText[id] == KPoolUndecoded) {
        const auto [at, len] = FRawSpan[id];
        // An undecoded entry is compared by bytes and a decoded one by QString; a byte-string
        // entry never matches.
        return QByteArrayView(FRaw.constData() + at, qsizetype(len)) == utf8;
    }
    return FPoolText[id] == KPoolText && FPool[id] == s;
}

quint32 TRecordStore::AddText(const QString& s)
{
    if (!FTextIdsBuilt)
        BuildTextIds();
    TUtf8Buffer buf;
    QByteArray heap;
    const QByteArrayView utf8 = Utf8Of(s, buf, heap);
    const quint32 hash = Utf8Hash(utf8);
    const size_t mask = FTextSlots.size() - 1;
    // The first entry of a text wins when the pool holds it twice.
    for (size_t i = hash & mask; FTextSlots[i].IdPlus1 != 0; i = (i + 1) & mask)
        if (FTextSlots[i].Hash == hash && TextIs(FTextSlots[i].IdPlus1 - 1, s, utf8))
            return FTextSlots[i].IdPlus1 - 1;
    // All four pool vectors grow together, so an entry number indexes each of them.
    const quint32 id = quint32(FPool.size());
    FPool.push_back(s);
    FBytes.emplace_back();
    FPoolText.push_back(KPoolText);
    FRawSpan.emplace_back();
    // With 64 places and 31 texts, 2 × 32 = 64 is not more, so the text is simply placed; at 32
    // texts, 66 > 64 and the index is rebuilt at 128.
    if (2 * (FTextCount + 1) > FTextSlots.size())
        BuildTextIds(); // grown: every entry placed again, this one with them
    else
        PutTextId(hash, id);
    return id;
}

// Byte strings are neither deduplicated nor placed in the text index.
quint32 TRecordStore::AddBytes(const QByteArray& b)
{
    const quint32 id = quint32(FPool.size());
    FPool.emplace_back();
    FBytes.push_back(b);
    FPoolText.push_back(KPoolBytes);
    FRawSpan.emplace_back();
    FHasBytes = true;
    return id;
}

void TRecordStore::ReservePool(int n)
{
    FPool.reserve(size_t(n));
    FBytes.reserve(size_t(n));
    FPoolText.reserve(size_t(n));
    FRawSpan.reserve(size_t(n));
}

void TRecordStore::AppendPoolText(QString s)
{
    FPool.push_back(std::move(s));
    FBytes.emplace_back();
    FPoolText.push_back(KPoolText);
    FRawSpan.emplace_back();
    // File order fixes the entry numbers, so nothing is deduplicated here; the index is marked
    // stale and rebuilt by the next AddText.
    FTextIdsBuilt = false;
}

void TRecordStore::AppendPoolBytes(QByteArray b)
{
    FPool.emplace_back();
    FBytes.push_back(std::move(b));
    FPoolText.push_back(KPoolBytes);
    FRawSpan.emplace_back();
    FHasBytes = true;
    FTextIdsBuilt = false;
}

// Must be set before any span taken from `raw` is read.
void TRecordStore::SetUndecodedTexts(QByteArray raw) { FRaw = std::move(raw); }

void TRecordStore::AppendPoolUndecoded(quint32 at, quint32 len)
{
    FPool.emplace_back();
    FBytes.emplace_back();
    FPoolText.push_back(KPoolUndecoded);
    FRawSpan.emplace_back(at, len);
    ++FUndecoded;
    FTextIdsBuilt = false;
}

void TRecordStore::Decode(quint32 id) const
{
    // Fills FPool[id] in place, so the reference PoolText returns is the decoded text; the method
    // is const and changes only mutable members.
    const auto [at, len] = FRawSpan[id];
    FPool[id] = QString::fromUtf8(FRaw.constData() + at, qsizetype(len));
    FPoolText[id] = KPoolText;
    if (--FUndecoded == 0)
        FRaw = QByteArray(); // everything read: the UTF-8 copy is no longer needed
}

void TRecordStore::DecodeAll() const
{
    // Stops as soon as the count of undecoded entries reaches zero.
    for (size_t i = 0; FUndecoded > 0 && i < FPool.size(); ++i)
        if (FPoolText[i] == KPoolUndecoded)
            Decode(quint32(i));
}
