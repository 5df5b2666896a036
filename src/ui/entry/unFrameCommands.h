#pragma once
// Commands the account screens (entry, schedule) share: a request handed to
// the main window, or the notice that the command is not available when it
// gave no handler; a grid's export item; next month's schedules.
#include "services/unCommandes.h"

#include <QString>
#include <functional>

class QTableView;
class QWidget;
class TCompte;
class TListCompte;
class TdtmVesk;

template <typename... Args, typename... Given>
void RunFrameCommand(const std::function<void(Args...)>& handler, const QString& caption, Given&&... args)
{
    if (handler)
        handler(std::forward<Given>(args)...);
    else
        CommandeNonDisponible(caption);
}

// An item (tag 0 to 5) of a grid's "Exporter" menu: the grid's shown columns.
void ExportGridItem(QWidget* parent, QTableView* grid, int tag, const QString& nomFichier = QString());

// The schedules due next month, or the notice that there are none.
void ShowEcheancesMoisSuivant(TdtmVesk& store, TListCompte& listCompte, TCompte& compte, QWidget* parent);
