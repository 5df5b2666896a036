#pragma once
// "Export": the operations of a chosen period of the current account, with
// the chosen columns, to the chosen format.
#include "unExportWriters.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class TdtmVesk;

class TFormExportDialog : public QDialog {
    Q_OBJECT
public:
    TFormExportDialog(TdtmVesk& store, QWidget* parent = nullptr);

    // Exports the chosen period of the open account (its number aCompte).
    TExportResult Exporter(int aCompte);
    // The tag of the chosen "Exporter vers" button.
    int Tag() const;
    // TAB for "Tabulation", else the chosen character.
    QString Separator() const;
    QString LastFile() const { return FLastFile; }

    QTabWidget* PageControl = nullptr;
    QSpinBox* SpinAnnee = nullptr;
    QComboBox* CBMoisDeb = nullptr;
    QComboBox* CBMoisFin = nullptr;
    QDateEdit* DateDeb = nullptr;
    QDateEdit* DateFin = nullptr;
    QCheckBox* CBComment = nullptr;
    QButtonGroup* RGExport = nullptr;
    QComboBox* CBSeparateur = nullptr;
    QListWidget* CLBColonnes = nullptr;

private:
    void UpdateSeparator();
    TdtmVesk& FStore;
    QWidget* FSeparatorBox = nullptr;
    QString FLastFile;
};
