#pragma once
// "Pointage des relevés": ticks the operations of the open account against a
// statement, by hand or from a statement file. The rules live in TPointage.
#include "unPointage.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class TDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TEditBtnCurrency;
class TdtmVesk;
class TCompte;

class TFormPointage : public QDialog {
    Q_OBJECT
public:
    TFormPointage(TdtmVesk& store, TCompte& compte, QWidget* parent = nullptr);
    ~TFormPointage() override;

    void Initialise(const QDate& aDate, const QString& aNomCompte, int aMoisLu, int aAnneeLu);

    QLabel* PanelDate = nullptr;
    QLabel* LabelSolde = nullptr;
    QLabel* LabelDateSolde = nullptr;
    TEditBtnCurrency* EditNSoldeNew = nullptr;
    TEditBtnCurrency* EditNDepense = nullptr;
    TEditBtnCurrency* EditNRecette = nullptr;
    QPushButton* ButtonPointe = nullptr;
    TDateEdit* edDateVesk = nullptr;
    QLineEdit* edLibelleVesk = nullptr;
    QLabel* I_Banque = nullptr;
    QLineEdit* edReleve = nullptr;
    QPushButton* ButtonReleve = nullptr;
    QRadioButton* rbCompteCarte = nullptr;
    QRadioButton* rbCompte = nullptr;
    QRadioButton* rbCarte = nullptr;
    QCheckBox* cbConfirmation = nullptr;
    QPushButton* ButtonAnalyse = nullptr;
    QLabel* lSoldePointage = nullptr;
    QLabel* lSoldeFichier = nullptr; // the file's closing balance against the ticked one
    QPushButton* ButtonQuitter = nullptr;
    QPushButton* ButtonAide = nullptr;

    TPointage* Pointage() const { return FPointage.get(); }

    void ButtonPointeClick();
    void ButtonAnalyseClick();
    void ButtonReleveClick();
    // The statement file to analyse, checked as when it is chosen by hand.
    void SetReleveFile(const QString& file);

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TdtmVesk& FStore;
    TCompte& FCompte;
    QDate FDateReleve;
    std::unique_ptr<TPointage> FPointage;
    std::unique_ptr<TCsvMappings> FCsvMappings;
    bool FClosed = false;
    bool FPlacementSaved = false;
    void ShowTotals();
    void ResetManual();
};

// Opens the window for the account after finding the first month to
// reconcile; nothing when there is none. `releve`, when given, is the
// statement file the window starts with.
void ShowPointage(TdtmVesk& store, TCompte& compte, const QDate& dateReleve, QWidget* parent,
                  const QString& releve = QString());
