#pragma once
// TFormSelectRubrique ("Insertion d'une opération"): date, category, label
// and transaction of a statement operation that is missing from the account.
#include <QDialog>
#include <QStringList>

class TDateEdit;
class QLabel;
class QPushButton;
class TCompte;
class TFrameLibelle;
class TListRefLib;
struct TOperation;

class TFormSelectRubrique : public QDialog {
    Q_OBJECT
public:
    TFormSelectRubrique(TCompte& compte, const TListRefLib& refLib, const QStringList& transactions,
                        QWidget* parent = nullptr);

    void SetOperation(const TOperation& aOperation);

    QLabel* lOperation = nullptr;
    TDateEdit* MaskEditDate = nullptr;
    TFrameLibelle* SelectLibelle = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnuler = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // False (after the message) when the date is before the opening balance.
    bool CheckDate();
    void OkClick();

    TCompte& FCompte;
    const TListRefLib& FRefLib;
};
