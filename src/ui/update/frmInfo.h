#pragma once
// "À propos": the program's icon, name, version and web site.
#include "unDefinitionVesk.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);

    QLabel* imVesk = nullptr;
    QLabel* lBienvenue = nullptr;
    QLabel* lProduit = nullptr;
    QLabel* lVersion = nullptr;
    QLabel* lSite = nullptr;
    QPushButton* ButtonOk = nullptr;
};
