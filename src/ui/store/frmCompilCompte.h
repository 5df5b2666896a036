#pragma once
// "Addition de compte": the accounts with their real balance, ticked to be
// added up, and the total of the ticked ones (rules in unCompilCompte).
#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TListCompte;

class TFormCompilCompte : public QDialog {
    Q_OBJECT
public:
    explicit TFormCompilCompte(TListCompte& list, QWidget* parent = nullptr);

    void FillComptes();
    void ShowTotalCompte();
    void lvComptesChange(QTreeWidgetItem* item);

    QTreeWidget* lvComptes = nullptr;
    QPushButton* ButtonOK = nullptr;
    QTreeWidgetItem* TotalItem = nullptr;

private:
    TListCompte& FList;
};
