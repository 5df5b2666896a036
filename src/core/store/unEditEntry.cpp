/*
 * Turns edit-journal entries and the undo/redo history into bytes and back. Write streams each
 * entry through QDataStream at version 6.4. Field values get a compact tag of their own.
 * TEntryReader reads the same layout straight from the bytes and marks a short buffer with a
 * failure flag instead of throwing; Read throws once at the end. A TEntryDecoder keeps a
 * field-name cache across calls, so decoding many entries decodes each recurring name once.
 * Inverted builds the entry that takes a change back.
 */
#include "unEditEntry.h"

#include "unException.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {
// Write puts this number first in every entry, and Read throws on any other value.
constexpr quint32 KEntryVersion = 1;

// Field values in a compact form of their own (QVariant's own streaming is
// several times slower to read back, and the load reads every entry).
enum : quint8 { vNull = 0, vBool, vInt, vDouble, vString, vDate, vDateTime, vOther = 255 };

// A tag byte comes first, then the payload. Every integer type is widened to qint64, a date
// becomes its Julian day number, and a datetime becomes milliseconds since the epoch. Any other
// type goes through QVariant's own streaming under vOther.
void WriteValue(QDataStream& s, const QVariant& v)
{
    // Invalid and null values are both stored as vNull and are read back as an invalid QVariant.
    if (!v.isValid() || v.isNull()) {
        s << quint8(vNull);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool: s << quint8(vBool) << v.toBool(); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: s << quint8(vInt) << qint64(v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: s << quint8(vDouble) << v.toDouble(); return;
    case QMetaType::QString: s << quint8(vString) << v.toString(); return;
    case QMetaType::QDate: s << quint8(vDate) << qint64(v.toDate().toJulianDay()); return;
    case QMetaType::QDateTime: s << quint8(vDateTime) << qint64(v.toDateTime().toMSecsSinceEpoch()); return;
    default: s << quint8(vOther) << v; return;
    }
}

// Reads what Write put through QDataStream (version 6.4, big-endian)
// straight from the bytes: the load reads every journal entry, and a stream
// costs a device call per value. The field names, the same in every
// change, are decoded once.
class TEntryReader {
public:
    using TNames = std::vector<std::pair<QByteArray, QString>>;
    TEntryReader(const QByteArray& bytes, TNames& names) : FBytes(bytes), FNames(&names) {}
    bool Ok() const { return FOk; }

    template <typename T>
    T Int()
    {
        // A short buffer returns T() and sets the failure flag. Every later read then fails as
        // well, so one check at the end is enough.
        if (!Need(sizeof(T)))
            return T();
        const T v = qFromBigEndian<T>(FBytes.constData() + FPos);
        FPos += qsizetype(sizeof(T));
        return v;
    }
    bool Bool() { return Int<qint8>() != 0; }
    double Double()
    {
        // QDataStream writes a double as its 64 IEEE bits in big-endian order. Those bits are read
        // as an integer and copied into a double.
        const quint64 u = Int<quint64>();
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    }
    QString String()
    {
        // A QString is stored as a quint32 byte count followed by big-endian UTF-16, and
        // 0xffffffff marks a null string. For example, "ab" has n = 4 and gives 2 characters. An
        // odd byte count cannot be UTF-16, so it fails.
        const quint32 n = Int<quint32>();
        if (n == 0xffffffffu || !FOk)
            return {};
        if ((n & 1u) || !Need(n))
            return Fail(), QString();
        QString t(qsizetype(n / 2), Qt::Uninitialized);
        qFromBigEndian<char16_t>(FBytes.constData() + FPos, qsizetype(n / 2), t.data());
        FPos += qsizetype(n);
        return t;
    }
    // A field name: the k-th name of a change is most often the one seen there before.
    QString Name(size_t k)
    {
        const qsizetype at = FPos;
        const quint32 n = Int<quint32>();
        // On a hit, the raw bytes equal the ones cached for position k, and the stored QString is
        // returned without decoding.
        if (FOk && n != 0xffffffffu && !(n & 1u) && Need(n)) {
            const QByteArrayView raw(FBytes.constData() + FPos, qsizetype(n));
            if (k < FNames->size() && QByteArrayView((*FNames)[k].first) == raw) {
                FPos += qsizetype(n);
                return (*FNames)[k].second;
            }
        }
        // On a miss, the position goes back to before the length, and String reads the name
        // normally. The raw bytes (skipping the 4-byte length) are cached for positions below 64
        // only.
        FPos = at;
        QString name = String();
        if (FOk && k < 64) {
            if (FNames->size() <= k)
                FNames->resize(k + 1);
            (*FNames)[k] = {QByteArray(FBytes.constData() + at + 4, FPos - at - 4), name};
        }
        return name;
    }
    QByteArray Bytes()
    {
        // A QByteArray uses the same length prefix as a string, without the even-length rule.
        const quint32 n = Int<quint32>();
        if (n == 0xffffffffu || !FOk)
            return {};
        if (!Need(n))
            return Fail(), QByteArray();
        QByteArray b(FBytes.constData() + FPos, qsizetype(n));
        FPos += qsizetype(n);
        return b;
    }
    // A value of a type of its own: Qt's streaming, from here on.
    QVariant Variant()
    {
        if (!FOk)
            return {};
        // fromRawData reads the remaining bytes without copying them. The device position after
        // the read tells how many bytes the variant used.
        const QByteArray rest = QByteArray::fromRawData(FBytes.constData() + FPos, FBytes.size() - FPos);
        QDataStream s(rest);
        s.setVersion(QDataStream::Qt_6_4);
        QVariant v;
        s >> v;
        if (s.status() != QDataStream::Ok)
            return Fail(), QVariant();
        FPos += qsizetype(s.device()->pos());
        return v;
    }

private:
    bool Need(qsizetype n)
    {
        // Once failed, the reader stays failed, even when enough bytes would remain.
        if (FOk && FBytes.size() - FPos >= n)
            return true;
        Fail();
        return false;
    }
    void Fail() { FOk = false; }
    const QByteArray& FBytes;
    qsizetype FPos = 0;
    bool FOk = true;
    TNames* FNames;
};

QVariant ReadValue(TEntryReader& s)
{
    // A tag not listed here, vOther included, is handed to Qt's variant streaming.
    switch (s.Int<quint8>()) {
    case vNull: return {};
    case vBool: return s.Bool();
    // A value that fits in int comes back as int, and anything wider comes back as qlonglong. For
    // example, 3000000000 gives a qlonglong. Unsigned types written by WriteValue therefore come
    // back signed.
    case vInt: { const qint64 i = s.Int<qint64>(); return i >= INT_MIN && i <= INT_MAX ? QVariant(int(i)) : QVariant(qlonglong(i)); }
    case vDouble: return s.Double();
    case vString: return s.String();
    case vDate: return QDate::fromJulianDay(s.Int<qint64>());
    case vDateTime: return QDateTime::fromMSecsSinceEpoch(s.Int<qint64>());
    default: return s.Variant();
    }
}

constexpr quint32 KHistoryMagic = 0x48534b56; // "VKSH"

QDataStream& operator<<(QDataStream& s, const TAccountBalances& b)
{
    // Amounts are stored as their whole Units. Each card is stored as a pair of amounts, after the
    // card count.
    s << qint64(b.Solde.Units()) << qint64(b.SoldeI.Units()) << qint64(b.SoldeR.Units()) << qint32(b.AnneeP)
      << qint32(b.MoisP) << quint32(b.Cards.size());
    for (const auto& c : b.Cards)
        s << qint64(c.first.Units()) << qint64(c.second.Units());
    return s;
}

void ReadBalances(TEntryReader& s, TAccountBalances& b)
{
    // All fields are read into locals first, so `b` is assigned only after the count has been
    // checked.
    const qint64 solde = s.Int<qint64>(), soldeI = s.Int<qint64>(), soldeR = s.Int<qint64>();
    const qint32 anneeP = s.Int<qint32>(), moisP = s.Int<qint32>();
    const quint32 n = s.Int<quint32>();
    // A count above 4096 is taken as a damaged entry rather than allocated.
    if (n > 4096)
        throw EVeskError(QStringLiteral("Entrée du journal illisible"));
    b.Solde = TMoney::FromUnits(solde);
    b.SoldeI = TMoney::FromUnits(soldeI);
    b.SoldeR = TMoney::FromUnits(soldeR);
    b.AnneeP = anneeP;
    b.MoisP = moisP;
    b.Cards.clear();
    for (quint32 i = 0; i < n && s.Ok(); ++i) {
        const qint64 m = s.Int<qint64>(), p = s.Int<qint64>();
        b.Cards.append({TMoney::FromUnits(m), TMoney::FromUnits(p)});
    }
}

void Write(QDataStream& s, const TEditEntry& e)
{
    // The order of every field here must match Read exactly, including the three counted lists:
    // records, files and mails.
    s << KEntryVersion << qint64(e.Seq) << quint8(e.Kind) << e.Label << e.Before << e.After;
    s << quint32(e.Records.size());
    for (const TRecordChange& r : e.Records) {
        s << quint8(r.Table) << qint64(r.Id) << r.ExistedBefore << r.ExistsAfter << quint32(r.Fields.size());
        for (const TFieldChange& f : r.Fields) {
            s << f.Field;
            WriteValue(s, f.Before);
            WriteValue(s, f.After);
        }
    }
    s << quint32(e.Files.size());
    for (const TFileChange& f : e.Files)
        s << f.Name << f.ExistedBefore << f.Before << f.After;
    s << quint32(e.Mails.size());
    for (const TMailLine& m : e.Mails)
        s << qint32(m.Compte) << m.Line;
}

TEditEntry Read(TEntryReader& s)
{
    TEditEntry e;
    if (s.Int<quint32>() != KEntryVersion)
        throw EVeskError(QStringLiteral("Entrée du journal d'une version inconnue"));
    e.Seq = s.Int<qint64>();
    e.Kind = TEditKind(s.Int<quint8>());
    e.Label = s.String();
    ReadBalances(s, e.Before);
    ReadBalances(s, e.After);
    quint32 n = s.Int<quint32>();
    // Each loop also stops as soon as the reader fails, so a damaged count cannot run on past the
    // end of the bytes.
    for (quint32 i = 0; i < n && s.Ok(); ++i) {
        TRecordChange r;
        r.Table = TEditTable(s.Int<quint8>());
        r.Id = s.Int<qint64>();
        r.ExistedBefore = s.Bool();
        r.ExistsAfter = s.Bool();
        const quint32 fields = s.Int<quint32>();
        // The reservation is capped at 64, so a damaged count does not allocate a huge block.
        r.Fields.reserve(qsizetype(std::min<quint32>(fields, 64)));
        for (quint32 j = 0; j < fields && s.Ok(); ++j) {
            TFieldChange& f = r.Fields.emplaceBack();
            // j is the field's position within the record, which the name cache uses as its key.
            f.Field = s.Name(j);
            f.Before = ReadValue(s);
            f.After = ReadValue(s);
        }
        e.Records.append(std::move(r));
    }
    n = s.Int<quint32>();
    for (quint32 i = 0; i < n && s.Ok(); ++i) {
        TFileChange f;
        f.Name = s.String();
        f.ExistedBefore = s.Bool();
        f.Before = s.Bytes();
        f.After = s.Bytes();
        e.Files.append(f);
    }
    n = s.Int<quint32>();
    for (quint32 i = 0; i < n && s.Ok(); ++i) {
        TMailLine m;
        m.Compte = s.Int<qint32>();
        m.Line = s.String();
        e.Mails.append(m);
    }
    // Any short read in the entry shows up here as a single exception.
    if (!s.Ok())
        throw EVeskError(QStringLiteral("Entrée du journal illisible"));
    return e;
}
} // namespace

TEditEntry TEditEntry::Inverted() const
{
    // Seq, Kind, Label and Mails are copied unchanged. The balances and the file contents are
    // swapped.
    TEditEntry inv = *this;
    std::swap(inv.Before, inv.After);
    inv.Records.clear();
    // Taken back in the reverse order of the changes.
    for (auto it = Records.crbegin(); it != Records.crend(); ++it) {
        // Each record's existence flags and field values swap places. For example, a record
        // inserted (false → true) becomes a deletion (true → false).
        TRecordChange r = *it;
        std::swap(r.ExistedBefore, r.ExistsAfter);
        for (TFieldChange& f : r.Fields)
            std::swap(f.Before, f.After);
        inv.Records.append(r);
    }
    // Files keep their order, and only their contents are swapped.
    for (TFileChange& f : inv.Files)
        std::swap(f.Before, f.After);
    return inv;
}

QByteArray TEditEntry::Encode() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // This version must match the Qt_6_4 layout that TEntryReader reads by hand.
    s.setVersion(QDataStream::Qt_6_4);
    Write(s, *this);
    return bytes;
}

TEditEntry TEditEntry::Decode(const QByteArray& bytes)
{
    // A fresh decoder shares no name cache with other calls. Use one TEntryDecoder to decode many
    // entries faster.
    TEntryDecoder decoder;
    return decoder.Decode(bytes);
}

struct TEntryDecoder::TNames : TEntryReader::TNames {};

// The cache belongs to the decoder and survives between Decode calls.
TEntryDecoder::TEntryDecoder() : FNames(std::make_unique<TNames>()) {}
TEntryDecoder::~TEntryDecoder() = default;

TEditEntry TEntryDecoder::Decode(const QByteArray& bytes)
{
    TEntryReader s(bytes, *FNames);
    return Read(s);
}

QByteArray TEditHistory::Encode() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    // The layout is the magic number, Seq, the undo count and its entries, then the redo count and
    // its entries.
    s << KHistoryMagic << qint64(Seq) << quint32(Undo.size());
    for (const TEditEntry& e : Undo)
        Write(s, e);
    s << quint32(Redo.size());
    for (const TEditEntry& e : Redo)
        Write(s, e);
    return bytes;
}

TEditHistory TEditHistory::Decode(const QByteArray& bytes)
{
    TEditHistory h;
    TEntryReader::TNames names;
    TEntryReader s(bytes, names);
    // The magic number, Seq and count are read before the magic is checked. A wrong magic throws
    // before any entry is read.
    const quint32 magic = s.Int<quint32>();
    const qint64 seq = s.Int<qint64>();
    quint32 n = s.Int<quint32>();
    if (magic != KHistoryMagic)
        throw EVeskError(QStringLiteral("Historique des modifications illisible"));
    h.Seq = seq;
    // All entries of the history share one name cache.
    for (quint32 i = 0; i < n && s.Ok(); ++i)
        h.Undo.append(Read(s));
    n = s.Int<quint32>();
    for (quint32 i = 0; i < n && s.Ok(); ++i)
        h.Redo.append(Read(s));
    if (!s.Ok())
        throw EVeskError(QStringLiteral("Historique des modifications illisible"));
    return h;
}
