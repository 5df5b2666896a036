#pragma once
// The review grid of a bank file before its import: each line with its mark
// ("Déjà présent", "Doublon probable", "Nouveau"), its suggested category,
// label and kind (editable), a box to leave it out, and the probable
// duplicates to link; "Importer" records the accepted lines as one step.
#include "unImport.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TListRefLib;

class TFormImport : public QDialog {
    Q_OBJECT
public:
    TFormImport(TImport& import, const TListRefLib& refs, int nCompte, QWidget* parent = nullptr);

    enum { ColImporter, ColMarque, ColDate, ColMontant, ColBanque, ColRubrique, ColLibelle, ColTransaction, ColCount };

    QTableWidget* GridImport = nullptr;
    QLabel* LabelResume = nullptr;
    QPushButton* ButtonLier = nullptr;
    QPushButton* ButtonRegles = nullptr;
    QPushButton* ButtonImporter = nullptr;
    QPushButton* ButtonAnnuler = nullptr;

    int Added() const { return FAdded; }

private:
    TImport& FImport;
    const TListRefLib& FRefs;
    int FCompte;
    bool FFilling = false;
    int FAdded = 0;

    void Fill();
    void FillRow(int row);
    void ShowResume();
    void CellChanged(QTableWidgetItem* item);
    void UpdateButtons();
    void LierClick();
    void ReglesClick();
    void ImporterClick();
};

// Opens the review of a statement file for the open account and imports
// what the user accepts; the number of operations added (0: nothing, or
// the file was refused after its message). Used by the menu, a file
// dropped on the window and a file given on the command line.
int ShowImport(TdtmVesk& store, TCompte& compte, const QString& fileName, QWidget* parent);
