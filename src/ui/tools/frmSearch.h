#pragma once
// "Recherche d'opération": finds the open account's operations matching the
// criteria and shows them with their count and totals.
#include "unSearchFilter.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TCompte;
class TDataSetModel;
class TDM_Report;
class TListRefLib;
class TdtmVesk;

class TFormSearch : public QDialog {
    Q_OBJECT
public:
    TFormSearch(TdtmVesk& aStore, TCompte& aCompte, const TListRefLib& aRefLib, const QStringList& aTransactions,
                TDM_Report& aReport, QWidget* parent = nullptr);

    QRadioButton* rbOPAll = nullptr;
    QRadioButton* rbOPPointe = nullptr;
    QRadioButton* rbOPNonPointe = nullptr;
    QDateEdit* edDateFirst = nullptr;
    QDateEdit* edDateLast = nullptr;
    QCheckBox* cbTransaction = nullptr;
    QComboBox* cbTransactionList = nullptr;
    QLineEdit* edMontantMin = nullptr;
    QLineEdit* edMontantMax = nullptr;
    QRadioButton* rbCreditDebit = nullptr;
    QRadioButton* rbCredit = nullptr;
    QRadioButton* rbDebit = nullptr;
    QCheckBox* cbRubrique = nullptr;
    QComboBox* cbRubriqueList = nullptr;
    QCheckBox* cbLibelle = nullptr;
    QComboBox* cbLibelleList = nullptr;
    QTableView* SearchGrid = nullptr;
    QLabel* LabelResultat = nullptr;
    QPushButton* ButtonChercher = nullptr;
    QPushButton* ButtonImprimer = nullptr;
    QPushButton* ButtonFermer = nullptr;

    TSearchCriteria Criteria() const;
    QString FilterOP() const { return BuildSearchFilter(Criteria()).FilterOP; }
    QString FilterDate() const { return BuildSearchFilter(Criteria()).FilterDate; }
    QString FilterMontant() const { return BuildSearchFilter(Criteria()).FilterMontant; }
    QString FilterRubLib() const { return BuildSearchFilter(Criteria()).FilterRubLib; }
    QString FilterTransaction() const { return BuildSearchFilter(Criteria()).FilterTransaction; }

    void ButtonChercherClick();
    void ButtonImprimerClick();

private:
    TdtmVesk& FStore;
    TCompte& FCompte;
    const TListRefLib& FRefLib;
    TDM_Report& FReport;
    TDataSetModel* FModel = nullptr;
    void cbRubriqueListChange();
};
