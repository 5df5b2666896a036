// Writes into stored records without Edit/Post: a walk that rewrites one
// field of many records (running balances) costs a slot write per record
// instead of a record copy, a recalculation and an order search each.
#include "MyClientDataSet.h"

#include "MyClientDataSetFilter.h"
#include "MyClientDataSetIndex.h"
#include "MyClientDataSetStore.h"

#include <algorithm>
#include <limits>

namespace {
const size_t KNotFound = std::numeric_limits<size_t>::max();

bool Reads(const TDataSetIndex& ix, quint64 fields)
{
    return std::any_of(ix.Parts.begin(), ix.Parts.end(), [fields](const TIndexKeyPart& p) { return (fields >> p.Field) & 1u; });
}
} // namespace

// Wraps one write in a one-element span, so it goes through the same checks, notifications and
// order upkeep as SetRecordValues.
void TMyClientDataSet::SetRecordValue(const TDataRecord* rec, int field, const QVariant& value)
{
    const TRecordWrite w{rec, value};
    SetRecordValues(field, {&w, 1});
}

// `rec` sat at `pos` of a sorted order before its key changed: moves it where
// the new key belongs. False when it stays.
bool TMyClientDataSet::MoveInOrder(TDataSetIndex& ix, TDataRecord* rec, size_t pos) const
{
    // Only the neighbours of `pos` are compared, so the rest of the order must still be sorted and
    // only `rec` may be out of place.
    auto& o = ix.Order;
    auto less = [&ix](const TDataRecord* a, const TDataRecord* b) { return ix.Less(a, b); };
    const auto at = o.begin() + qsizetype(pos);
    if (pos > 0 && less(rec, o[pos - 1])) {
        // Moving down: lower_bound over [begin, pos) finds the slot, and rotate shifts the records
        // between it and `pos` one place right. For example, keys 1,3,5,7 with `rec` at position 3
        // now keyed 2: lower_bound gives position 1, and the order becomes 1,2,3,5.
        std::rotate(std::lower_bound(o.begin(), at, rec, less), at, at + 1);
        return true;
    }
    if (pos + 1 < o.size() && less(o[pos + 1], rec)) {
        // Moving up: `rec` lands just before the first record not less than it. For example, keys
        // 1,3,5,7 with `rec` at position 0 now keyed 6: lower_bound gives the 7 at position 3, and
        // the rotation yields 3,5,6,7.
        std::rotate(at, at + 1, std::lower_bound(at + 1, o.end(), rec, less));
        return true;
    }
    return false;
}

void TMyClientDataSet::SetRecordValues(int field, std::span<const TRecordWrite> writes)
{
    RequireBrowse();
    if (field < 0 || field >= FieldCount())
        throw EDataSetError(QStringLiteral("Champ n° %1 non trouvé").arg(field));
    const TField* f = FFields[size_t(field)].get();
    if (f->Calculated() || f->ReadOnly)
        throw EDataSetError(QStringLiteral("Le champ '%1' ne peut pas être modifié").arg(f->FieldName()));
    // Every record is checked before anything is written, so a foreign or null record raises with
    // the table untouched.
    for (const TRecordWrite& w : writes)
        if (!w.Record || w.Record->Owner != this)
            throw EDataSetError(QStringLiteral("Enregistrement absent de la table"));
    if (!writes.empty())
        ++FWriteSerial;
    // The hook runs for every requested write before any value is coerced, including writes later
    // skipped as unchanged.
    if (OnRecordWrite)
        for (const TRecordWrite& w : writes)
            OnRecordWrite(w.Record, field);

    // Calculated fields may follow the written one.
    quint64 touched = quint64(1) << field;
    const bool calc = OnCalcFields && HasCalcFields();
    if (calc)
        for (size_t i = 0; i < FFields.size(); ++i)
            if (FFields[i]->Calculated())
                touched |= quint64(1) << i;
    const TDataSetIndex* active = ActiveIndex();
    bool reordered = false; // the visible order changed
    std::vector<TDataSetIndex*> orders; // built orders whose key reads a touched field
    for (auto& ix : FIndexes)
        if (ix->Built && Reads(*ix, touched))
            orders.push_back(ix.get());
    if (FAdHocIndex && FAdHocIndex->Built && Reads(*FAdHocIndex, touched))
        orders.push_back(FAdHocIndex.get());
    // Many records moving: sorting again on next use is cheaper than moving each.
    if (!orders.empty() && writes.size() * 16 > FRecords.size()) {
        for (TDataSetIndex* ix : orders) {
            ix->Built = false;
            ix->Order.clear();
            reordered = reordered || ix == active;
        }
        orders.clear();
    }

    const TFieldDef& def = FFieldDefs[field];
    // For each order, the record's position found under its old key, taken before the slot is
    // overwritten.
    std::vector<size_t> at(orders.size());
    int changed = 0;
    const TDataRecord* last = nullptr;
    // Runs once after the loop, and also when a write throws, so the records already written are
    // counted and announced before the error propagates.
    auto finish = [&] {
        if (changed == 0)
            return;
        if (field == FAutoIndex)
            InvalidateIds();
        bool viewChanged = reordered;
        // A filtered view is rebuilt when the filter reads a touched field or the visible order
        // moved. An unfiltered view is rebuilt only in the second case.
        if (FFiltered && FFilterExpr) {
            for (int u : FFilterExpr->FieldsUsed())
                if (u >= 0 && ((touched >> u) & 1u))
                    viewChanged = true;
            if (viewChanged)
                InvalidateView();
        } else if (reordered) {
            InvalidateView();
        }
        FDataChanged = true;
        FChangeCount += changed;
        // A single change that leaves the view as it was gets a per-row notice for `last`, its
        // only changed record. Any other case gets a general change notice.
        if (viewChanged || changed > 1) {
            NotifyChanged();
            if (viewChanged)
                NotifyCursor();
        } else if (FDisableCount == 0) {
            const int row = PositionOf(last);
            if (row >= 0)
                NotifyRecord(row);
        }
    };
    try {
        for (const TRecordWrite& w : writes) {
            auto* rec = const_cast<TDataRecord*>(w.Record);
            const QVariant v = CoerceValue(w.Value, def);
            const bool empty = !v.isValid() || v.isNull();
            // A write is skipped when a held value equals the new non-empty one, or when the slot
            // is empty and the new value is empty too. Skipped writes do not count in `changed`.
            if (TRecordStore::Has(rec, field) ? !empty && FStore->Get(rec, field) == v : empty)
                continue;
            // lower_bound must see the keys the record is currently sorted under, so stale
            // calculated fields are computed first.
            if (calc && !orders.empty() && !(rec->Flags & rfCalcDone))
                CalcRecord(rec); // the orders hold it by its present keys
            for (size_t i = 0; i < orders.size(); ++i) {
                const TDataSetIndex* ix = orders[i];
                if (!ix->Built)
                    continue;
                auto it = std::lower_bound(ix->Order.begin(), ix->Order.end(), rec,
                                           [ix](const TDataRecord* a, const TDataRecord* b) { return ix->Less(a, b); });
                at[i] = it != ix->Order.end() && *it == rec ? size_t(it - ix->Order.begin()) : KNotFound;
            }
            FStore->Set(rec, field, v);
            ++changed;
            last = rec;
            // Without orders to maintain, the recalculation is only flagged and deferred. With
            // orders, it runs now so the new calculated keys can position the record.
            if (calc) {
                rec->Flags &= ~quint32(rfCalcDone);
                FCalcPending = true;
                if (!orders.empty())
                    CalcRecord(rec);
            }
            for (size_t i = 0; i < orders.size(); ++i) {
                TDataSetIndex* ix = orders[i];
                if (!ix->Built)
                    continue;
                if (at[i] == KNotFound) {
                    ix->Built = false; // not found: cannot happen with a consistent order; sort again
                    ix->Order.clear();
                    reordered = reordered || ix == active;
                } else if (MoveInOrder(*ix, rec, at[i])) {
                    reordered = reordered || ix == active;
                }
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}
