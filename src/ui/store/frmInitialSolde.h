#pragma once
// "Édition du solde initial": the date and amount of the open account's
// opening-balance record (rules in TInitialSolde).
#include "unInitialSolde.h"

#include <QDialog>

class TDateEdit;
class QPushButton;
class TCompte;
class TEditBtnCurrency;
class TdtmVesk;

class TFormInitialSolde : public QDialog {
    Q_OBJECT
public:
    TFormInitialSolde(TdtmVesk& store, TCompte& compte, QWidget* parent = nullptr);

    // Prepares the dialog from Ta_Mois; false when the account has no table.
    bool Initialise();
    // The date field's rule: refused dates go back to the previous one.
    bool edDateFirstAcceptDate(const QDate& date);

    TDateEdit* edDateFirst = nullptr;
    TEditBtnCurrency* edMontant = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnuler = nullptr;

protected:
    void done(int r) override;

private:
    TInitialSolde FEngine;
    TCompte& FCompte;
    QDate FLastDate;
    bool FClosed = false;
};

// Runs the dialog on the open account; true when it was closed with OK and
// the record written.
bool ExecuteInitialSolde(TdtmVesk& store, TCompte& compte, QWidget* parent);
