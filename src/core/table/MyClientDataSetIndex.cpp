// Named and ad-hoc indexes: sorted record vectors built on first use and
// kept up to date on post and delete.
#include "MyClientDataSet.h"

#include "MyClientDataSetIndex.h"
#include "MyClientDataSetStore.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

// Ties on every key part fall to Seq, so two records with different Seq never compare equal. This
// is what lets lower_bound land on one specific record.
int TDataSetIndex::Compare(const TDataRecord* a, const TDataRecord* b) const
{
    if (a == b)
        return 0;
    for (const TIndexKeyPart& p : Parts) {
        const int c = Store->Compare(a, b, p.Field, p.Type, p.CaseIns);
        if (c != 0)
            return p.Desc ? -c : c;
    }
    return a->Seq < b->Seq ? -1 : (a->Seq > b->Seq ? 1 : 0);
}

bool TDataSetIndex::UsesField(int field) const
{
    return std::any_of(Parts.begin(), Parts.end(), [field](const TIndexKeyPart& p) { return p.Field == field; });
}

// `order[i]` is the position in `records` of the i-th record in sorted order. When `checked` is
// set, only the sizes are verified. On any false return, Order and Built are left as they were.
bool TDataSetIndex::Adopt(const std::vector<TDataRecord*>& records, const std::vector<quint32>& order, bool checked)
{
    const size_t n = records.size();
    if (order.size() != n)
        return false;
    if (checked) {
        Order.resize(n);
        for (size_t i = 0; i < n; ++i)
            Order[i] = records[order[i]];
        Built = true;
        return true;
    }
    // Keys held in the slots (dates, numbers: the usual date order) are
    // compared there; texts need the collation.
    const bool plain = std::none_of(Parts.begin(), Parts.end(), [this](const TIndexKeyPart& p) {
        const TSlotKind k = Store->Kind(p.Field);
        return k == TSlotKind::Text || k == TSlotKind::Bytes;
    });
    auto plainLess = [this](const TDataRecord* a, const TDataRecord* b) {
        for (const TIndexKeyPart& p : Parts) {
            const bool ha = TRecordStore::Has(a, p.Field), hb = TRecordStore::Has(b, p.Field);
            int c;
            if (!ha || !hb) {
                // A missing value sorts before a present one, or after it on a descending part.
                c = ha == hb ? 0 : (ha ? 1 : -1);
            } else if (Store->Kind(p.Field) == TSlotKind::Float) {
                const double x = TRecordStore::Float(a, p.Field), y = TRecordStore::Float(b, p.Field);
                c = x < y ? -1 : (y < x ? 1 : 0);
            } else {
                const qint64 x = TRecordStore::Int(a, p.Field), y = TRecordStore::Int(b, p.Field);
                c = x < y ? -1 : (y < x ? 1 : 0);
            }
            if (c != 0)
                return p.Desc ? c > 0 : c < 0;
        }
        return a->Seq < b->Seq;
    };
    std::vector<quint8> seen(n);
    std::vector<TDataRecord*> sorted(n);
    for (size_t i = 0; i < n; ++i) {
        const quint32 k = order[i];
        // The order must be a permutation: an entry out of range or repeated, such as {0,0,2},
        // fails at the second 0.
        if (k >= n || seen[k])
            return false;
        seen[k] = true;
        sorted[i] = records[k];
        // Neighbours must be strictly ascending under the index's own comparison. Records with
        // equal keys are therefore accepted only in Seq order.
        if (i > 0 && !(plain ? plainLess(sorted[i - 1], sorted[i]) : Less(sorted[i - 1], sorted[i])))
            return false;
    }
    Order = std::move(sorted);
    Built = true;
    return true;
}

// Splits on ';', trims each name and drops blanks, so "A; ;B" gives [A, B].
static QStringList SplitFields(const QString& fields)
{
    QStringList l;
    for (const QString& s : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            l << s.trimmed();
    return l;
}

// Names match the first field definition case-insensitively. A part is descending if the whole
// index is descending or its name appears in DescFields.
std::vector<TIndexKeyPart> IndexKeyParts(const QList<TFieldDef>& defs, const TIndexDef& def)
{
    std::vector<TIndexKeyPart> parts;
    const QStringList desc = SplitFields(def.DescFields);
    for (const QString& name : SplitFields(def.Fields)) {
        int f = -1;
        for (int i = 0; i < defs.size() && f < 0; ++i)
            if (defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                f = i;
        if (f < 0)
            continue; // a definition naming a missing field orders by the rest
        TIndexKeyPart p;
        p.Field = f;
        p.Type = defs[f].DataType;
        p.CaseIns = def.Options & ixCaseInsensitive;
        p.Desc = (def.Options & ixDescending) || desc.contains(name, Qt::CaseInsensitive);
        parts.push_back(p);
    }
    return parts;
}

std::unique_ptr<TDataSetIndex> TMyClientDataSet::MakeIndex(const TIndexDef& def) const
{
    auto ix = std::make_unique<TDataSetIndex>();
    ix->Store = FStore.get();
    ix->Def = def;
    ix->Parts = IndexKeyParts(FFieldDefs, def);
    return ix;
}

// Recreates the index objects from the definitions, including the ad-hoc one from
// FIndexFieldNames. Without fields, no index objects exist, and the ad-hoc index is dropped.
void TMyClientDataSet::ResetIndexes()
{
    FIndexes.clear();
    if (FFields.empty()) {
        FAdHocIndex.reset();
        return;
    }
    for (const TIndexDef& d : FIndexDefs)
        FIndexes.push_back(MakeIndex(d));
    if (!FIndexFieldNames.isEmpty()) {
        FAdHocIndex = MakeIndex({QString(), FIndexFieldNames, QString(), FIndexFieldsDesc ? int(ixDescending) : 0});
    }
    InvalidateView();
}

TDataSetIndex* TMyClientDataSet::FindIndex(const QString& name) const
{
    for (const auto& ix : FIndexes)
        if (ix->Def.Name.compare(name, Qt::CaseInsensitive) == 0)
            return ix.get();
    return nullptr;
}

TDataSetIndex* TMyClientDataSet::ActiveIndex() const
{
    // An ad-hoc field list takes precedence over a named index.
    if (FAdHocIndex)
        return FAdHocIndex.get();
    return FIndexName.isEmpty() ? nullptr : FindIndex(FIndexName);
}

// Sorting compares precomputed numeric keys: texts are replaced by their rank
// among the distinct texts of the field, so the collation runs only over
// distinct values.
void TMyClientDataSet::BuildIndex(TDataSetIndex& ix) const
{
    // Calculated key fields must hold current values before any key is read.
    for (const TIndexKeyPart& p : ix.Parts)
        if (FFields[size_t(p.Field)]->Calculated())
            EnsureCalcAll();
    const TRecordStore& st = *FStore;
    const size_t n = FRecords.size();
    const size_t k = ix.Parts.size();
    // Row-major key table: record i's key for part p is at i*k+p.
    std::vector<double> keys(n * k);
    const double kNull = -std::numeric_limits<double>::infinity();
    for (size_t p = 0; p < k; ++p) {
        const TIndexKeyPart& part = ix.Parts[p];
        const int f = part.Field;
        const TSlotKind kind = st.Kind(f);
        if (kind == TSlotKind::Text || kind == TSlotKind::Bytes) {
            // Rank of each pool entry the field uses.
            std::vector<int> rank(size_t(st.PoolSize()), -1);
            std::vector<quint32> used;
            for (const TDataRecord* r : FRecords)
                if (TRecordStore::Has(r, f)) {
                    const auto id = quint32(TRecordStore::Int(r, f));
                    if (rank[id] < 0) {
                        rank[id] = 0;
                        used.push_back(id);
                    }
                }
            auto value = [&](quint32 id) {
                return kind == TSlotKind::Text ? QVariant(st.PoolText(id)) : QVariant(st.PoolBytes(id));
            };
            std::vector<QVariant> values(used.size());
            for (size_t i = 0; i < used.size(); ++i)
                values[i] = value(used[i]);
            std::vector<size_t> byValue(used.size());
            for (size_t i = 0; i < byValue.size(); ++i)
                byValue[i] = i;
            std::sort(byValue.begin(), byValue.end(), [&](size_t a, size_t b) {
                return CompareFieldValues(values[a], values[b], part.Type, part.CaseIns) < 0;
            });
            int rk = 0;
            for (size_t i = 0; i < byValue.size(); ++i) {
                // Values the collation treats as equal share a rank. Case-insensitively,
                // "b","A","a" give A and a rank 0 and b rank 1.
                if (i > 0 && CompareFieldValues(values[byValue[i - 1]], values[byValue[i]], part.Type, part.CaseIns) != 0)
                    ++rk;
                rank[used[byValue[i]]] = rk;
            }
            for (size_t i = 0; i < n; ++i) {
                const TDataRecord* r = FRecords[i];
                // An empty text takes -infinity, below every rank.
                keys[i * k + p] = TRecordStore::Has(r, f) ? rank[size_t(TRecordStore::Int(r, f))] : kNull;
            }
            continue;
        }
        for (size_t i = 0; i < n; ++i)
            keys[i * k + p] = st.NumKey(FRecords[i], f);
    }
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const double* ka = &keys[a * k];
        const double* kb = &keys[b * k];
        for (size_t p = 0; p < k; ++p)
            if (ka[p] != kb[p])
                return ix.Parts[p].Desc ? ka[p] > kb[p] : ka[p] < kb[p];
        // The tie-break matches Compare, so later lower_bound searches agree with this order.
        return FRecords[a]->Seq < FRecords[b]->Seq;
    });
    ix.Order.resize(n);
    for (size_t i = 0; i < n; ++i)
        ix.Order[i] = FRecords[order[i]];
    ix.Built = true;
}

void TMyClientDataSet::IndexInsert(TDataRecord* rec)
{
    // The record must already hold its final keys. Unbuilt orders are skipped.
    auto put = [rec](TDataSetIndex& ix) {
        if (!ix.Built)
            return;
        ix.Order.insert(std::lower_bound(ix.Order.begin(), ix.Order.end(), rec,
                                         [&ix](const TDataRecord* a, const TDataRecord* b) { return ix.Less(a, b); }),
                        rec);
    };
    for (auto& ix : FIndexes)
        put(*ix);
    if (FAdHocIndex)
        put(*FAdHocIndex);
}

// Must run while `rec` still holds the keys it is sorted under, or lower_bound misses it and the
// order is marked unbuilt.
void TMyClientDataSet::IndexRemove(TDataRecord* rec)
{
    auto take = [this, rec](TDataSetIndex& ix) {
        if (!ix.Built)
            return;
        auto it = std::lower_bound(ix.Order.begin(), ix.Order.end(), rec,
                                   [&ix](const TDataRecord* a, const TDataRecord* b) { return ix.Less(a, b); });
        if (it != ix.Order.end() && *it == rec) {
            ix.Order.erase(it);
        } else {
            ix.Built = false; // cannot happen with a consistent order; rebuild
            InvalidateView();
        }
    };
    for (auto& ix : FIndexes)
        take(*ix);
    if (FAdHocIndex)
        take(*FAdHocIndex);
}

bool TMyClientDataSet::IndexKeyChanged(const TDataSetIndex& ix, const TDataRecord* before, const std::vector<QVariant>& after) const
{
    // `after` holds one value per field position, compared with the stored value of each key
    // field.
    for (const TIndexKeyPart& p : ix.Parts)
        if (RecordValue(before, p.Field) != after[size_t(p.Field)])
            return true;
    return false;
}

// --- Definitions ---

QStringList TMyClientDataSet::IndexDefsText() const
{
    QStringList l;
    for (const TIndexDef& d : FIndexDefs)
        l << d.ToText();
    return l;
}

void TMyClientDataSet::AddIndex(const QString& name, const QString& fields, int options, const QString& descFields)
{
    const TIndexDef def{name, fields, descFields, options};
    // Names compare case-insensitively. Re-adding an identical definition does nothing, while a
    // different one under the same name raises.
    for (const TIndexDef& d : FIndexDefs)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (d.SameAs(def))
                return;
            throw EDataSetError(QStringLiteral("L'index '%1' existe déjà avec une autre définition").arg(name));
        }
    const QStringList names = SplitFields(fields);
    if (names.isEmpty())
        throw EDataSetError(QStringLiteral("L'index '%1' ne porte sur aucun champ").arg(name));
    for (const QString& f : names)
        if (!std::any_of(FFieldDefs.begin(), FFieldDefs.end(),
                         [&](const TFieldDef& d) { return d.Name.compare(f, Qt::CaseInsensitive) == 0; }))
            throw EDataSetError(QStringLiteral("Champ '%1' non trouvé").arg(f));
    FIndexDefs.append(def);
    // Without fields, only the definition is kept. ResetIndexes creates the index object later.
    if (!FFields.empty())
        FIndexes.push_back(MakeIndex(def));
}

void TMyClientDataSet::DeleteIndex(const QString& name)
{
    for (int i = 0; i < FIndexDefs.size(); ++i)
        if (FIndexDefs[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
            const bool current = FIndexName.compare(name, Qt::CaseInsensitive) == 0;
            FIndexDefs.removeAt(i);
            // FIndexes parallels FIndexDefs by position. It may be shorter, or empty when there
            // are no fields.
            if (size_t(i) < FIndexes.size())
                FIndexes.erase(FIndexes.begin() + i);
            if (current) {
                FIndexName.clear();
                InvalidateView();
                NotifyChanged();
            }
            return;
        }
    throw EDataSetError(QStringLiteral("Index '%1' non trouvé").arg(name));
}

void TMyClientDataSet::SetIndexName(const QString& name)
{
    if (Active()) {
        CheckBrowseMode();
        if (!name.isEmpty() && !FindIndex(name))
            throw EDataSetError(QStringLiteral("Index '%1' non trouvé").arg(name));
    }
    // Setting a name clears any ad-hoc field list, so at most one of the two is active.
    if (name == FIndexName && !FAdHocIndex)
        return;
    FIndexName = name;
    FIndexFieldNames.clear();
    FAdHocIndex.reset();
    InvalidateView();
    if (Active()) {
        CurPos(); // stays on the same record
        NotifyChanged();
        NotifyCursor();
    }
}

// An empty list leaves neither a name nor an ad-hoc index, and ActiveIndex then returns null.
void TMyClientDataSet::SetIndexFieldNames(const QString& fields, bool descending)
{
    if (Active())
        CheckBrowseMode();
    FIndexName.clear();
    FIndexFieldNames = fields;
    FIndexFieldsDesc = descending;
    FAdHocIndex.reset();
    if (!fields.isEmpty() && !FFields.empty())
        FAdHocIndex = MakeIndex({QString(), fields, QString(), descending ? int(ixDescending) : 0});
    InvalidateView();
    if (Active()) {
        CurPos();
        NotifyChanged();
        NotifyCursor();
    }
}

// Returns the auto-increment field name, empty when there is none, in which case no index is
// added.
QString TMyClientDataSet::AddIndexAutoInc()
{
    const QString f = GetAutoIncField();
    if (!f.isEmpty())
        AddIndex(QStringLiteral("IX") + f, f);
    return f;
}

// An unknown name is ignored. The index takes the definition's spelling, such as "IXName".
void TMyClientDataSet::AddIndexOnField(const QString& field)
{
    for (const TFieldDef& d : FFieldDefs)
        if (d.Name.compare(field, Qt::CaseInsensitive) == 0) {
            AddIndex(QStringLiteral("IX") + d.Name, d.Name, ixCaseInsensitive);
            return;
        }
}

void TMyClientDataSet::AddIndexOnField(const QStringList& fields)
{
    for (const QString& f : fields)
        AddIndexOnField(f);
}

void TMyClientDataSet::AddIndexTable(const QString& masterField)
{
    // Starts at position 1, so the first field definition never gets an index. Calculated fields
    // are skipped.
    for (int i = 1; i < FFieldDefs.size(); ++i) {
        const TFieldDef d = FFieldDefs[i];
        if (d.Calculated)
            continue;
        const QString name = QStringLiteral("IX") + d.Name;
        if (!masterField.isEmpty() && d.Name.compare(masterField, Qt::CaseInsensitive) == 0) {
            AddIndex(name, d.Name, ixCaseInsensitive);
            continue;
        }
        switch (d.DataType) {
        case TFieldType::ftString:
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftBoolean:
        case TFieldType::ftFloat:
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftWideString:
        case TFieldType::ftByte:
            // Each listed type is indexed as "field;master", or alone when there is no master.
            // Other types get no index.
            AddIndex(name, masterField.isEmpty() ? d.Name : d.Name + QLatin1Char(';') + masterField, ixCaseInsensitive);
            break;
        default:
            break;
        }
    }
}

// Drops every definition and index, then closes the table.
void TMyClientDataSet::ClearIndexDataSet()
{
    FIndexName.clear();
    FIndexFieldNames.clear();
    FAdHocIndex.reset();
    FIndexes.clear();
    FIndexDefs.clear();
    InvalidateView();
    Close();
}

// Returns the records whose key prefix lies between `low` and `high`, both included. Keys shorter
// than the index compare only their prefix, so on (Name, Date), ["B"] to ["C"] spans every date of
// names B to C.
std::vector<const TDataRecord*> TMyClientDataSet::IndexRange(const QString& name, const QVariantList& low, const QVariantList& high) const
{
    RequireActive();
    TDataSetIndex* ix = FindIndex(name);
    if (!ix)
        throw EDataSetError(QStringLiteral("Index '%1' non trouvé").arg(name));
    if (!ix->Built)
        BuildIndex(*ix);
    // Record against a key prefix, in the index's direction.
    const auto compare = [this, ix](const TDataRecord* r, const QVariantList& key) {
        const size_t n = std::min(size_t(key.size()), ix->Parts.size());
        for (size_t i = 0; i < n; ++i) {
            const TIndexKeyPart& p = ix->Parts[i];
            const QVariant k = CoerceValue(key[qsizetype(i)], FFieldDefs[p.Field]);
            const int c = CompareFieldValues(RecordValue(r, p.Field), k, p.Type, p.CaseIns);
            // On a descending part, the range follows the index direction, so `low` is the larger
            // value: [10] to [5] returns 10 down to 5.
            if (c != 0)
                return p.Desc ? -c : c;
        }
        return 0;
    };
    const auto& order = ix->Order;
    // partition_point needs the order to be sorted by this same prefix comparison. `from` is the
    // first record not below `low`, and `to` is the first record beyond `high`.
    const auto from = std::partition_point(order.begin(), order.end(), [&](const TDataRecord* r) { return compare(r, low) < 0; });
    const auto to = std::partition_point(from, order.end(), [&](const TDataRecord* r) { return compare(r, high) <= 0; });
    return {from, to};
}
