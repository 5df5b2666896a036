#pragma once
// Cost of a fixed-rate loan, computed as the user types; the repayment
// schedule opens beside it. Stays on top of the other windows.
#include "unMoney.h"

#include <QDialog>
#include <optional>
#include <utility>

class TEditBtnCurrency;
class TMathEdit;
class QSpinBox;
class QMenu;
class QPushButton;
class TFormAmort;

class QLabel;

class TFormCredit : public QDialog {
    Q_OBJECT
public:
    // `iniFile`: the program's settings file, where the last loan is kept.
    explicit TFormCredit(const QString& iniFile, QWidget* parent = nullptr);
    ~TFormCredit() override;

    void SetMoney(const QString& symbol, bool euro, double rate);

    TEditBtnCurrency* Ed_Capital = nullptr;
    TMathEdit* Ed_Taux = nullptr;
    QSpinBox* Ed_Mois = nullptr;
    QSpinBox* Ed_Annee = nullptr;
    TEditBtnCurrency* Ed_Echeance = nullptr;
    TEditBtnCurrency* Ed_annualite = nullptr;
    TEditBtnCurrency* Ed_Total = nullptr;
    TEditBtnCurrency* Ed_Cout = nullptr;
    QLabel* LabelErreur = nullptr; // why no figure is shown
    QPushButton* ButtonTableau = nullptr;
    QPushButton* ButtonFermer = nullptr;
    QMenu* PopupMois = nullptr;
    TFormAmort* FormAmort = nullptr;

private:
    void Ed_MoisChange();
    void Ed_AnneeChange();
    void Calcul();
    void ButtonTableauClick();
    void CapitalMoneyClick();
    QList<TEditBtnCurrency*> Resultats() const;
    void LoadSettings();
    void SaveSettings() const;

    QString FIniFile;
    bool FSyncing = false;
    // The saved capital waits for the currency and rate before it is shown.
    std::optional<std::pair<TMoney, bool>> FSavedCapital;
};
