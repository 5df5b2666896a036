#pragma once
// Commands whose windows are not there yet say so in French, never silently.
#include "shell/TPrompt.h"

#include <QString>

inline void NotAvailableYet(QString command)
{
    command.remove(QLatin1Char('&'));
    Prompt().Information(QStringLiteral("La commande \"%1\" n'est pas encore disponible dans cette version.").arg(command));
}
