/*
 * Declares the search dialog, which works on a store, an account, a reference list and a report
 * that the caller owns and the dialog holds by reference, so all of them must outlive it. Its
 * widgets are public members. Each of the five filter accessors turns the current widget state
 * into criteria through Criteria() and BuildSearchFilter, then returns one part of the result.
 * Private helpers restore and save the dialog's placement and its grid columns.
 */
#pragma once
// "Recherche d'opération": finds the open account's operations matching the
// criteria and shows them with their count and totals, prints and exports
// them. Its placement and its grid's columns are kept in Display.ini.
#include "entry/unGridStyle.h"
#include "unSearchFilter.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class TDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TCompte;
class TDataSetModel;
class TEditBtnCurrency;
class TGridColumns;
class TVesk;
class TdtmExport;
class TDM_Report;
class TListRefLib;
class TdtmVesk;

class TFormSearch : public QDialog {
    Q_OBJECT
public:
    // The reference arguments are kept as reference members for the whole life of the dialog.
    TFormSearch(TdtmVesk& aStore, TCompte& aCompte, const TVesk& aVesk, const TListRefLib& aRefLib,
                const QStringList& aTransactions, TDM_Report& aReport, QWidget* parent = nullptr);
    ~TFormSearch() override;

    QRadioButton* rbOPAll = nullptr;
    QRadioButton* rbOPPointe = nullptr;
    QRadioButton* rbOPNonPointe = nullptr;
    TDateEdit* edDateFirst = nullptr;
    TDateEdit* edDateLast = nullptr;
    QCheckBox* cbTransaction = nullptr;
    QComboBox* cbTransactionList = nullptr;
    TEditBtnCurrency* edMontantMin = nullptr;
    TEditBtnCurrency* edMontantMax = nullptr;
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
    QPushButton* ButtonAide = nullptr;
    QPushButton* ButtonFermer = nullptr;
    TdtmExport* dtmExport = nullptr;

    TSearchCriteria Criteria() const;
    // Each accessor rebuilds the whole filter from the widgets at the moment it is called and
    // keeps one field. Reading all five therefore builds the filter five times, and each read
    // reflects any widget change made between the calls.
    QString FilterOP() const { return BuildSearchFilter(Criteria()).FilterOP; }
    QString FilterDate() const { return BuildSearchFilter(Criteria()).FilterDate; }
    QString FilterMontant() const { return BuildSearchFilter(Criteria()).FilterMontant; }
    QString FilterRubLib() const { return BuildSearchFilter(Criteria()).FilterRubLib; }
    QString FilterTransaction() const { return BuildSearchFilter(Criteria()).FilterTransaction; }

    void ButtonChercherClick();
    void ButtonImprimerClick();
    void ButtonAideClick();

    void done(int r) override;

private:
    TdtmVesk& FStore;
    TCompte& FCompte;
    const TVesk& FVesk;
    const TListRefLib& FRefLib;
    TDM_Report& FReport;
    TDataSetModel* FModel = nullptr;
    TGridColumns* FColumns = nullptr;
    TOperationGridStyle FGridStyle;
    void cbRubriqueListChange();
    void SearchGridContextMenu(const QPoint& pos);
    void RestorePlacement();
    void SavePlacement();
};
