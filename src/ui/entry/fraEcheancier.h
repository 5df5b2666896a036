#pragma once
// TFrameEcheancier: the schedule screen of the open account. The entry line
// (first date, periodicity, chooser, amount), the button bar, the grid of
// the account's scheduled operations and the bottom panel (logo, comment,
// next month's forecast, help). The rules are TEcheancier's; this frame
// shows and asks.
#include <QFrame>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class TDateEdit;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;
class TCompte;
class TDataSetModel;
class TEcheancier;
class TEntryLine;
class TGridCursor;
class TEditBtnCurrency;
class TFrameLibelle;
class TListCompte;
class TdtmVesk;
struct TColumnDef;
struct TCellStyle;

class TFrameEcheancier : public QFrame {
    Q_OBJECT
public:
    TFrameEcheancier(TdtmVesk& store, TListCompte& listCompte, TCompte& compte, QWidget* parent = nullptr);
    ~TFrameEcheancier() override;

    void Initialise(int aAn, int aMois);
    // Writes the schedule table and the account (before the frame goes).
    void SaveAll(bool aClose);
    void EnableButtons(bool a);

    // What the frame asks of the main window.
    std::function<void()> OnFermer;                  // "&Fermer"
    std::function<void()> OnAide;                    // "&Aide"
    std::function<void(TFrameEcheancier*)> OnImprimer; // report "Echeancier"
    std::function<void(TFrameEcheancier*, int)> OnExporter; // export item by tag

    TEcheancier& Echeancier() const { return *FEcheancier; }

    // --- Event handlers. ---
    void ButtonValidationClick();
    void ButtonCorrectionClick();
    void ButtonSuppressionClick();
    void ButtonImpressionClick();
    void ButtonQuitterClick();
    void ButtonEcheanceClick();
    void ButtonEcheancesDuesClick();
    void CB_AlsaceMoselleClick(bool checked);
    void PMI_NombreClick();
    void PMI_ExporterClick(int tag);

    // --- Controls (objectName = member name). ---
    QWidget* PanelSaisie = nullptr;
    TDateEdit* MaskEditDate = nullptr;
    QSpinBox* SEPeriode = nullptr;
    QComboBox* CB_Decalage = nullptr; // bank-day rule, in TDecalage order
    TFrameLibelle* FrameLibelle = nullptr;
    TEditBtnCurrency* EditNMontant = nullptr;
    QWidget* PanelBouton = nullptr;
    QPushButton* ButtonValidation = nullptr;
    QPushButton* ButtonCorrection = nullptr;
    QPushButton* ButtonSuppression = nullptr;
    QPushButton* ButtonImpression = nullptr;
    QPushButton* ButtonQuitter = nullptr;
    QTableView* EcheanceGrid = nullptr;
    TDataSetModel* DS_Echeance = nullptr;
    QWidget* Panel7 = nullptr;
    QLabel* I_Banque = nullptr;
    QPlainTextEdit* DBMemo = nullptr;
    QToolButton* ButtonEcheance = nullptr;
    QPushButton* ButtonEcheancesDues = nullptr;
    QCheckBox* CB_AlsaceMoselle = nullptr;
    QPushButton* ButtonAide = nullptr;
    QMenu* PM_Grid = nullptr;
    QAction* PMI_Nombre = nullptr;
    QMenu* PMI_Exporter = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateEntryLine();
    void CreateButtonBar();
    void CreateGrid();
    void CreateBottom();
    void PlaceButtons();
    bool Record();
    void FitCodeColumns();
    void SelectCurrentRow();
    void ShowComment();

    TdtmVesk& FStore;
    TListCompte& FListCompte;
    TCompte& FCompte;
    std::unique_ptr<TEcheancier> FEcheancier;
    TEntryLine* FLine = nullptr;
    TGridCursor* FCursor = nullptr;
};
