#pragma once
// TFrameLibelle: the middle of an entry line. Chooses the category, the
// label and the kind of transaction from the account's reference codes,
// shows whether the category is a credit or a debit, and asks the cheque
// number when the transaction is a chequebook (keeping its counter).
#include <QFrame>
#include <QStringList>
#include <functional>

class QComboBox;
class QCompleter;
class QStringListModel;
class QLabel;
class QSplitter;
class QToolButton;
class TCompte;
class TListRefLib;
class TPrefixSearch;

class TFrameLibelle : public QFrame {
    Q_OBJECT
public:
    // The lists are read again by UpDateList (after the codes were edited).
    TFrameLibelle(TCompte* compte, const TListRefLib& refLib, const QStringList& transactions,
                  QWidget* parent = nullptr);

    // --- Properties used by the hosts. ---
    QString Rubrique() const;
    // Selects the category equal to the value, appended when absent.
    void SetRubrique(const QString& value);
    QString Libelle() const;
    void SetLibelle(const QString& value);
    QString Trans() const;
    // Selects the transaction equal to the value (none when absent).
    void SetTrans(const QString& value);
    bool Credit() const;
    void SetCredit(bool value);
    bool AsRubrique() const;
    // True only with at least one chequebook.
    void SetAllowCheque(bool value);
    bool AllowCheque() const { return FAllowCheque; }
    bool IsTransComment() const { return FIsTransComment; }
    void SetEditMontant(QWidget* edit) { FEditMontant = edit; }

    // Width of the category panel (kept by the main window).
    int LeftWidth() const;
    void SetLeftWidth(int width);
    // What the category, label and kind fields need side by side.
    QSize sizeHint() const override;

    void UpDateList();
    // Asks the host again for the labels typing offers.
    void RefreshSuggestions();
    // After an operation was recorded: the cheque number item goes away.
    void ClearChequeTransaction();

    // Whether a cheque number was already written (set by the host).
    std::function<bool(const QString& numero)> OnChequeUsed;
    // Enter in one of the three lists, once the choice is made: the host
    // records the line or goes to the next empty field. Without it, Enter in
    // the transaction list goes to the amount.
    std::function<void(QWidget* field)> OnEnter;
    // The labels typing offers for a category: the host's remembered ones
    // (most recent first) and then the category's own.
    std::function<QStringList(const QString& rubrique, const QStringList& own)> OnLibelles;
    // A label chosen among those offered: the host proposes what it knows.
    std::function<void(const QString& libelle)> OnLibelleChosen;

signals:
    // The lists were read again from the reference codes.
    void ListsUpdated();

public:
    // --- Event handlers. ---
    void ComboBoxCodeRefClick();
    void ComboBoxCodeLibelClick();
    void ComboBoxCodeTransClick();
    void ComboBoxCodeTransChange();
    void ButtonRDClick();
    // A choice made by typing the beginning of a name.
    void ComboBoxCodeRefChosen(bool alone);
    void ComboBoxCodeTransChosen(bool alone);

    // Controls.
    QSplitter* RxSplitter = nullptr;
    QWidget* pLeft = nullptr;
    QWidget* pCenter = nullptr;
    QWidget* pRight = nullptr;
    QComboBox* ComboBoxCodeRef = nullptr;
    QToolButton* ButtonRD = nullptr;
    QComboBox* ComboBoxCodeLibel = nullptr;
    QComboBox* ComboBoxCodeTrans = nullptr;
    TPrefixSearch* SearchRef = nullptr;
    TPrefixSearch* SearchTrans = nullptr;
    QCompleter* CompleterLibel = nullptr;

    // State of the cheque issued for the operation being entered.
    QString NS;
    bool TransClick = false;
    bool SetTransClick = true;
    int FItemCheque = -1;
    int FIdCheque = -1;

    // The reference codes it offers.
    const TListRefLib& RefLib() const { return FRefLib; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool FindCheque(const QString& text, int& numero);
    void FocusMontant();
    void SelectFirstTrans();
    void TakeChequeNumber();
    void SuggestionChosen(const QString& libelle);
    void FillSuggestions();
    void FitWidths();
    int LeftWanted() const;
    int LibelleWanted() const;

    TCompte* FCompte;
    const TListRefLib& FRefLib;
    const QStringList& FTransactions;
    QWidget* FEditMontant = nullptr;
    bool FAllowCheque = false;
    bool FIsTransComment = false;
    // A category set by the program (a correction) asks no cheque number.
    bool FQuiet = false;
    // While the keyboard browses or types in a list, no choice moves the
    // focus: Enter and Tab do.
    int FHoldFocus = 0;
    QStringListModel* FSuggestions = nullptr;
    bool FSuggestionsStale = true;
    bool FSuggestionsAsked = false;
    // Widths the longest names want.
    int FRefWanted = 0;
    int FTransWanted = 114;
    // The category panel width the user left it at.
    int FLeftKept = 0;
};
