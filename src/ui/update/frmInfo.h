#pragma once
// "A propos": the program's icon, name, version and web site.
#include <QDialog>

class QLabel;
class QPushButton;

// Version shown by the About box and compared by the update check.
inline const QString VeskVersion = QStringLiteral("5.0");
inline const QString VeskVersionDate = QStringLiteral("Janvier 2011");
// The program's web site.
inline const QString VeskWebSite = QStringLiteral("https://vesk.example.org/");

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
