#pragma once
// The columns of the account's grids (operations, schedules, next month's
// forecast): each column's title is given once, each grid picks its set
// and widths. The grids are set up alike, and the category, label and kind
// columns widen to the names the account uses.
#include "controls/DataSetModel.h"

#include <QList>

class QTableView;
class TFrameLibelle;

QList<TColumnDef> OperationColumns();
QList<TColumnDef> EcheanceColumns();
QList<TColumnDef> CompilColumns();

// Read-only grid of whole rows on the model, 20-pixel rows, the set's widths.
void SetUpGrid(QTableView* grid, TDataSetModel* model, const QList<TColumnDef>& columns);
// Category, label and kind columns as wide as the longest name of the
// chooser's lists (never narrower than they are), each at most `most`
// pixels, so that no name is cut while the window has room.
void FitCodeColumns(QTableView* grid, const TDataSetModel* model, const TFrameLibelle& libelle, int most);
