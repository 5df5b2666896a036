#pragma once
// Keeps a walk over a table invisible to the views bound to it: suspends
// their refresh and, when the guard goes out of scope (also through an
// exception), restores the filter text, the filtered flag, the order and the
// current record (found again by its identifier).
#include "MyClientDataSet.h"

// Row (0-based) of the visible record whose `field` holds `id`, -1 when
// none: the row `hint` first, then from both ends of the order at once (the
// records looked for are most often recent ones or the first).
int FindRowById(const TMyClientDataSet* table, int field, const QVariant& id, int hint = -1);

class TTableStateGuard {
public:
    // `idField`: the identifier that finds the current record again
    // (the auto-increment field when empty).
    explicit TTableStateGuard(TMyClientDataSet* table, const QString& idField = {});
    ~TTableStateGuard();
    TTableStateGuard(const TTableStateGuard&) = delete;
    TTableStateGuard& operator=(const TTableStateGuard&) = delete;

    // The record made current at the end instead of the remembered one.
    void SetCurrentId(const QVariant& id) { FId = id; }
    // Keep the table's present filter, order and record: only view refresh
    // is resumed at the end.
    void KeepState() { FKeep = true; }
    // Do not restore the order.
    void KeepIndex() { FKeepIndex = true; }

    TMyClientDataSet* Table() const { return FTable; }

private:
    TMyClientDataSet* FTable;
    QString FIdField;
    QString FFilter;
    bool FFiltered = false;
    QString FIndexName;
    QString FIndexFieldNames;
    QVariant FId;
    int FRow = -1; // row of the remembered record, tried first
    bool FActive = false;
    bool FKeep = false;
    bool FKeepIndex = false;
};
