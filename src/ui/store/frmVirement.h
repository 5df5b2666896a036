#pragma once
// TFormVirement: the standing transfers of the open account. Lists them,
// deletes one, and adds one chosen from this account's categories and
// labels and another account's. The account's list is edited in place and
// written when the dialog closes.
#include "unListLibelle.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TCompte;
class TListCompte;
class TdtmVesk;

class TFormVirement : public QDialog {
    Q_OBJECT
public:
    // refLib: the open account's categories.
    TFormVirement(TdtmVesk& store, const TListCompte& listCompte, TCompte& compte, const TListRefLib& refLib,
                  QWidget* parent = nullptr);

    std::function<void()> OnAide;

    // --- Event handlers. ---
    void ComboRubriqueDChange();
    void ComboRubriqueAChange();
    void ComboCompteAChange();
    void ButtonCreerClick();
    void ButtonAjouterClick();
    void ButtonSupprimerClick();
    void ButtonFermerClick();

    // --- Controls. ---
    QGroupBox* GB_Liste = nullptr;
    QLabel* LabelDepart = nullptr;
    QLabel* LabelArrive = nullptr;
    QTableWidget* GridVirement = nullptr;
    QPushButton* ButtonSupprimer = nullptr;
    QPushButton* ButtonCreer = nullptr;
    QWidget* PanelCreation = nullptr;
    QComboBox* ComboRubriqueD = nullptr;
    QComboBox* ComboLibelleD = nullptr;
    QComboBox* ComboCompteA = nullptr;
    QComboBox* ComboRubriqueA = nullptr;
    QComboBox* ComboLibelleA = nullptr;
    QPushButton* ButtonAjouter = nullptr;
    // Says why the receiving account offers no category.
    QLabel* LabelRubriqueA = nullptr;
    QPushButton* ButtonAide = nullptr;
    QPushButton* ButtonFermer = nullptr;

    void done(int r) override;

private:
    void FillGrid();
    void SetRow(int row, const QStringList& texts);
    void AlignHeaders();
    static void FillLibelles(const TListRefLib& list, QComboBox* rubrique, QComboBox* libelle);

    TdtmVesk& FStore;
    const TListCompte& FListCompte;
    TCompte& FCompte;
    const TListRefLib& FRefLib;
    TListRefLib FRefLibA; // the receiving account's categories
    bool FSaved = false;
};
