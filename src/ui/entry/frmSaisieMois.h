#pragma once
// TFormSaisieMois ("Lecture d'un mois"): picks a month and a year for the
// entry screen.
#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

class TFormSaisieMois : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaisieMois(QWidget* parent = nullptr);

    int Mois() const;  // 1-12
    int Annee() const;

    QComboBox* CB_Mois = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnuler = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
