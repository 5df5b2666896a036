// The visible records (filter over the current order), the cursor, locate,
// bookmarks and the notification of bound views.
#include "MyClientDataSet.h"

#include "MyClientDataSetFilter.h"
#include "MyClientDataSetIndex.h"
#include "MyClientDataSetStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Builds the visible records lazily and caches them until InvalidateView. The base is the active
// order (built on first use) or insertion order. With a filter on, the matching records are copied
// into FFilteredView. FView then points at either vector, and every cursor position is an index
// into it.
const std::vector<TDataRecord*>& TMyClientDataSet::View() const
{
    if (!FViewValid) {
        const std::vector<TDataRecord*>* base = &FRecords;
        if (TDataSetIndex* ix = ActiveIndex()) {
            if (!ix->Built)
                BuildIndex(*ix);
            base = &ix->Order;
        }
        if (FFiltered && FFilterExpr && Active()) {
            // The filter reads calculated values, so any pending calculations are run for all
            // records before evaluating it; otherwise records would be tested on stale calculated
            // values.
            if (FCalcPending)
                for (int f : FFilterExpr->FieldsUsed())
                    if (f >= 0 && size_t(f) < FFields.size() && FFields[size_t(f)]->Calculated())
                        EnsureCalcAll();
            FFilteredView.clear();
            auto from = base->begin(), to = base->end();
            // An order led by a date or number field only needs the range
            // the filter allows on it (the rest is evaluated record by record).
            const TDataSetIndex* ix = ActiveIndex();
            double low, high;
            // Narrowing applies only to an ascending first key part of date, float or integer
            // type, with RangeOn giving bounds and NaN leaving a side open. Example: a filter
            // allowing 10 to 20 on an integer order keeps the slice from the first key >= 10 to
            // the first key > 20. Every record in that slice still goes through the full filter.
            if (ix && !ix->Parts.empty() && !ix->Parts[0].Desc
                && (ix->Parts[0].Type == TFieldType::ftDate || ix->Parts[0].Type == TFieldType::ftFloat
                    || IsIntegerType(ix->Parts[0].Type))
                && FFilterExpr->RangeOn(ix->Parts[0].Field, low, high)) {
                const int f = ix->Parts[0].Field;
                const TRecordStore& st = *FStore;
                auto key = [f, &st](const TDataRecord* r) { return st.NumKey(r, f); };
                if (!std::isnan(low))
                    from = std::lower_bound(from, to, low, [&](const TDataRecord* r, double x) { return key(r) < x; });
                // The upper bound is searched from the already narrowed start, so the second
                // search only covers what the first one left.
                if (!std::isnan(high))
                    to = std::upper_bound(from, to, high, [&](double x, const TDataRecord* r) { return x < key(r); });
            }
            // Records are kept in base order, so the filtered view stays sorted by the active
            // order, which the binary search in PositionOf relies on.
            for (auto it = from; it < to; ++it)
                if (FFilterExpr->Evaluate(*FStore, **it))
                    FFilteredView.push_back(*it);
            FView = &FFilteredView;
        } else {
            FView = base;
        }
        FViewValid = true;
        // Positions in the old view no longer hold, so CurPos finds the current record again on
        // its next call.
        FCurPosKnown = false;
    }
    return *FView;
}

void TMyClientDataSet::InvalidateView()
{
    FViewValid = false;
    FCurPosKnown = false;
}

// Returns -1 for a null record or an empty view. With an active order, the search lands on the
// first record not less than rec and counts only if that is rec itself. Otherwise it scans from
// the end.
int TMyClientDataSet::PositionOf(const TDataRecord* rec) const
{
    const auto& v = View();
    if (!rec || v.empty())
        return -1;
    if (const TDataSetIndex* ix = ActiveIndex()) {
        auto it = std::lower_bound(v.begin(), v.end(), rec,
                                   [ix](const TDataRecord* a, const TDataRecord* b) { return ix->Less(a, b); });
        return it != v.end() && *it == rec ? int(it - v.begin()) : -1;
    }
    // Insertion order: the record looked for is most often a recent one.
    for (size_t i = v.size(); i-- > 0;)
        if (v[i] == rec)
            return int(i);
    return -1;
}

// Recomputes lazily when unknown. If the current record has left the view, for example by being
// filtered out or deleted, the cursor moves to the first record. With five visible records it goes
// to position 0; with none, FCurrent is cleared and -1 is returned.
int TMyClientDataSet::CurPos() const
{
    const auto& v = View();
    if (!FCurPosKnown) {
        FCurPos = PositionOf(FCurrent);
        if (FCurPos < 0 && !v.empty()) {
            FCurrent = v.front();
            FCurPos = 0;
        } else if (v.empty()) {
            FCurrent = nullptr;
        }
        FCurPosKnown = true;
    }
    return FCurPos;
}

void TMyClientDataSet::SetCurrent(int pos)
{
    const auto& v = View();
    if (v.empty()) {
        FCurrent = nullptr;
        FCurPos = -1;
        FBof = FEof = true;
    } else {
        // Out-of-range positions are clamped rather than rejected: -1 on three records gives 0,
        // and 7 gives 2.
        pos = std::clamp(pos, 0, int(v.size()) - 1);
        FCurrent = v[size_t(pos)];
        FCurPos = pos;
        FBof = FEof = false;
    }
    FCurPosKnown = true;
}

bool TMyClientDataSet::PassesFilter(const TDataRecord* rec) const
{
    return !FFiltered || !FFilterExpr || FFilterExpr->Evaluate(*FStore, *rec);
}

// Keeps an already built filtered view in step with one new record instead of rebuilding it. With
// no active order, only a record appended at the end of FRecords keeps insertion order when
// pushed. Any other case drops the view.
void TMyClientDataSet::ViewInsert(TDataRecord* rec)
{
    FCurPosKnown = false;
    if (!FViewValid || FView != &FFilteredView)
        return; // the view is the order itself, already up to date
    if (!FFilterExpr->Evaluate(*FStore, *rec))
        return;
    if (const TDataSetIndex* ix = ActiveIndex()) {
        FFilteredView.insert(std::lower_bound(FFilteredView.begin(), FFilteredView.end(), rec,
                                              [ix](const TDataRecord* a, const TDataRecord* b) { return ix->Less(a, b); }),
                             rec);
    } else if (!FRecords.empty() && FRecords.back() == rec) {
        FFilteredView.push_back(rec);
    } else {
        InvalidateView();
    }
}

void TMyClientDataSet::ViewRemove(TDataRecord* rec)
{
    FCurPosKnown = false;
    if (!FViewValid || FView != &FFilteredView)
        return;
    // The view is valid here, so PositionOf searches this same filtered vector and the position
    // can be erased directly.
    const int pos = PositionOf(rec);
    if (pos >= 0)
        FFilteredView.erase(FFilteredView.begin() + pos);
    FCurPosKnown = false;
}

// --- Navigation ---

int TMyClientDataSet::RecordCount() const { return Active() ? int(View().size()) : 0; }

// One-based; an empty view gives CurPos -1, hence 0.
int TMyClientDataSet::RecNo() const { return Active() ? CurPos() + 1 : 0; }

void TMyClientDataSet::First()
{
    CheckBrowseMode();
    SetCurrent(0);
    // SetCurrent clears Bof on a non-empty view, so it is set again afterwards; the same holds for
    // Eof in Last.
    FBof = true;
    FireEvent(AfterScroll);
    NotifyCursor();
}

void TMyClientDataSet::Last()
{
    CheckBrowseMode();
    SetCurrent(RecordCount() - 1);
    FEof = true;
    FireEvent(AfterScroll);
    NotifyCursor();
}

void TMyClientDataSet::Next()
{
    CheckBrowseMode();
    const int p = CurPos();
    // At the last record nothing moves and no AfterScroll or cursor notification fires. Bof is
    // also set only when the view is empty.
    if (p < 0 || p + 1 >= RecordCount()) {
        FEof = true;
        FBof = p < 0;
        return;
    }
    SetCurrent(p + 1);
    FireEvent(AfterScroll);
    NotifyCursor();
}

void TMyClientDataSet::Prior()
{
    CheckBrowseMode();
    const int p = CurPos();
    if (p <= 0) {
        FBof = true;
        FEof = p < 0;
        return;
    }
    SetCurrent(p - 1);
    FireEvent(AfterScroll);
    NotifyCursor();
}

void TMyClientDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    // Staying on the same record fires nothing; numbers out of range are clamped by SetCurrent.
    if (recNo - 1 == CurPos())
        return;
    SetCurrent(recNo - 1);
    FireEvent(AfterScroll);
    NotifyCursor();
}

TBookmark TMyClientDataSet::GetBookmark() const
{
    if (!Active() || CurPos() < 0)
        return 0;
    // The bookmark is the record's Seq; 0 stands for none and is refused by BookmarkValid and
    // GotoBookmark.
    return FCurrent->Seq;
}

static TDataRecord* FindBySeq(const std::vector<TDataRecord*>& records, TBookmark b)
{
    for (size_t i = records.size(); i-- > 0;)
        if (records[i]->Seq == b)
            return records[i];
    return nullptr;
}

bool TMyClientDataSet::BookmarkValid(TBookmark b) const
{
    if (!Active() || b == 0)
        return false;
    // A bookmark is valid only while its record exists and is in the current view, so a
    // filtered-out record gives false.
    return PositionOf(FindBySeq(FRecords, b)) >= 0;
}

void TMyClientDataSet::GotoBookmark(TBookmark b)
{
    CheckBrowseMode();
    const int pos = Active() && b ? PositionOf(FindBySeq(FRecords, b)) : -1;
    if (pos < 0)
        throw EDataSetError(QStringLiteral("Enregistrement non trouvé"));
    SetCurrent(pos);
    FireEvent(AfterScroll);
    NotifyCursor();
}

bool TMyClientDataSet::Locate(const QString& fields, const QVariant& values, int options)
{
    CheckBrowseMode();
    // Field names are separated by ';'; a single field takes the value as is, several take a list
    // of the same length.
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList vals;
    if (names.size() == 1)
        vals << values;
    else
        vals = values.toList();
    if (vals.size() != names.size())
        throw EDataSetError(QStringLiteral("Nombre de valeurs incorrect pour la recherche sur %1").arg(fields));
    struct TKey {
        int Field;
        TFieldType Type;
        QVariant Value;
        QString Text;
    };
    std::vector<TKey> keys;
    for (int i = 0; i < names.size(); ++i) {
        const TField* f = FieldByName(names[i].trimmed());
        TKey k{f->Index(), f->DataType(), {}, {}};
        try {
            // String keys are compared as text; other values are coerced to the field type.
            k.Value = IsStringType(f->DataType()) ? QVariant(vals[i].toString()) : CoerceValue(vals[i], FFieldDefs[f->Index()]);
        } catch (const EDataSetError&) {
            return false; // a value the field cannot hold matches nothing
        }
        k.Text = k.Value.toString();
        keys.push_back(k);
        if (f->Calculated())
            EnsureCalcAll();
    }
    // By the auto-increment field: one hash look-up while its values are unique.
    if (keys.size() == 1 && keys[0].Field == FAutoIndex && !keys[0].Value.isNull()) {
        if (TDataRecord* r = FindById(keys[0].Value.toInt()); r || FIdsUnique) {
            const int pos = PositionOf(r);
            if (pos < 0)
                return false;
            SetCurrent(pos);
            FireEvent(AfterScroll);
            NotifyCursor();
            return true;
        }
    }
    const auto cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto match = [&](const TDataRecord* r) {
        for (const TKey& k : keys) {
            const QVariant v = RecordValue(r, k.Field);
            if (IsStringType(k.Type)) {
                const QString s = v.toString();
                // With loPartialKey, "Dup" matches "Dupont"; case follows loCaseInsensitive.
                if ((options & loPartialKey) ? !s.startsWith(k.Text, cs) : s.compare(k.Text, cs) != 0)
                    return false;
            } else if (IsIntegerType(k.Type)) {
                // A null key matches only a null value, and the other way round.
                if (v.isNull() != k.Value.isNull() || (!v.isNull() && v.toInt() != k.Value.toInt()))
                    return false;
            } else if (CompareFieldValues(v, k.Value, k.Type, false) != 0) {
                return false;
            }
        }
        return true;
    };
    // Linear scan in view order; the first matching record becomes current.
    const auto& v = View();
    for (size_t i = 0; i < v.size(); ++i)
        if (match(v[i])) {
            SetCurrent(int(i));
            FireEvent(AfterScroll);
            NotifyCursor();
            return true;
        }
    return false;
}

const TDataRecord* TMyClientDataSet::RecordAt(int row) const
{
    if (!Active())
        return nullptr;
    const auto& v = View();
    return row >= 0 && size_t(row) < v.size() ? v[size_t(row)] : nullptr;
}

QVariant TMyClientDataSet::ValueAt(int row, int field) const
{
    // While editing, the current row reads from the edit buffer, so bound views show values not
    // yet posted.
    if (FState == TDataSetState::dsEdit && row == CurPos())
        return FBuffer[size_t(field)];
    const TDataRecord* r = RecordAt(row);
    return r && field >= 0 && field < FieldCount() ? RecordValue(r, field) : QVariant();
}

// --- Filter ---

void TMyClientDataSet::SetFilter(const QString& expression)
{
    std::unique_ptr<TFilterExpr> expr;
    if (!expression.trimmed().isEmpty()) {
        // The expression is parsed before any state changes, so a parse error leaves the previous
        // filter in place. A blank expression clears it.
        expr = TFilterExpr::Parse(expression);
        if (Active())
            expr->Bind(FFieldDefs);
    }
    if (Active())
        CheckBrowseMode();
    FFilter = expression;
    FFilterExpr = std::move(expr);
    if (Active() && FFiltered) {
        InvalidateView();
        SetCurrent(0);
        NotifyChanged();
        NotifyCursor();
    }
}

void TMyClientDataSet::SetFiltered(bool on)
{
    if (Active())
        CheckBrowseMode();
    if (on == FFiltered)
        return;
    // A filter set while inactive is bound here, when filtering is turned on on an active dataset.
    if (on && Active() && FFilterExpr && !FFilterExpr->Bound())
        FFilterExpr->Bind(FFieldDefs);
    FFiltered = on;
    if (Active()) {
        InvalidateView();
        SetCurrent(0);
        NotifyChanged();
        NotifyCursor();
    }
}

// --- Bound views ---

void TMyClientDataSet::DisableControls() { ++FDisableCount; }

void TMyClientDataSet::EnableControls()
{
    // Disable and Enable calls nest; only the last Enable emits. It emits both signals, because
    // notifications were dropped while disabled rather than queued.
    if (FDisableCount > 0 && --FDisableCount == 0) {
        emit Changed();
        emit CursorMoved(Active() ? CurPos() : -1);
    }
}

void TMyClientDataSet::NotifyChanged()
{
    if (FDisableCount == 0)
        emit Changed();
}

void TMyClientDataSet::NotifyRecord(int row)
{
    if (FDisableCount == 0)
        emit RecordChanged(row);
}

void TMyClientDataSet::NotifyCursor()
{
    if (FDisableCount == 0)
        emit CursorMoved(Active() ? CurPos() : -1);
}

// --- Look-up by the auto-increment field ---

TDataRecord* TMyClientDataSet::FindById(qint64 id) const
{
    const int f = FAutoIndex;
    if (f < 0)
        return nullptr;
    // The map is rebuilt from FRecords, skipping records with no id and those flagged rfGone. Any
    // repeated id clears FIdsUnique.
    if (!FIdsValid) {
        FIds.clear();
        FIds.reserve(qsizetype(FRecords.size()));
        FIdsUnique = true;
        for (TDataRecord* r : FRecords)
            if (TRecordStore::Has(r, f) && !(r->Flags & rfGone)) {
                auto& slot = FIds[TRecordStore::Int(r, f)];
                if (slot)
                    FIdsUnique = false;
                slot = r;
            }
        FIdsValid = true; // kept up to date on post and delete
    }
    // Once any id repeats, every look-up returns nullptr, and callers such as Locate then scan
    // instead.
    return FIdsUnique ? FIds.value(id) : nullptr;
}
