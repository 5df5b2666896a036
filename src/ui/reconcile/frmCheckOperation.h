#pragma once
// "Confirmation du pointage d'une opération": the operation searched, the
// candidate found, and three answers.
#include "unPointage.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TFormCheckOperation : public QDialog {
    Q_OBJECT
public:
    explicit TFormCheckOperation(QWidget* parent = nullptr);
    TCheckAnswer Check(const TOperation& searched, const TOperation& found, bool dejaPointe);

    QLabel* lSearch = nullptr;
    QLabel* lFound = nullptr;
    QPushButton* ButtonAccepter = nullptr;
    QPushButton* ButtonRejeter = nullptr;
    QPushButton* ButtonCancel = nullptr;

private:
    TCheckAnswer FAnswer = TCheckAnswer::Terminer;
};
