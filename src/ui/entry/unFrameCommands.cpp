/*
 * Two shared commands: a grid export through an exporter that lives only for the one call, and
 * next month's schedule form, which opens modally only when building it found schedules and
 * otherwise gives a notice.
 */
#include "entry/unFrameCommands.h"

#include "TPrompt.h"
#include "entry/frmEcheancierMois.h"
#include "print/dmExport.h"

void ExportGridItem(QWidget* parent, QTableView* grid, int tag, const QString& nomFichier)
{
    TdtmExport exporter(parent);
    exporter.FNomFichier = nomFichier;
    exporter.SetGrid(grid);
    exporter.Export(tag);
}

void ShowEcheancesMoisSuivant(TdtmVesk& store, TListCompte& listCompte, TCompte& compte, QWidget* parent)
{
    TFormEcheancierMois form(store, listCompte, compte, parent);
    if (!form.FEcheanceExist) {
        Prompt().Information(QStringLiteral("Aucune échéance pour le mois à venir"));
        return;
    }
    form.exec();
}
