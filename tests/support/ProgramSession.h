#pragma once
// The session of the main window a test has opened, as the windows see it.
#include "shell/frmVesk.h"
#include "unVeskSession.h"

#include <QApplication>

inline TVeskSession& ProgramSession()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TFormVesk*>(w))
            return form->Session();
    qFatal("aucune fenêtre principale ouverte");
}
