/*
 * Saves a table's cursor state on construction and puts it back on destruction, so a scan can
 * change the filter and the index freely. Controls stay disabled for the guard's whole life.
 */
#include "unTableGuard.h"

// Remembers the key of the current record so the destructor can locate it again; an empty idField
// falls back to the auto-increment field. CheckBrowseMode runs before the key is read.
TTableStateGuard::TTableStateGuard(TMyClientDataSet* table, const QString& idField)
    : FTable(table), FIdField(idField.isEmpty() ? table->GetAutoIncField() : idField)
{
    FTable->DisableControls();
    FActive = FTable->Active();
    FFilter = FTable->Filter();
    FFiltered = FTable->Filtered();
    FIndexName = FTable->IndexName();
    FIndexFieldNames = FTable->IndexFieldNames();
    if (FActive) {
        FTable->CheckBrowseMode();
        if (!FIdField.isEmpty() && !FTable->IsEmpty())
            FId = FTable->FieldByName(FIdField)->Value();
    }
}

// Unless FKeep is set, a pending edit is cancelled and the filter, index and current record are
// restored; FKeepIndex skips only the index. Saved IndexFieldNames take precedence over IndexName.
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
                if (!FIndexFieldNames.isEmpty()) {
                    if (FTable->IndexFieldNames() != FIndexFieldNames)
                        FTable->SetIndexFieldNames(FIndexFieldNames);
                } else if (FTable->IndexName() != FIndexName || !FTable->IndexFieldNames().isEmpty()) {
                    FTable->SetIndexName(FIndexName);
                }
            }
            if (FId.isValid() && !FIdField.isEmpty())
                FTable->Locate(FIdField, FId);
        }
    } catch (...) {
        // Restoring is best effort: the walk's own error, if any, is the one that matters.
    }
    // Runs even when restoring threw, balancing DisableControls.
    FTable->EnableControls();
}
