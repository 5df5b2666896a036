#pragma once
// "Impression": the period of the operations list (months of a year, or free
// dates) and the currency of the amounts.
#include "unMoney.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class TDateEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TdtmVesk;
class TDM_Report;

// Period choice and compilation shared with the export dialog.
class TFormCommonPrintExport : public QDialog {
    Q_OBJECT
public:
    TFormCommonPrintExport(TdtmVesk& aStore, QWidget* parent = nullptr);

    QCheckBox* CB_Euro = nullptr;
    QTabWidget* pcImpression = nullptr;
    QComboBox* CB_MoisD = nullptr;
    QComboBox* CB_MoisF = nullptr;
    QSpinBox* SE_Annee = nullptr;
    QCheckBox* CB_Annee = nullptr;
    TDateEdit* edDateFirst = nullptr;
    TDateEdit* edDateLast = nullptr;
    QCheckBox* CB_Comment = nullptr;

    QString Symbole;
    QString Monnaie;
    void SetSymbole(const QString& mon, const QString& sym);
    // Fills Ta_Compil with the operations of the chosen period.
    void PrepareCompil();
    // The first and last months are the same (free dates included).
    bool OneMonth() const;
    // First and last days of the chosen period.
    void Periode(QDate& first, QDate& last) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    TdtmVesk& FStore;
    QPushButton* FButtonOK = nullptr;
};

class TFormPrintDialog : public TFormCommonPrintExport {
    Q_OBJECT
public:
    TFormPrintDialog(TdtmVesk& aStore, TDM_Report& aReport, QWidget* parent = nullptr);
    // Compiles the period and shows the operations list of the account.
    void Imprimer(int compte, const QString& nom, TMoney solde);

private:
    TDM_Report& FReport;
};
