#pragma once
// Shared by the entry rules: one change of the current record, views
// suspended, cancelled when the change fails.
#include "MyClientDataSet.h"

template <typename F>
void EditCurrent(TMyClientDataSet* t, F change)
{
    t->DisableControls();
    try {
        t->Edit();
        change();
        t->Post();
    } catch (...) {
        t->Cancel();
        t->EnableControls();
        throw;
    }
    t->EnableControls();
}
