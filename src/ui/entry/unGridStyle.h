#pragma once
// Colours and fonts of an operations grid's cells: the row's status letter
// and direction pick the settings' background and font, the "Solde" column
// shows how the balance stands against the authorised overdraft. Built once
// per grid so that painting a cell looks nothing up.
#include <QColor>
#include <QFont>

class TCompte;
class TMyClientDataSet;
class TVesk;
struct TColumnDef;
struct TCellStyle;

class TOperationGridStyle {
public:
    // The table's "Pointe", "RD" and "Solde" fields; the settings' styles;
    // gridFont when the settings keep the grid's own.
    void Prepare(const TMyClientDataSet& table, const TVesk& vesk, const QFont& gridFont);
    void CellParams(const TMyClientDataSet& table, const TCompte& compte, int row, const TColumnDef& column,
                    TCellStyle& style) const;

private:
    struct TStyleCache {
        bool Keep = true;
        QColor Back;
        QColor Fore;
        QFont Font;
    };
    TStyleCache FStyles[8];
    QFont FGridFont;
    // The desktop palette's base, when dark: configured colours are adjusted to it.
    QColor FDarkBase;
    int FFieldPointe = -1;
    int FFieldRD = -1;
    int FFieldSolde = -1;
};

// A row of schedules (the schedule grid, next month's forecast): a comment
// and a credit are drawn as the operations grid draws them, a debit keeps
// the grid's colours.
void ScheduleCellStyle(const TVesk& vesk, const TMyClientDataSet& table, int row, const QFont& gridFont,
                       TCellStyle& style);
