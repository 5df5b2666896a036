// Structure, opening and closing, record changes and numbering.
#include "MyClientDataSet.h"

#include "MyClientDataSetFilter.h"
#include "MyClientDataSetIndex.h"
#include "MyClientDataSetStore.h"

#include <QFileInfo>
#include <algorithm>

// The record store is created with the table and told its owner at once, so it exists before any
// open; CreateDataSet and Open later reset it to the field definitions of that moment.
TMyClientDataSet::TMyClientDataSet(QObject* owner) : QObject(owner), FStore(std::make_unique<TRecordStore>())
{
    FStore->SetOwner(this);
}

// Destruction never writes: the owner closes (and so saves) first.
TMyClientDataSet::~TMyClientDataSet() = default;

void TMyClientDataSet::RequireActive() const
{
    if (!Active())
        throw EDataSetError(QStringLiteral("Opération impossible sur une table fermée"));
}

// Used where the current record is read as it is stored, so a pending edit or insert buffer must
// not exist.
void TMyClientDataSet::RequireBrowse()
{
    RequireActive();
    if (FState != TDataSetState::dsBrowse)
        throw EDataSetError(QStringLiteral("La table n'est pas en mode consultation"));
}

// --- Structure ---

void TMyClientDataSet::AddFieldDef(const QString& name, TFieldType type, int size, bool calculated)
{
    // Fields, store slots and calculated flags are built from FFieldDefs when the table opens, so
    // the structure can only change while it is closed.
    if (Active())
        throw EDataSetError(QStringLiteral("Impossible de modifier la structure d'une table ouverte"));
    // Names clash case-insensitively, matching FieldIndex: "Date" and "DATE" cannot both be
    // defined. FFields is empty while closed, so the defs list does the real check.
    if (FieldIndex(name) >= 0 || std::any_of(FFieldDefs.begin(), FFieldDefs.end(), [&](const TFieldDef& d) {
            return d.Name.compare(name, Qt::CaseInsensitive) == 0;
        }))
        throw EDataSetError(QStringLiteral("Nom de champ en double : %1").arg(name));
    // Field positions serve as bit positions in the 64-bit masks (FBufferDirty, Present, the
    // stored mask in Open), so the count is capped.
    if (FFieldDefs.size() >= KMaxFields)
        throw EDataSetError(QStringLiteral("Une table ne peut pas avoir plus de %1 champs").arg(KMaxFields));
    FFieldDefs.append({name, type, size, calculated});
}

// Closing first posts and saves the open content before the structure is dropped.
void TMyClientDataSet::ClearFieldDefs()
{
    if (Active())
        Close();
    FFieldDefs.clear();
    FFields.clear();
}

// Each field gets its position as index; this runs on every open, so TField pointers from an
// earlier open are gone.
void TMyClientDataSet::BuildFields()
{
    FFields.clear();
    for (int i = 0; i < FFieldDefs.size(); ++i)
        FFields.push_back(std::unique_ptr<TField>(new TField(this, FFieldDefs[i], i)));
}

// Searches the built fields, not the definitions, so every name gives -1 while the table is
// closed.
int TMyClientDataSet::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TField* TMyClientDataSet::FindField(const QString& name) const
{
    const int i = FieldIndex(name);
    return i < 0 ? nullptr : FFields[size_t(i)].get();
}

TField* TMyClientDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        throw EDataSetError(QStringLiteral("Champ '%1' non trouvé").arg(name));
    return f;
}

// The fields are only built on the next open; indexes already built are left as they are.
void TMyClientDataSet::CopyStructure(const TMyClientDataSet& from)
{
    if (Active())
        Close();
    FFieldDefs = from.FFieldDefs;
    FIndexDefs = from.FIndexDefs;
    FFields.clear();
}

// --- Values ---

QVariant TMyClientDataSet::RecordValue(const TDataRecord* rec, int field) const
{
    // Calculated values are computed lazily, once per record (rfCalcDone). The check against
    // FCalcRecord stops a handler reading its own record's calculated field from starting the same
    // calculation again.
    if (FFields[size_t(field)]->Calculated() && !(rec->Flags & rfCalcDone) && FCalcRecord != rec)
        CalcRecord(const_cast<TDataRecord*>(rec));
    return FStore->Get(rec, field);
}

// Reads every field, calculated ones included, which may compute them; this is what fills the edit
// buffer.
std::vector<QVariant> TMyClientDataSet::ReadRecord(const TDataRecord* rec) const
{
    std::vector<QVariant> values(FFields.size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = RecordValue(rec, int(i));
    return values;
}

// Unlike ReadRecord, calculated fields stay as null QVariants and are never computed here.
std::vector<QVariant> TMyClientDataSet::RecordValues(const TDataRecord* rec) const
{
    std::vector<QVariant> values(FFields.size());
    for (size_t i = 0; i < values.size(); ++i)
        if (!FFields[i]->Calculated())
            values[i] = RecordValue(rec, int(i));
    return values;
}

// Precedence: the record under OnCalcFields, then the edit buffer (while editing or calculating on
// it), then the current stored record. Out-of-range positions, a closed table and an empty view
// give a null value.
QVariant TMyClientDataSet::GetFieldValue(int field) const
{
    if (field < 0 || size_t(field) >= FFields.size())
        return {};
    if (FCalcRecord)
        return RecordValue(FCalcRecord, field);
    if (FCalcOnBuffer || FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return size_t(field) < FBuffer.size() ? FBuffer[size_t(field)] : QVariant();
    if (FState == TDataSetState::dsInactive || CurPos() < 0)
        return {};
    return RecordValue(FCurrent, field);
}

void TMyClientDataSet::SetFieldValue(int field, const QVariant& v)
{
    const TField* f = FFields[size_t(field)].get();
    // Inside OnCalcFields only calculated fields may be written, into the record being computed or
    // into the buffer.
    if (FCalcRecord || FCalcOnBuffer) {
        if (!f->Calculated())
            throw EDataSetError(QStringLiteral("Le champ '%1' ne peut pas être modifié").arg(f->FieldName()));
        if (FCalcRecord)
            FStore->Set(FCalcRecord, field, CoerceValue(v, FFieldDefs[field]));
        else
            FBuffer[size_t(field)] = CoerceValue(v, FFieldDefs[field]);
        // Field f sets bit f of the mask: field 3 sets 0x8.
        FBufferDirty |= quint64(1) << field;
        return;
    }
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        throw EDataSetError(QStringLiteral("La table n'est pas en mode édition ou insertion"));
    if (f->ReadOnly)
        throw EDataSetError(QStringLiteral("Le champ '%1' ne peut pas être modifié").arg(f->FieldName()));
    FBuffer[size_t(field)] = CoerceValue(v, FFieldDefs[field]);
    FBufferDirty |= quint64(1) << field;
    // Writing a stored field recomputes the calculated ones at once; writing a calculated field
    // does not, or the handler's own writes would run it again.
    if (!f->Calculated())
        CalcBuffer();
}

bool TMyClientDataSet::HasCalcFields() const
{
    return std::any_of(FFields.begin(), FFields.end(), [](const auto& f) { return f->Calculated(); });
}

void TMyClientDataSet::CalcRecord(TDataRecord* rec) const
{
    rec->Flags |= rfCalcDone; // set first: the handler may read calculated fields
    // Without a handler the record is only marked done; its calculated slots keep what they held.
    if (!OnCalcFields)
        return;
    // Cleared before the handler runs, so a calculated field the handler leaves unset reads empty
    // rather than stale.
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i]->Calculated())
            FStore->Clear(rec, int(i));
    RunCalcFields(rec, false);
}

void TMyClientDataSet::CalcBuffer()
{
    if (!OnCalcFields)
        return;
    // Marking the calculated slots dirty makes Post's StoreBuffer write the recomputed values even
    // on an edit, where only dirty fields are stored.
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i]->Calculated())
            FBuffer[i] = QVariant(), FBufferDirty |= quint64(1) << i;
    RunCalcFields(nullptr, true);
}

// Const because reads trigger it; the target lives in mutable members and the handler receives the
// table as non-const.
void TMyClientDataSet::RunCalcFields(TDataRecord* rec, bool onBuffer) const
{
    // Calculations may nest (a handler reading another record's calculated
    // field): the previous target comes back however the handler ends.
    struct TRestore {
        const TMyClientDataSet* ds;
        TDataRecord* record;
        bool buffer;
        ~TRestore()
        {
            ds->FCalcRecord = record;
            ds->FCalcOnBuffer = buffer;
        }
    } restore{this, FCalcRecord, FCalcOnBuffer};
    FCalcRecord = rec;
    FCalcOnBuffer = onBuffer;
    OnCalcFields(*const_cast<TMyClientDataSet*>(this));
}

// Loading computes nothing: a record's calculated fields are computed the
// first time one of them is read (a grid row, a walk, a filter or an index
// on such a field).
void TMyClientDataSet::MarkCalcPending()
{
    // With no handler or no calculated field, every record is marked done, so RecordValue never
    // calls CalcRecord on them.
    FCalcPending = OnCalcFields && HasCalcFields();
    if (!FCalcPending)
        for (TDataRecord* r : FRecords)
            r->Flags |= rfCalcDone;
}

// Computes each still-pending record once; afterwards the flag is false and later calls return at
// once.
void TMyClientDataSet::EnsureCalcAll() const
{
    if (!FCalcPending)
        return;
    for (TDataRecord* r : FRecords)
        if (!(r->Flags & rfCalcDone))
            CalcRecord(r);
    FCalcPending = false;
}

// Bit i of `fields` selects buffer slot i: 0b101 writes fields 0 and 2. Post passes all bits on
// insert and FBufferDirty on edit.
void TMyClientDataSet::StoreBuffer(TDataRecord* rec, quint64 fields)
{
    for (size_t i = 0; i < FBuffer.size(); ++i)
        if ((fields >> i) & 1u)
            FStore->Set(rec, int(i), FBuffer[i]);
    rec->Flags |= rfCalcDone;
}

// Callers run ClearRecords first, which frees the records; here the store is laid out again for
// the current definitions.
void TMyClientDataSet::ResetStore()
{
    FRecords.clear();
    FStore->Reset(FFieldDefs);
    InvalidateIds();
}

// Seq is never reset, even by ClearRecords, so a bookmark of a discarded record cannot match a new
// one.
TDataRecord* TMyClientDataSet::NewRecord()
{
    TDataRecord* r = FStore->Alloc();
    r->Seq = FNextSeq++;
    // A new record's calculated values come from the buffer or are handled by MarkCalcPending, so
    // it starts as computed.
    r->Flags = rfCalcDone;
    return r;
}

// --- Opening and closing ---

void TMyClientDataSet::ClearRecords()
{
    // Frees every record and drops the cursor, indexes' orders and the view; Bof and Eof both true
    // describe the empty table.
    ++FWriteSerial;
    FRecords.clear();
    FStore->FreeAll();
    InvalidateIds();
    FCalcPending = false;
    FCurrent = nullptr;
    FCurPosKnown = false;
    FBof = FEof = true;
    ResetIndexes();
    InvalidateView();
}

void TMyClientDataSet::CreateDataSet()
{
    if (Active())
        Close();
    // A table with no field cannot open; nothing has changed yet when this raises.
    if (FFieldDefs.isEmpty())
        throw EDataSetError(QStringLiteral("La table n'a aucun champ"));
    FireEvent(BeforeOpen);
    BuildFields();
    ClearRecords();
    ResetStore();
    FState = TDataSetState::dsBrowse;
    FDataChanged = false;
    FChangeCount = 0;
    FInsertedSinceApply.clear();
    DoAfterOpen();
}

void TMyClientDataSet::Open()
{
    if (Active())
        return;
    if (FProvider) {
        // Snapshot: the provider's structure and its visible records.
        FireEvent(BeforeOpen);
        // The provider must be open with any pending edit posted, so the snapshot holds posted
        // values only.
        FProvider->RequireActive();
        FProvider->CheckBrowseMode();
        FFieldDefs = FProvider->FFieldDefs;
        // Index definitions merge by name: the table's own are kept, the provider's are added
        // where the name is new.
        for (const TIndexDef& d : FProvider->FIndexDefs)
            if (!std::any_of(FIndexDefs.begin(), FIndexDefs.end(), [&](const TIndexDef& x) { return x.Name == d.Name; }))
                FIndexDefs.append(d);
        BuildFields();
        ClearRecords();
        ResetStore();
        ResetIndexes();
        // Same structure: the pool is shared and records copy slot by slot.
        FStore->SharePool(*FProvider->FStore);
        // One bit per stored field: fields Id, Montant and a calculated Solde give 0b011.
        // Calculated values are left to MarkCalcPending.
        quint64 stored = 0;
        for (size_t i = 0; i < FFields.size(); ++i)
            if (!FFields[i]->Calculated())
                stored |= quint64(1) << i;
        // The provider's visible records: only those passing its filter, in its current order.
        const auto& src = FProvider->View();
        FRecords.reserve(src.size());
        for (const TDataRecord* s : src) {
            TDataRecord* r = NewRecord();
            FStore->CopyRecord(r, s, stored);
            FRecords.push_back(r);
        }
        FState = TDataSetState::dsBrowse;
        MarkCalcPending();
        FDataChanged = false;
        FChangeCount = 0;
        FInsertedSinceApply.clear();
        InvalidateView();
        DoAfterOpen();
        return;
    }
    // A set FileName whose file does not exist yet gives an empty table with the defined
    // structure.
    if (!FileName.isEmpty() && QFileInfo::exists(FileName)) {
        LoadFromFile(true, FileName);
        return;
    }
    CreateDataSet();
}

void TMyClientDataSet::DoAfterOpen()
{
    // Numbering resumes above the opened records before the cursor is placed, and the filter is
    // bound again because field positions may differ from the last open.
    SetupAutoInc();
    if (FFilterExpr)
        FFilterExpr->Bind(FFieldDefs);
    InvalidateView();
    FCurrent = nullptr;
    SetCurrent(0);
    FireEvent(AfterOpen);
    NotifyChanged();
}

void TMyClientDataSet::SetupAutoInc()
{
    FAutoIndex = -1;
    if (!AutoInc)
        return;
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i]->DataType() == TFieldType::ftAutoInc) {
            FAutoIndex = int(i);
            break;
        }
    if (FAutoIndex < 0)
        return;
    // AutoIncMin 100 on an empty table gives 99, so the first Append issues 100.
    int top = std::max({AutoIncMin - 1, 0, FAutoFloor});
    // Records 5 and 12 with a file counter of 10 give 12; the next Append issues 13. The scan runs
    // only when the file read did not report the largest number.
    if (FAutoRecordsTop >= 0)
        top = std::max(top, int(FAutoRecordsTop));
    else
        for (const TDataRecord* r : FRecords)
            if (TRecordStore::Has(r, FAutoIndex))
                top = std::max(top, int(TRecordStore::Int(r, FAutoIndex)));
    FAutoValue = top;
    FFields[size_t(FAutoIndex)]->ReadOnly = false;
    // Every field takes part in updates and the numbered field becomes the key.
    if (PFlagsToUpdate) {
        for (auto& f : FFields)
            f->ProviderFlags |= pfInUpdate;
        FFields[size_t(FAutoIndex)]->ProviderFlags |= pfInKey;
    }
}

void TMyClientDataSet::Close()
{
    if (!Active())
        return;
    // A pending edit is posted and the content saved before BeforeClose runs.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        Post();
    if (AutoMergeChange)
        MergeChangeLog();
    SaveToFile(QString(), true);
    FireEvent(BeforeClose);
    ClearRecords();
    FState = TDataSetState::dsInactive;
    // TField pointers obtained while open are invalid from here.
    FFields.clear();
    FIndexes.clear();
    FAdHocIndex.reset();
    FDataChanged = false;
    FireEvent(AfterClose);
    NotifyChanged();
}

void TMyClientDataSet::EmptyDataSet()
{
    RequireActive();
    CheckBrowseMode();
    ++FWriteSerial;
    ClearRecords();
    // Marked changed so the next save writes the table empty.
    FDataChanged = true;
    SetCurrent(0);
    NotifyChanged();
}

// --- Changes ---

void TMyClientDataSet::CheckBrowseMode()
{
    RequireActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        Post();
}

void TMyClientDataSet::Append()
{
    CheckBrowseMode();
    FireEvent(BeforeInsert);
    // One null value per field; the number is taken now, and Cancel gives it back.
    FBuffer.assign(FFields.size(), QVariant());
    FBufferAppend = true;
    FState = TDataSetState::dsInsert;
    if (FAutoIndex >= 0)
        FBuffer[size_t(FAutoIndex)] = ++FAutoValue;
    CalcBuffer();
    FireEvent(AfterInsert);
}

void TMyClientDataSet::Insert()
{
    Append();
    // Same as Append except that Post places the record before the current one in insertion order.
    FBufferAppend = false;
}

void TMyClientDataSet::Edit()
{
    RequireActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    // Editing an empty table starts an insert instead.
    if (IsEmpty()) {
        Append();
        return;
    }
    FireEvent(BeforeEdit);
    CurPos();
    FBuffer = ReadRecord(FCurrent);
    // Nothing is dirty yet, so Post writes back only the fields set during this edit.
    FBufferDirty = 0;
    FState = TDataSetState::dsEdit;
    FireEvent(AfterEdit);
}

void TMyClientDataSet::Post()
{
    RequireActive();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    FireEvent(BeforePost);
    CalcBuffer();
    ++FWriteSerial;
    // Told before the change so it can read the old values; an insert has no record yet, hence
    // null and -2.
    if (OnRecordWrite)
        OnRecordWrite(FState == TDataSetState::dsInsert ? nullptr : FCurrent, FState == TDataSetState::dsInsert ? -2 : -1);
    if (FState == TDataSetState::dsInsert) {
        TDataRecord* r = NewRecord();
        StoreBuffer(r, ~quint64(0));
        // The number map is kept up to date only once built; a number already in it marks the map
        // as not unique.
        if (FIdsValid && FAutoIndex >= 0 && TRecordStore::Has(r, FAutoIndex)) {
            auto& slot = FIds[TRecordStore::Int(r, FAutoIndex)];
            if (slot)
                FIdsUnique = false;
            slot = r;
        }
        // Insert places the record before the current one; Append, or an empty view, puts it at
        // the end.
        const TDataRecord* before = FBufferAppend || CurPos() < 0 ? nullptr : FCurrent;
        if (before) {
            auto it = std::find(FRecords.begin(), FRecords.end(), before);
            FRecords.insert(it, r);
        } else {
            FRecords.push_back(r);
        }
        IndexInsert(r);
        // In insertion order under a filter the view position would need a walk, so the view is
        // rebuilt on its next use.
        if (!ActiveIndex() && before && FFiltered && FFilterExpr)
            InvalidateView(); // position in insertion order: rebuilt on demand
        else
            ViewInsert(r);
        FInsertedSinceApply.push_back(r->Seq);
        FState = TDataSetState::dsBrowse;
        FCurrent = r;
        FCurPosKnown = false;
    } else {
        TDataRecord* r = FCurrent;
        const int oldPos = CurPos();
        const bool filtered = FFiltered && FFilterExpr;
        const bool visibleBefore = !filtered || PassesFilter(r);
        // Indexes whose key changes are found while the record still holds its old values, since
        // lower_bound needs them to find it.
        std::vector<TDataSetIndex*> moved;
        for (auto& ix : FIndexes)
            if (ix->Built && IndexKeyChanged(*ix, r, FBuffer))
                moved.push_back(ix.get());
        if (FAdHocIndex && FAdHocIndex->Built && IndexKeyChanged(*FAdHocIndex, r, FBuffer))
            moved.push_back(FAdHocIndex.get());
        const bool activeMoved = std::find(moved.begin(), moved.end(), ActiveIndex()) != moved.end();
        auto less = [](TDataSetIndex* ix) {
            return [ix](const TDataRecord* a, const TDataRecord* b) { return ix->Less(a, b); };
        };
        for (TDataSetIndex* ix : moved) {
            auto it = std::lower_bound(ix->Order.begin(), ix->Order.end(), r, less(ix));
            // When the record is not where its old key puts it, the order is marked unbuilt and
            // rebuilt on next use.
            if (it != ix->Order.end() && *it == r)
                ix->Order.erase(it);
            else
                ix->Built = false;
        }
        // A changed number makes the number map stale.
        if (FAutoIndex >= 0 && RecordValue(r, FAutoIndex) != FBuffer[size_t(FAutoIndex)])
            InvalidateIds();
        StoreBuffer(r, FBufferDirty); // only what was set: texts need a pool look-up
        for (TDataSetIndex* ix : moved)
            if (ix->Built)
                ix->Order.insert(std::lower_bound(ix->Order.begin(), ix->Order.end(), r, less(ix)), r);
        if (filtered && (activeMoved || visibleBefore != PassesFilter(r)))
            InvalidateView();
        if (activeMoved || filtered)
            FCurPosKnown = false;
        FState = TDataSetState::dsBrowse;
        // When the cursor now resolves to another record, or the edited record left the view, the
        // cursor keeps the old position clamped: old position 4 in a view of 4 records gives 3.
        if (CurPos() >= 0 && FCurrent != r)
            SetCurrent(std::min(oldPos, RecordCount() - 1));
        else if (PositionOf(r) < 0)
            SetCurrent(std::min(oldPos, RecordCount() - 1));
    }
    FBuffer.clear();
    FDataChanged = true;
    ++FChangeCount;
    FireEvent(AfterPost);
    NotifyChanged();
    NotifyCursor();
}

void TMyClientDataSet::Cancel()
{
    RequireActive();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    FireEvent(BeforeCancel);
    // Append took 13; going back to 12 lets the next Append issue 13 again.
    if (FState == TDataSetState::dsInsert && FAutoIndex >= 0)
        --FAutoValue; // the number goes back
    FBuffer.clear();
    FState = TDataSetState::dsBrowse;
    FireEvent(AfterCancel);
    NotifyCursor();
}

void TMyClientDataSet::Delete()
{
    RequireActive();
    // Deleting during an insert only drops the unsaved buffer; during an edit the changes are
    // discarded, then the stored record is deleted.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (FState == TDataSetState::dsEdit)
        Cancel();
    if (IsEmpty())
        throw EDataSetError(QStringLiteral("Impossible d'effectuer cette opération sur une table vide"));
    FireEvent(BeforeDelete);
    const int pos = CurPos();
    TDataRecord* r = FCurrent;
    ++FWriteSerial;
    if (OnRecordWrite)
        OnRecordWrite(r, -1);
    // View, indexes and number map are updated while the record is still readable, before Free
    // releases it.
    ViewRemove(r);
    IndexRemove(r);
    FRecords.erase(std::find(FRecords.begin(), FRecords.end(), r));
    FInsertedSinceApply.erase(std::remove(FInsertedSinceApply.begin(), FInsertedSinceApply.end(), r->Seq),
                              FInsertedSinceApply.end());
    if (FIdsValid && FAutoIndex >= 0 && TRecordStore::Has(r, FAutoIndex)) {
        auto it = FIds.find(TRecordStore::Int(r, FAutoIndex));
        if (it != FIds.end() && it.value() == r)
            FIds.erase(it);
        else
            InvalidateIds();
    }
    FStore->Free(r);
    FCurrent = nullptr;
    FDataChanged = true;
    ++FChangeCount;
    // The cursor stays at the same position, clamped: deleting position 4 of 5 lands on 3;
    // deleting the only record gives -1.
    SetCurrent(std::min(pos, RecordCount() - 1));
    FireEvent(AfterDelete);
    NotifyChanged();
    NotifyCursor();
}

void TMyClientDataSet::Duplicate(bool post, bool append)
{
    FireEvent(BeforeDuplicate);
    RequireBrowse();
    if (IsEmpty())
        throw EDataSetError(QStringLiteral("Impossible d'effectuer cette opération sur une table vide"));
    CurPos();
    // Read before Append, which replaces the buffer; the new record keeps its own number and
    // recomputes its calculated fields.
    const std::vector<QVariant> values = ReadRecord(FCurrent);
    if (append)
        Append();
    else
        Insert();
    for (size_t i = 0; i < FFields.size(); ++i)
        if (int(i) != FAutoIndex && FFields[i]->DataType() != TFieldType::ftAutoInc && !FFields[i]->Calculated())
            FBuffer[i] = values[i];
    CalcBuffer();
    if (post)
        Post();
    FireEvent(AfterDuplicate);
}

void TMyClientDataSet::MergeChangeLog()
{
    // Only the change counter is reset; records are not touched.
    FChangeCount = 0;
}

// Only records inserted here since the last apply are appended to the provider; the list is then
// cleared and 0 returned.
int TMyClientDataSet::ApplyUpdates(int maxErrors)
{
    (void)maxErrors;
    if (!Active())
        return 0;
    CheckBrowseMode();
    if (FProvider && FProvider->Active()) {
        TMyClientDataSet& dst = *FProvider;
        dst.CheckBrowseMode();
        dst.DisableControls();
        for (quint64 seq : FInsertedSinceApply) {
            // Found by Seq; a record deleted since its insertion is skipped.
            auto it = std::find_if(FRecords.begin(), FRecords.end(), [seq](const TDataRecord* r) { return r->Seq == seq; });
            if (it == FRecords.end())
                continue;
            dst.Append(); // the destination numbers the record itself
            for (size_t i = 0; i < FFields.size(); ++i) {
                if (FFields[i]->Calculated() || FFields[i]->DataType() == TFieldType::ftAutoInc)
                    continue;
                // Fields are matched by name and converted to the destination's definition.
                if (TField* f = dst.FindField(FFields[i]->FieldName()); f && !f->Calculated())
                    dst.FBuffer[size_t(f->Index())] = CoerceValue(RecordValue(*it, int(i)), dst.FFieldDefs[f->Index()]);
            }
            dst.Post();
        }
        dst.EnableControls();
    }
    FInsertedSinceApply.clear();
    FChangeCount = 0;
    // Close saves, and reopening takes a new snapshot that shows the numbers the provider gave.
    if (RefreshOnApply && FProvider) {
        Close();
        Open();
    }
    return 0;
}

// Read from the definitions, so it works while closed, unlike AutoIndex; empty when no field is an
// auto-increment.
QString TMyClientDataSet::GetAutoIncField() const
{
    for (const TFieldDef& d : FFieldDefs)
        if (d.DataType == TFieldType::ftAutoInc)
            return d.Name;
    return {};
}
