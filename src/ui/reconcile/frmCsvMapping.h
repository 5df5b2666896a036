#pragma once
// "Colonnes du relevé CSV": the user says what the columns of a bank CSV
// file of unknown layout hold, with a live preview of the operations read;
// the caller remembers the mapping for the next files of that bank.
#include "unCsvLayout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class TFormCsvMapping : public QDialog {
    Q_OBJECT
public:
    // Starts from `guess` (GuessCsvMapping).
    TFormCsvMapping(const TCsvFile& file, const TCsvLayout& guess, QWidget* parent = nullptr);

    // The mapping as the controls say it.
    TCsvLayout Layout() const;
    // Asks the user; false when cancelled.
    static bool Ask(QWidget* parent, const TCsvFile& file, TCsvLayout& layout);

    QLabel* lExplication = nullptr;
    QSpinBox* seLignesIgnorees = nullptr;
    QCheckBox* cbEntete = nullptr;
    QComboBox* cbDate = nullptr;
    QComboBox* cbFormatDate = nullptr;
    QComboBox* cbLibelle = nullptr;
    QComboBox* cbLibelleDetail = nullptr;
    QRadioButton* rbMontant = nullptr;
    QRadioButton* rbDebitCredit = nullptr;
    QComboBox* cbMontant = nullptr;
    QComboBox* cbDebit = nullptr;
    QComboBox* cbCredit = nullptr;
    QComboBox* cbDecimale = nullptr;
    QTableWidget* twFichier = nullptr;
    QTableWidget* twApercu = nullptr;
    QLabel* lApercu = nullptr;
    QPushButton* ButtonValider = nullptr;
    QPushButton* ButtonAnnuler = nullptr;

    void UpdatePreview();

private:
    const TCsvFile& FFile;
    TCsvFile FSample; // the first lines, what the preview reads
    int FColumns = 0;
    void FillColumns();
};
