// The column sets of the account's grids and their common set-up.
#include "unGridColumnSets.h"

#include "entry/fraLibelle.h"
#include "unListLibelle.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QTableView>

namespace {
// A column by its field; the title is the field's name unless named here.
TColumnDef Column(const char* field, int width, bool visible = true)
{
    // Built once, on the first call; QHash::value gives an empty title for any field not listed.
    static const QHash<QString, QString> titles = {
        {QStringLiteral("Banque pointage"), QStringLiteral("P. B.")},
        {QStringLiteral("Pointe"), QStringLiteral("P")},
        {QStringLiteral("Banque date"), QStringLiteral("Date B.")},
        {QStringLiteral("Banque libellé"), QStringLiteral("Libellé B.")},
        {QStringLiteral("Periode"), QStringLiteral("Période")},
        {QStringLiteral("Montant"), QStringLiteral("Montant (€)")},
        {QStringLiteral("RD"), QStringLiteral("+-")},
        {QStringLiteral("Débit"), QStringLiteral("Débit (€)")},
        {QStringLiteral("Crédit"), QStringLiteral("Crédit (€)")},
        {QStringLiteral("Solde"), QStringLiteral("Solde (€)")},
        {QStringLiteral("Decalage"), QStringLiteral("Jour ouvré")},
    };
    const QString name = QString::fromUtf8(field);
    return {name, titles.value(name), width, visible};
}

// Widest text in pixels with the given font; 0 for an empty list.
int Longest(const QFontMetrics& fm, const QStringList& texts)
{
    int w = 0;
    for (const QString& t : texts)
        w = qMax(w, fm.horizontalAdvance(t));
    return w;
}

QStringList Items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}
} // namespace

// The list order is the grid's column order; the three bank columns start hidden.
QList<TColumnDef> OperationColumns()
{
    return {Column("Banque pointage", 64, false), Column("Pointe", 15), Column("Date", 88),
            Column("Banque date", 64, false),     Column("Rubrique", 116), Column("Libellé", 122),
            Column("Banque libellé", 64, false),  Column("Transaction", 85), Column("Montant", 71),
            Column("RD", 24),                     Column("Débit", 64),     Column("Crédit", 64),
            Column("Solde", 80)};
}

QList<TColumnDef> EcheanceColumns()
{
    return {Column("Date", 94),        Column("Periode", 54),     Column("Nombre", 58),
            Column("Rubrique", 205),   Column("Libellé", 199),    Column("Transaction", 83),
            Column("Montant", 80),     Column("RD", 30),          Column("Decalage", 140)};
}

// Unlike the operations set, no balance column.
QList<TColumnDef> CompilColumns()
{
    return {Column("Date", 88),    Column("Rubrique", 219), Column("Libellé", 179), Column("Transaction", 95),
            Column("Montant", 80), Column("RD", 17),        Column("Débit", 64),     Column("Crédit", 64)};
}

// The columns reach the model before the view gets it, and each width is read back through
// ColumnAt, so column i of the grid takes the width of the model's column i.
void SetUpGrid(QTableView* grid, TDataSetModel* model, const QList<TColumnDef>& columns)
{
    model->SetColumns(columns);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    // Every row 20 pixels high, whatever the font.
    grid->verticalHeader()->setDefaultSectionSize(20);
    for (int i = 0; i < model->columnCount(); ++i)
        grid->setColumnWidth(i, model->ColumnAt(i).Width);
}

void FitCodeColumns(QTableView* grid, const TDataSetModel* model, const TFrameLibelle& libelle, int most)
{
    const QFontMetrics fm(grid->font());
    QStringList libelles;
    // Label widths come from every category of the reference list, not only from the labels
    // currently shown.
    for (int i = 0; i < libelle.RefLib().Count(); ++i)
        libelles << libelle.RefLib().Objects(i)->Libelles();
    // Category and kind widths come from the lists' items as they are now, so the call belongs
    // after the lists are filled.
    const QList<QPair<QString, int>> wanted = {
        {QStringLiteral("Rubrique"), Longest(fm, Items(libelle.ComboBoxCodeRef))},
        {QStringLiteral("Libellé"), Longest(fm, libelles)},
        {QStringLiteral("Transaction"), Longest(fm, Items(libelle.ComboBoxCodeTrans))},
    };
    // Each wanted column gets its text width plus 16, capped at `most`, and only grows: with a
    // longest category of 150 pixels and `most` 200, a 116-pixel column becomes 166, one already
    // at 180 stays, and at 250 pixels it becomes 200.
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c)
        for (const auto& [field, width] : wanted)
            if (model->ColumnAt(c).FieldName == field) {
                // The text and the cell's margins.
                const int w = qMin(width + 16, most);
                if (header->sectionSize(c) < w)
                    header->resizeSection(c, w);
            }
}
