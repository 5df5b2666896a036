#pragma once
// Benchmarks answer every question Yes (a duplicate is recorded, a match
// confirmed), so that no dialog stops the measure.
#include "TPrompt.h"

class TBenchYesPrompt : public TPrompt {
protected:
    QVariant Ask(const TPromptRequest& r) override
    {
        if (r.kind == TPromptRequest::YesNoCancel)
            return int(TPrompt::Yes);
        return true;
    }
};
