#pragma once
// Benchmarks answer every question Yes (a duplicate is recorded, a match
// confirmed), so that no dialog stops the measure.
#include "TPrompt.h"

#include <QTemporaryDir>

class TBenchYesPrompt : public TPrompt {
protected:
    QVariant Ask(const TPromptRequest& r) override
    {
        if (r.kind == TPromptRequest::YesNoCancel)
            return int(TPrompt::Yes);
        return true;
    }
};

// Program, user and data folders in a temporary folder, and the yes-prompt
// installed, for as long as the object lives.
struct TBenchFolders {
    QTemporaryDir Dir;
    TBenchYesPrompt Prompt;
    TBenchFolders();
    ~TBenchFolders();
};
