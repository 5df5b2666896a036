#pragma once
// Errors of the rules and of the tables reach the user as the application's
// error box; the action then counts as not done.
#include "MyClientDataSet.h"
#include "TPrompt.h"
#include "unException.h"

template <typename F>
bool Guarded(F action)
{
    try {
        return action();
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message());
    } catch (const EDataSetError& e) {
        Prompt().Error(e.Message());
    }
    return false;
}
