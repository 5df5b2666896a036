#pragma once
// Statistics of the open account for a year or a range of its months: a
// chart of the amounts per label of a category (or per category) and a
// table of the monthly totals of every category.
#include "unMoney.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QChartView;
class QPrinter;
class TdtmVesk;
class TCompte;
class TStatistique;

class TFormTeeChart : public QDialog {
    Q_OBJECT
public:
    // `today` bounds the year and gives the months shown first.
    TFormTeeChart(TdtmVesk& store, const TCompte& compte, const QDate& today, QWidget* parent = nullptr);
    ~TFormTeeChart() override;

    void SetTeeMoneyChange(const QString& monnaie, const QString& symbole);

    QSpinBox* SE_Annee = nullptr;
    QComboBox* CB_MoisD = nullptr;
    QComboBox* CB_MoisF = nullptr;
    QCheckBox* CB_Mois = nullptr;
    QCheckBox* CB_Monnaie = nullptr;
    QComboBox* ComboBoxCodeRef = nullptr;
    // With "Toutes les rubriques": "Dépenses" or "Recettes", never both in one chart.
    QComboBox* CB_Sens = nullptr;
    QTabWidget* pgStatistique = nullptr;
    QChartView* DBChartRubrique = nullptr;
    QLabel* LabelFoot = nullptr;
    QComboBox* CB_Histo = nullptr;
    QTableWidget* sgStatistique = nullptr;
    QPushButton* ButtonImprimer = nullptr;
    QPushButton* ButtonFermer = nullptr;

    // Figures of the last computation.
    const TStatistique& Statistique() const { return *FStat; }
    QString Monnaie() const { return FMonnaie; }

private:
    void Compute();
    void ChartRubrique();
    void FillTableau();
    void CB_MoisDChange();
    void CB_MoisFChange();
    void CB_MoisClick();
    void CB_MonnaieClick();
    void ButtonImprimerClick();
    void PrintChart(QPrinter* printer);
    void PrintTableau(QPrinter* printer);
    QString Periode() const;
    QString Montant(TMoney value) const;
    bool Local() const;

    TdtmVesk& FStore;
    const TCompte& FCompte;
    std::unique_ptr<TStatistique> FStat;
    QString FMonnaie = QStringLiteral(" (en euros)");
    QString FSymbole;
    bool FComputing = false;
};
