/*
 * Finds a record again by its identifier, and saves and restores a table's view state around a
 * walk over it. The constructor suspends the bound views and notes the filter, order, identifier
 * and row. The destructor cancels any pending edit, restores the filter, the filtered flag and the
 * order, then moves back to the record.
 */
#include "unTableGuard.h"

int FindRowById(const TMyClientDataSet* table, int field, const QVariant& id, int hint)
{
    if (field < 0 || !id.isValid())
        return -1;
    // Compares the field's value with `id` on the record at that row; a missing record never
    // matches.
    auto is = [&](int row) {
        const TDataRecord* r = table->RecordAt(row);
        return r && r->Values[size_t(field)] == id;
    };
    if (hint >= 0 && is(hint))
        return hint;
    // Looks at both ends and moves inward: with 10 rows it tries 9, 0, 8, 1, … and ends when the
    // bounds cross.
    for (int lo = 0, hi = table->RecordCount() - 1; lo <= hi; ++lo, --hi) {
        if (is(hi))
            return hi;
        if (is(lo))
            return lo;
    }
    return -1;
}

TTableStateGuard::TTableStateGuard(TMyClientDataSet* table, const QString& idField)
    : FTable(table), FIdField(idField.isEmpty() ? table->GetAutoIncField() : idField)
{
    // Disabled first; the destructor enables the controls again on every path.
    FTable->DisableControls();
    FActive = FTable->Active();
    FFilter = FTable->Filter();
    FFiltered = FTable->Filtered();
    FIndexName = FTable->IndexName();
    FIndexFieldNames = FTable->IndexFieldNames();
    if (FActive) {
        FTable->CheckBrowseMode();
        // Without an identifier field, or on an empty table, no identifier is kept and the current
        // record is not restored.
        if (!FIdField.isEmpty() && !FTable->IsEmpty())
            FId = FTable->FieldByName(FIdField)->Value();
        // RecNo counts from 1; the row kept is 0-based.
        FRow = FTable->RecNo() - 1;
    }
}

TTableStateGuard::~TTableStateGuard()
{
    try {
        if (!FKeep && FTable->Active()) {
            if (FTable->State() == TDataSetState::dsEdit || FTable->State() == TDataSetState::dsInsert)
                FTable->Cancel();
            if (FTable->Filter() != FFilter)
                FTable->SetFilter(FFilter);
            FTable->SetFiltered(FFiltered);
            if (!FKeepIndex) {
                // A field list takes precedence; otherwise the named index is set again whenever a
                // field list has taken its place.
                if (!FIndexFieldNames.isEmpty()) {
                    if (FTable->IndexFieldNames() != FIndexFieldNames)
                        FTable->SetIndexFieldNames(FIndexFieldNames);
                } else if (FTable->IndexName() != FIndexName || !FTable->IndexFieldNames().isEmpty()) {
                    FTable->SetIndexName(FIndexName);
                }
            }
            if (FId.isValid() && !FIdField.isEmpty()) {
                const int row = FindRowById(FTable, FTable->FieldIndex(FIdField), FId, FRow);
                if (row >= 0)
                    FTable->SetRecNo(row + 1);
            }
        }
    } catch (...) {
        // Restoring is best effort: the walk's own error, if any, is the one that matters.
    }
    // Outside the try, so the controls are enabled even when restoring failed.
    FTable->EnableControls();
}
