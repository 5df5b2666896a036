#pragma once
// "Export": the operations of a chosen period of the current account, with
// the chosen columns, to the chosen format. The period, the currency and the
// comments option are the print dialog's.
#include "print/frmPrintDialog.h"
#include "unExportWriters.h"

class QButtonGroup;
class QComboBox;
class QListWidget;

class TFormExportDialog : public TFormCommonPrintExport {
    Q_OBJECT
public:
    TFormExportDialog(TdtmVesk& store, QWidget* parent = nullptr);

    // Exports the chosen period of the open account (its number aCompte).
    TExportResult Exporter(int aCompte);
    // Named in the proposed file name with the period.
    QString NomCompte;
    // The tag of the chosen "Exporter vers" button.
    int Tag() const;
    // TAB for "Tabulation", else the chosen character.
    QString Separator() const;
    QString LastFile() const { return FLastFile; }

    QButtonGroup* RGExport = nullptr;
    QComboBox* CBSeparateur = nullptr;
    QListWidget* CLBColonnes = nullptr;

private:
    void UpdateSeparator();
    QWidget* FSeparatorBox = nullptr;
    QString FLastFile;
};
