#pragma once
// TFormEcheancesDues ("Échéances dues"): the occurrences the schedules of
// every account will write over a chosen horizon, on their bank days, and the
// balance each account reaches through them.
#include "unEcheancesDues.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TListCompte;
class TdtmVesk;

class TFormEcheancesDues : public QDialog {
    Q_OBJECT
public:
    TFormEcheancesDues(const TdtmVesk& store, const TListCompte& listCompte, QWidget* parent = nullptr);
    ~TFormEcheancesDues() override;

    // Lists again up to the horizon chosen.
    void Refresh();
    const TEcheancesDues& Dues() const { return FDues; }

    QComboBox* CB_Horizon = nullptr;
    QLabel* LabelPeriode = nullptr;
    QTableView* EcheancesGrid = nullptr;
    QTableView* SoldesGrid = nullptr;
    QLabel* LabelInfo = nullptr;
    QPushButton* ButtonFermer = nullptr;

private:
    const TdtmVesk& FStore;
    const TListCompte& FListCompte;
    QStandardItemModel* FEcheances = nullptr;
    QStandardItemModel* FSoldes = nullptr;
    TEcheancesDues FDues;
};
