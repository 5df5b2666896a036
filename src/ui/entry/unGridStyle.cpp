/*
 * Turns the settings' row styles into cell fonts and colours for the operations and schedule
 * grids. TOperationGridStyle::Prepare resolves once the style of each of the eight slots and the
 * table's field indexes; CellParams then picks a slot from the row's "Pointe" letter and "RD" sign
 * and recolours the "Solde" cell by the balance. Until Prepare runs the indexes are -1, so no slot
 * is chosen. ScheduleCellStyle caches nothing and looks its fields up on each call.
 */
#include "entry/unGridStyle.h"

#include "controls/DataSetModel.h"
#include "MyClientDataSet.h"
#include "unDefinition.h"
#include "unSaisieWindow.h"
#include "unContrast.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// Slot of a row style in the cache.
enum { stP, stC, stU, stM, stD, stRecetteP, stRecette, stX };

// X wins over the direction; a credit is stRecetteP with P and stRecette with any other letter or
// none; a debit without a known letter gives -1, the grid's own look. Example: "+" with C gives
// stRecette.
int StyleSlot(std::optional<TPointe> pointe, bool credit)
{
    if (pointe == TPointe::X)
        return stX;
    if (credit)
        return pointe == TPointe::P ? stRecetteP : stRecette;
    if (!pointe)
        return -1;
    switch (*pointe) {
    case TPointe::P: return stP;
    case TPointe::C: return stC;
    case TPointe::U: return stU;
    case TPointe::M: return stM;
    case TPointe::D: return stD;
    case TPointe::X: break;
    }
    return -1;
}
} // namespace

void TOperationGridStyle::Prepare(const TMyClientDataSet& table, const TVesk& vesk, const QFont& gridFont)
{
    FGridFont = gridFont;
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    // Left invalid on a light palette, which also stops CellParams adjusting the balance cell's
    // colours.
    FDarkBase = IsDarkBase(base) ? base : QColor();
    FFieldPointe = table.FieldIndex(QStringLiteral("Pointe"));
    FFieldRD = table.FieldIndex(QStringLiteral("RD"));
    FFieldSolde = table.FieldIndex(QStringLiteral("Solde"));
    const struct {
        int Slot;
        TPointe Pointe;
        bool Credit;
    } kinds[] = {{stP, TPointe::P, false},        {stC, TPointe::C, false},       {stU, TPointe::U, false},
                 {stM, TPointe::M, false},        {stD, TPointe::D, false},       {stRecetteP, TPointe::P, true},
                 {stRecette, TPointe::C, true},   {stX, TPointe::X, false}};
    // C stands for every non-P credit, matching stRecette in StyleSlot.
    for (const auto& k : kinds) {
        const TRowStyle r = RowStyle(vesk, k.Pointe, k.Credit);
        TStyleCache& c = FStyles[k.Slot];
        c = TStyleCache();
        c.Keep = r.Keep;
        // A kept style leaves the cache entry empty; CellParams then uses the grid font and
        // default colours.
        if (r.Keep)
            continue;
        const TRowColours colours = ReadableRowColours(ColorToQColor(r.Back), r.Font->ToQColor(), FDarkBase);
        c.Back = colours.Back;
        c.Fore = colours.Fore;
        // The stored face when the platform has it, the grid's otherwise.
        c.Font = r.Font->ToQFont();
        c.Font.setFamilies({r.Font->Name, FGridFont.family()});
    }
}

void TOperationGridStyle::CellParams(const TMyClientDataSet& table, const TCompte& compte, int row,
                                     const TColumnDef& column, TCellStyle& style) const
{
    const int slot = FFieldPointe < 0 || FFieldRD < 0
        ? -1
        : StyleSlot(PointeFromLetter(table.ValueAt(row, FFieldPointe).toString()),
                    table.ValueAt(row, FFieldRD).toString() == QLatin1String("+"));
    if (slot >= 0 && !FStyles[slot].Keep) {
        const TStyleCache& c = FStyles[slot];
        style.Font = c.Font;
        style.Foreground = c.Fore;
        style.Background = c.Back;
    } else {
        style.Font = FGridFont;
    }
    // The balance cell's background comes from SoldeColor; on a light palette the foreground stays
    // the row's.
    if (FFieldSolde >= 0 && column.FieldName == QLatin1String("Solde")) {
        const QVariant solde = table.ValueAt(row, FFieldSolde);
        style.Background = ColorToQColor(SoldeColor(compte, TMoney::FromDouble(solde.toDouble())));
        if (FDarkBase.isValid()) {
            const TRowColours colours = ReadableRowColours(style.Background, style.Foreground, FDarkBase);
            style.Background = colours.Back;
            style.Foreground = colours.Fore;
        }
    }
}

void ScheduleCellStyle(const TVesk& vesk, const TMyClientDataSet& table, int row, const QFont& gridFont,
                       TCellStyle& style)
{
    // Field indexes are looked up on every call, and colours are adjusted to the palette's base
    // whether it is dark or light.
    const bool comment = table.ValueAt(row, table.FieldIndex(QStringLiteral("Transaction"))).toString()
                         == QLatin1String("Commentaire");
    const bool credit = table.ValueAt(row, table.FieldIndex(QStringLiteral("RD"))).toString() == QLatin1String("+");
    style.Font = gridFont;
    if (!comment && !credit)
        return;
    // A comment takes the X style as a debit; a credit takes the C credit style, the one stRecette
    // uses in the operations grid.
    const TRowStyle r = RowStyle(vesk, comment ? TPointe::X : TPointe::C, !comment);
    if (r.Keep)
        return;
    const TRowColours colours = ReadableRowColours(ColorToQColor(r.Back), r.Font->ToQColor(),
                                                   QGuiApplication::palette().color(QPalette::Base));
    style.Background = colours.Back;
    style.Foreground = colours.Fore;
    style.Font = r.Font->ToQFont();
    style.Font.setFamilies({r.Font->Name, gridFont.family()});
}
