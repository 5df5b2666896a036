// Writes by number in one go (a journal replay): records appended, changed
// or deleted straight in the store, the built orders merged once at the end.
// One by one, each new record would move half an order of 100,000 pointers
// and run the calculations of every field set.
#include "MyClientDataSet.h"

#include "MyClientDataSetIndex.h"
#include "MyClientDataSetStore.h"

#include <algorithm>

namespace {
// The sorted `add` merged into the order: one binary search per added
// record, the runs between them copied.
void MergeInto(TDataSetIndex& ix, std::vector<TDataRecord*> add)
{
    auto less = [&ix](const TDataRecord* a, const TDataRecord* b) { return ix.Less(a, b); };
    std::sort(add.begin(), add.end(), less);
    std::vector<TDataRecord*> merged;
    merged.reserve(ix.Order.size() + add.size());
    auto from = ix.Order.begin();
    for (TDataRecord* r : add) {
        const auto at = std::lower_bound(from, ix.Order.end(), r, less);
        merged.insert(merged.end(), from, at);
        merged.push_back(r);
        from = at;
    }
    merged.insert(merged.end(), from, ix.Order.end());
    ix.Order = std::move(merged);
}
} // namespace

struct TMyClientDataSet::TPutState {
    quint64 KeyFields = 0;             // fields the built orders sort on
    std::vector<TDataRecord*> Placing; // new records, and those whose keys changed
    std::vector<TDataRecord*> Gone;    // deleted
};

void TMyClientDataSet::PutRecords(std::span<const TRecordPut> puts)
{
    RequireBrowse();
    if (FAutoIndex < 0)
        throw EDataSetError(QStringLiteral("La table n'a pas de champ auto-incrémenté"));
    for (const TRecordPut& p : puts)
        for (const auto& [f, v] : p.Values) {
            if (f < 0 || f >= FieldCount())
                throw EDataSetError(QStringLiteral("Champ n° %1 non trouvé").arg(f));
            const TField* field = FFields[size_t(f)].get();
            if (field->Calculated() || (field->ReadOnly && f != FAutoIndex))
                throw EDataSetError(QStringLiteral("Le champ '%1' ne peut pas être modifié").arg(field->FieldName()));
        }
    if (puts.empty())
        return;
    // Fields an order built now sorts on (every field when it sorts on a
    // calculated one, which any field may move).
    TPutState st;
    quint64& keyFields = st.KeyFields;
    auto keysOf = [&](const TDataSetIndex& ix) {
        if (!ix.Built)
            return;
        for (const TIndexKeyPart& part : ix.Parts)
            keyFields |= FFields[size_t(part.Field)]->Calculated() ? ~quint64(0) : quint64(1) << part.Field;
    };
    for (const auto& ix : FIndexes)
        keysOf(*ix);
    if (FAdHocIndex)
        keysOf(*FAdHocIndex);
    try {
        for (const TRecordPut& p : puts)
            PutOne(p, st);
    } catch (...) {
        FinishPut(st);
        throw;
    }
    FinishPut(st);
}

void TMyClientDataSet::PutOne(const TRecordPut& p, TPutState& st)
{
    TDataRecord* r = p.Id > FAutoValue ? nullptr : FindById(p.Id);
    if (!p.Exists) {
        if (r)
            DeleteInBulk(r, st);
        return;
    }
    const bool calc = OnCalcFields && HasCalcFields();
    if (r) {
        if (OnRecordWrite)
            OnRecordWrite(r, -1);
        ++FWriteSerial;
        quint64 written = 0;
        for (const auto& [f, v] : p.Values)
            written |= quint64(1) << f;
        if ((written & st.KeyFields) && !(r->Flags & rfPlacing)) {
            if (calc && !(r->Flags & rfCalcDone))
                CalcRecord(r); // the orders hold it by its present keys
            IndexRemove(r); // found by its present keys
            r->Flags |= rfPlacing; // placed again at the end
            st.Placing.push_back(r);
        }
        for (const auto& [f, v] : p.Values) {
            const QVariant value = CoerceValue(v, FFieldDefs[f]);
            if (f == FAutoIndex && value != RecordValue(r, f))
                InvalidateIds();
            FStore->Set(r, f, value);
        }
    } else {
        const int counter = FAutoValue;
        FBuffer.assign(FFields.size(), QVariant());
        for (const auto& [f, v] : p.Values)
            FBuffer[size_t(f)] = CoerceValue(v, FFieldDefs[f]);
        FBuffer[size_t(FAutoIndex)] = CoerceValue(p.Id, FFieldDefs[FAutoIndex]);
        // The hook reads the new values from the edit buffer, as on Post.
        if (OnRecordWrite) {
            FState = TDataSetState::dsInsert;
            try {
                OnRecordWrite(nullptr, -2);
            } catch (...) {
                FState = TDataSetState::dsBrowse;
                FBuffer.clear();
                throw;
            }
            FState = TDataSetState::dsBrowse;
        }
        ++FWriteSerial;
        r = NewRecord();
        quint64 stored = 0;
        for (size_t i = 0; i < FFields.size(); ++i)
            if (!FFields[i]->Calculated())
                stored |= quint64(1) << i;
        StoreBuffer(r, stored);
        FBuffer.clear();
        FAutoValue = int(std::max<qint64>(counter, p.Id));
        if (FIdsValid) {
            auto& slot = FIds[p.Id];
            if (slot)
                FIdsUnique = false;
            slot = r;
        }
        FRecords.push_back(r);
        FInsertedSinceApply.push_back(r->Seq);
        r->Flags |= rfPlacing;
        st.Placing.push_back(r);
    }
    if (calc) {
        r->Flags &= ~quint32(rfCalcDone);
        FCalcPending = true;
    }
    FDataChanged = true;
    ++FChangeCount;
}

void TMyClientDataSet::DeleteInBulk(TDataRecord* r, TPutState& st)
{
    if (BeforeDelete) {
        // The handler reads the record as the current one.
        View();
        TDataRecord* const current = FCurrent;
        FCurrent = r;
        FCurPos = 0;
        FCurPosKnown = true;
        try {
            BeforeDelete(*this);
        } catch (...) {
            FCurrent = current;
            FCurPosKnown = false;
            throw;
        }
        FCurrent = current;
        FCurPosKnown = false;
    }
    if (OnRecordWrite)
        OnRecordWrite(r, -1);
    ++FWriteSerial;
    if (FIdsValid) {
        auto it = FIds.find(TRecordStore::Int(r, FAutoIndex));
        if (it != FIds.end() && it.value() == r)
            FIds.erase(it);
        else
            InvalidateIds();
    }
    FInsertedSinceApply.erase(std::remove(FInsertedSinceApply.begin(), FInsertedSinceApply.end(), r->Seq),
                              FInsertedSinceApply.end());
    if (!(r->Flags & rfPlacing)) {
        if (OnCalcFields && !(r->Flags & rfCalcDone))
            CalcRecord(r);
        IndexRemove(r);
    }
    r->Flags |= rfGone;
    st.Gone.push_back(r);
    FDataChanged = true;
    ++FChangeCount;
}

void TMyClientDataSet::FinishPut(TPutState& st)
{
    std::vector<TDataRecord*>& placing = st.Placing;
    if (!st.Gone.empty())
        std::erase_if(placing, [](const TDataRecord* r) { return r->Flags & rfGone; });
    auto settle = [&](TDataSetIndex& ix) {
        if (!ix.Built || placing.empty())
            return;
        for (const TIndexKeyPart& part : ix.Parts)
            if (FFields[size_t(part.Field)]->Calculated())
                for (TDataRecord* r : placing)
                    if (!(r->Flags & rfCalcDone))
                        CalcRecord(r);
        MergeInto(ix, placing);
    };
    for (auto& ix : FIndexes)
        settle(*ix);
    if (FAdHocIndex)
        settle(*FAdHocIndex);
    for (TDataRecord* r : placing)
        r->Flags &= ~quint32(rfPlacing);
    if (!st.Gone.empty()) {
        if (FCurrent && (FCurrent->Flags & rfGone))
            FCurrent = nullptr;
        std::sort(st.Gone.begin(), st.Gone.end());
        std::erase_if(FRecords, [&](TDataRecord* r) { return std::binary_search(st.Gone.begin(), st.Gone.end(), r); });
        for (TDataRecord* r : st.Gone)
            FStore->Free(r);
    }
    InvalidateView();
    CurPos(); // on the same record when it is still there, else the first
    FBof = FEof = RecordCount() == 0;
    NotifyChanged();
    NotifyCursor();
}
