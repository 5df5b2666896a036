#include "unEditEntry.h"

#include "unException.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>

#include <climits>

namespace {
constexpr quint32 KEntryVersion = 1;

// Field values in a compact form of their own (QVariant's own streaming is
// several times slower to read back, and the load reads every entry).
enum : quint8 { vNull = 0, vBool, vInt, vDouble, vString, vDate, vDateTime, vOther = 255 };

void WriteValue(QDataStream& s, const QVariant& v)
{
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

QVariant ReadValue(QDataStream& s)
{
    quint8 tag = 0;
    s >> tag;
    switch (tag) {
    case vNull: return {};
    case vBool: { bool b = false; s >> b; return b; }
    case vInt: { qint64 i = 0; s >> i; return i >= INT_MIN && i <= INT_MAX ? QVariant(int(i)) : QVariant(qlonglong(i)); }
    case vDouble: { double d = 0; s >> d; return d; }
    case vString: { QString t; s >> t; return t; }
    case vDate: { qint64 j = 0; s >> j; return QDate::fromJulianDay(j); }
    case vDateTime: { qint64 ms = 0; s >> ms; return QDateTime::fromMSecsSinceEpoch(ms); }
    default: { QVariant v; s >> v; return v; }
    }
}
constexpr quint32 KHistoryMagic = 0x48534b56; // "VKSH"

QDataStream& operator<<(QDataStream& s, const TAccountBalances& b)
{
    s << qint64(b.Solde.Units()) << qint64(b.SoldeI.Units()) << qint64(b.SoldeR.Units()) << qint32(b.AnneeP)
      << qint32(b.MoisP) << quint32(b.Cards.size());
    for (const auto& c : b.Cards)
        s << qint64(c.first.Units()) << qint64(c.second.Units());
    return s;
}

QDataStream& operator>>(QDataStream& s, TAccountBalances& b)
{
    qint64 solde = 0, soldeI = 0, soldeR = 0;
    qint32 anneeP = 0, moisP = 0;
    quint32 n = 0;
    s >> solde >> soldeI >> soldeR >> anneeP >> moisP >> n;
    if (n > 4096)
        throw EVeskError(QStringLiteral("Entrée du journal illisible"));
    b.Solde = TMoney::FromUnits(solde);
    b.SoldeI = TMoney::FromUnits(soldeI);
    b.SoldeR = TMoney::FromUnits(soldeR);
    b.AnneeP = anneeP;
    b.MoisP = moisP;
    b.Cards.clear();
    for (quint32 i = 0; i < n; ++i) {
        qint64 m = 0, p = 0;
        s >> m >> p;
        b.Cards.append({TMoney::FromUnits(m), TMoney::FromUnits(p)});
    }
    return s;
}

void Write(QDataStream& s, const TEditEntry& e)
{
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

TEditEntry Read(QDataStream& s)
{
    TEditEntry e;
    quint32 version = 0;
    quint8 kind = 0;
    qint64 seq = 0;
    s >> version;
    if (version != KEntryVersion)
        throw EVeskError(QStringLiteral("Entrée du journal d'une version inconnue"));
    s >> seq >> kind >> e.Label >> e.Before >> e.After;
    e.Seq = seq;
    e.Kind = TEditKind(kind);
    quint32 n = 0;
    s >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        TRecordChange r;
        quint8 table = 0;
        qint64 id = 0;
        quint32 fields = 0;
        s >> table >> id >> r.ExistedBefore >> r.ExistsAfter >> fields;
        r.Table = TEditTable(table);
        r.Id = id;
        for (quint32 j = 0; j < fields && s.status() == QDataStream::Ok; ++j) {
            TFieldChange f;
            s >> f.Field;
            f.Before = ReadValue(s);
            f.After = ReadValue(s);
            r.Fields.append(f);
        }
        e.Records.append(r);
    }
    s >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        TFileChange f;
        s >> f.Name >> f.ExistedBefore >> f.Before >> f.After;
        e.Files.append(f);
    }
    s >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        TMailLine m;
        qint32 compte = 0;
        s >> compte >> m.Line;
        m.Compte = compte;
        e.Mails.append(m);
    }
    if (s.status() != QDataStream::Ok)
        throw EVeskError(QStringLiteral("Entrée du journal illisible"));
    return e;
}
} // namespace

TEditEntry TEditEntry::Inverted() const
{
    TEditEntry inv = *this;
    std::swap(inv.Before, inv.After);
    inv.Records.clear();
    // Taken back in the reverse order of the changes.
    for (auto it = Records.crbegin(); it != Records.crend(); ++it) {
        TRecordChange r = *it;
        std::swap(r.ExistedBefore, r.ExistsAfter);
        for (TFieldChange& f : r.Fields)
            std::swap(f.Before, f.After);
        inv.Records.append(r);
    }
    for (TFileChange& f : inv.Files)
        std::swap(f.Before, f.After);
    return inv;
}

QByteArray TEditEntry::Encode() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    Write(s, *this);
    return bytes;
}

TEditEntry TEditEntry::Decode(const QByteArray& bytes)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    return Read(s);
}

QByteArray TEditHistory::Encode() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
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
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, n = 0;
    qint64 seq = 0;
    s >> magic >> seq >> n;
    if (magic != KHistoryMagic)
        throw EVeskError(QStringLiteral("Historique des modifications illisible"));
    h.Seq = seq;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i)
        h.Undo.append(Read(s));
    s >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i)
        h.Redo.append(Read(s));
    if (s.status() != QDataStream::Ok)
        throw EVeskError(QStringLiteral("Historique des modifications illisible"));
    return h;
}
