#pragma once
// Scoped helpers for walks over a table: bound views stay quiet during the
// walk, and the table's filter, index and current record come back as they
// were when the scope ends, also when the walk throws.
#include "MyClientDataSet.h"

// DisableControls now, EnableControls at the end of the scope.
class TControlsGuard {
public:
    explicit TControlsGuard(TMyClientDataSet& table) : FTable(table) { FTable.DisableControls(); }
    ~TControlsGuard() { FTable.EnableControls(); }
    TControlsGuard(const TControlsGuard&) = delete;
    TControlsGuard& operator=(const TControlsGuard&) = delete;

private:
    TMyClientDataSet& FTable;
};

// Remembers filter text, filtered flag, index and current record, suspends
// bound views; restores all of them when the scope ends. A pending edit or
// insertion left by a failed walk is cancelled first.
class TDataSetStateGuard {
public:
    explicit TDataSetStateGuard(TMyClientDataSet& table);
    ~TDataSetStateGuard();
    TDataSetStateGuard(const TDataSetStateGuard&) = delete;
    TDataSetStateGuard& operator=(const TDataSetStateGuard&) = delete;

private:
    TMyClientDataSet& FTable;
    bool FActive;
    QString FFilter;
    bool FFiltered;
    QString FIndexName;
    TBookmark FBookmark = 0;
    int FRecNo = 0;
};
