#pragma once
// TFormEcheancierMois: the operations the account's schedules will make
// next month, with their totals and the balance they lead to.
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class TCompte;
class TListCompte;
class TDataSetModel;
class TdtmVesk;
class TdtmExport;

class TFormEcheancierMois : public QDialog {
    Q_OBJECT
public:
    // Fills the store's Ta_Compil with next month's scheduled operations.
    TFormEcheancierMois(TdtmVesk& store, const TListCompte& listCompte, TCompte& compte, QWidget* parent = nullptr);
    ~TFormEcheancierMois() override;

    // Something falls due next month (the window is worth showing).
    bool FEcheanceExist = false;

    QTableView* Grid = nullptr;
    TDataSetModel* DS_Compil = nullptr;
    QLabel* LabelTotal = nullptr;
    QPushButton* ButtonFermer = nullptr;
    // Bound to the grid; its menu is the grid's context menu.
    TdtmExport* FdtmExport = nullptr;

private:
    TdtmVesk& FStore;
};
