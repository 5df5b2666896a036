#pragma once
// TFrameSaisie: the entry screen of the open account. The entry line (date,
// chooser, amount, real balance), the button bar with the month arrows, the
// grid of the operations of a window of months with its totals line, and
// the bottom panel (logo, comment, card balances, instantaneous balance).
// The bookkeeping rules are TSaisie's; this frame shows and asks.
//   fraSaisie.cpp       creation, layout, Initialise, saving, commands
//   fraSaisieMonth.cpp  month windows, arrows, totals and balances
//   fraSaisieGrid.cpp   grid columns, colours, sorting, popup menu
//   fraSaisieEdit.cpp   date check, recording, correction, deletion, status
// The entry line itself (fields, Enter, labels remembered) is TEntryLine's.
#include "entry/unGridStyle.h"
#include "unSaisieWindow.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QFrame>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QContextMenuEvent;
class TDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSettings;
class QTableView;
class QTimer;
class QToolButton;
class TCompte;
class TDataSetModel;
class TEditBtnCurrency;
class TEntryLine;
class TFrameLibelle;
class TGridCursor;
class TGridColumns;
class TListCompte;
class TLogoLabel;
class TSaisie;
class TdtmVesk;
struct TCellStyle;
struct TSaisieLine;
struct TColumnDef;

class TFrameSaisie : public QFrame {
    Q_OBJECT
public:
    TFrameSaisie(TdtmVesk& store, TListCompte& listCompte, TCompte& compte, QWidget* parent = nullptr);
    ~TFrameSaisie() override;

    // --- Used by the main window. ---
    void Initialise(int aAn, int aMois);
    // Shows the window of months holding aDate (not shown when empty).
    void ShowMonth(QDate aDate, bool aExact);
    void SaveAll(bool aClose);
    void GetLastMois(int& annee, int& mois) const;
    // Balances, totals and buttons shown again after the store changed the
    // account's data by itself (undo, redo).
    void ShowStoreChange();
    // Grid columns (order, widths, hidden ones) kept in Display.ini.
    void SaveGridLayout(QSettings& settings) const;
    void RestoreGridLayout(QSettings& settings);

    // What the frame asks of the main window.
    std::function<void()> OnQuitter;          // "&Fermer"
    std::function<void()> OnCodeRef;          // "&Créer" of pRubrique
    std::function<void(TFrameSaisie*)> OnImprimer; // "&Imprimer", month in Tag
    std::function<void()> OnRechercher;           // "&Rechercher"
    int Tag = 0; // Julian day of the first day of the month printed

    TSaisie& Saisie() const { return *FSaisie; }
    TMonthWindow Window() const { return {FFilterMin, FFilterMax}; }

    // --- Event handlers. ---
    bool MaskEditDateExit();
    void ButtonValidationClick();
    void ButtonCorrectionClick();
    void ButtonSuppressionClick();
    void ButtonRechercherClick();
    void ButtonImpressionClick();
    void ButtonQuitterClick();
    void ButtonEcheanceClick();
    void BGaucheDroitClick(int tag);
    void MoisGridMouseDown();
    void MoisGridTitleBtnClick(int section);
    void PMI_Click(int tag);
    void PMI_MoisClick(QAction* item);
    void PMI_ExporterClick(QAction* item);
    void PMI_EcheanceClick();
    void PMI_VeskClick(int tag);
    void B_NewClick();
    void ButtonAnnulerClick();
    void TimerTimer();

    // --- Controls (objectName = member name). ---
    QWidget* PanelSaisie = nullptr;
    TDateEdit* MaskEditDate = nullptr;
    TFrameLibelle* FrameLibelle = nullptr;
    TEditBtnCurrency* EditNMontant = nullptr;
    QGroupBox* GB_Solde = nullptr;
    QLabel* LabelSolde = nullptr;
    QWidget* PanelButton = nullptr;
    QToolButton* BGauche = nullptr;
    QToolButton* BDroit = nullptr;
    QLabel* LabelPeriode = nullptr; // the months shown, in words
    QWidget* PanelBouton = nullptr;
    QPushButton* ButtonValidation = nullptr;
    QPushButton* ButtonCorrection = nullptr;
    QPushButton* ButtonSuppression = nullptr;
    QPushButton* ButtonRechercher = nullptr;
    QPushButton* ButtonImpression = nullptr;
    QPushButton* ButtonQuitter = nullptr;
    QTableView* MoisGrid = nullptr;
    TDataSetModel* DS_Mois = nullptr;
    QWidget* Panel8 = nullptr;
    QLabel* LabelArchive = nullptr;
    QLabel* LabelTotal = nullptr;
    QWidget* Panel7 = nullptr;
    QLabel* I_Banque = nullptr;
    QPlainTextEdit* DBMemo = nullptr;
    QToolButton* ButtonEcheance = nullptr;
    QLabel* LabelCarte = nullptr;
    QComboBox* ComboBoxCarte = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LabelSoldeInst = nullptr;
    QLabel* LabelSoldeDiff = nullptr;
    QFrame* pRubrique = nullptr;
    TLogoLabel* imVesk = nullptr;
    QPlainTextEdit* mmRubrique = nullptr;
    QPushButton* B_New = nullptr;
    QPushButton* ButtonAnnuler = nullptr;
    QTimer* Timer = nullptr;

    QMenu* PM_Grid = nullptr;
    QAction* PMI_MD = nullptr;
    QAction* PMI_MC = nullptr;
    QAction* PMI_DM = nullptr;
    QAction* PMI_Pointe = nullptr;
    QAction* PMI_DePointe = nullptr;
    QMenu* PMI_Filtrage = nullptr;
    QActionGroup* PMI_FiltrageGroup = nullptr;
    QMenu* PMI_Exporter = nullptr;
    QAction* PMI_Echeance = nullptr;
    QMenu* PMI_Vesk = nullptr;
    QAction* PMI_VeskDate = nullptr;
    QAction* PMI_VeskLibelle = nullptr;

    // The frame's own state.
    QDate FFilterMin;
    QDate FFilterMax;
    QString FSortedField;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // fraSaisie.cpp
    void CreateEntryLine();
    void CreateButtonBar();
    void CreateBottom();
    void CreateRubriquePanel();
    void EntryTabOrder();
    void FrameResize();
    // fraSaisieMonth.cpp
    void ShowTotal();
    void ShowSolde();
    void UpdateNavigation();
    void EnableButtons(bool a);
    void ApplyWindow(bool suspend);
    void ShowPeriod(const TMonthWindow& shown, int filterMois);
    // fraSaisieGrid.cpp
    void CreateGrid();
    void CreatePopup();
    void ApplyColumnWidths();
    void FitColumnsToContent();
    void MoisGridGetCellParams(int row, const TColumnDef& column, TCellStyle& style) const;
    void SelectCurrentRow();
    void MoisGridContextMenu(QContextMenuEvent* e, bool onViewport);
    void ShowComment();
    // fraSaisieEdit.cpp
    void MaskEditDateFocusOut(Qt::FocusReason reason);
    bool Record();

    TdtmVesk& FStore;
    TListCompte& FListCompte;
    TCompte& FCompte;
    std::unique_ptr<TSaisie> FSaisie;
    // The date last accepted by the date check: a date set since then (by
    // the arrows, a correction) is checked again before recording.
    QDate FCheckedDate;
    QDate FRefusedDate;
    bool FInDateCheck = false;
    // The window the grid holds and its number of months (0: every operation).
    TMonthWindow FShown;
    int FShownMois = 0;
    TEntryLine* FLine = nullptr;
    TGridCursor* FCursor = nullptr;
    // Row styles from the settings, built once: none per painted cell.
    TOperationGridStyle FGridStyle;
    TGridColumns* FGridColumns = nullptr;
};
