#pragma once
// Repayment schedule of a loan, month by month; Ctrl+C copies the selected
// rows for a spreadsheet. Closing only hides the window.
#include <QDialog>

class QTreeWidget;
class QPushButton;

class TFormAmort : public QDialog {
    Q_OBJECT
public:
    explicit TFormAmort(QWidget* parent = nullptr);

    void Calcul(int NbMois, double Taux, long double Capital);

    QTreeWidget* ListAmort = nullptr;
    QPushButton* ButtonFermer = nullptr;

    // The clipboard text of the selected rows (what Ctrl+C copies).
    QString SelectionTexte() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ListAmortCopy();
};
