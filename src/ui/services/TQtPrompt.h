#pragma once
// The window-based prompt installed by the program.
#include "TPrompt.h"

class QWidget;

class TQtPrompt final : public TPrompt {
public:
    // Dialogs are parented to the active window, or to this one when none.
    void SetParentWidget(QWidget* w) { FParent = w; }

protected:
    QVariant Ask(const TPromptRequest& request) override;

private:
    QWidget* Parent() const;
    QWidget* FParent = nullptr;
};

// Loads the French translations of Qt's standard buttons and dialogs.
void InstallQtTranslations();
