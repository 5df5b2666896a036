/*
 * Declares the "Liste des codes" dialog, which holds its own TRefLibEditor by value and keeps
 * references to the caller's category list and transaction list, so both must outlive the window.
 * The widgets are public pointers that stay null until the constructor builds them. The private
 * handlers and Fill methods feed those widgets, and FChange records whether anything was altered,
 * read through Change().
 */
#pragma once
// "Liste des codes": the editor of the open account's categories, labels
// and transaction kinds. The rules are TRefLibEditor's; this window shows
// the lists and passes on what the user does.
#include "unRefLibEditor.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TFormConfigRefLib : public QDialog {
    Q_OBJECT
public:
    // The store, refLib and transactions are taken by reference. FRefLib and FTransactions bind to
    // the caller's objects, not to copies.
    TFormConfigRefLib(TdtmVesk& store, TListRefLib& refLib, QStringList& transactions, TCompte* compte,
                      QWidget* parent = nullptr);

    // Reports FChange, which starts false. SetChange is the public way to set it.
    bool Change() const { return FChange; }
    void SetChange(bool a);
    void UpdateButtons();
    // Returns a reference into this dialog, valid only while the dialog exists.
    TRefLibEditor& Editor() { return FEditor; }

    // "&Aide": the host opens its help.
    std::function<void()> OnAide;

    // All widget pointers start null. Code reaching them from outside must run after construction.
    QListWidget* ListBoxRef = nullptr;
    QComboBox* CBRD = nullptr;
    QLineEdit* EditRef = nullptr;
    QCheckBox* CBRef = nullptr;
    QPushButton* ButtonAddRef = nullptr;
    QPushButton* ButtonSuppRef = nullptr;
    QPushButton* ButtonRenameRef = nullptr;
    QLabel* LabelRD = nullptr;
    QListWidget* ListBoxLib = nullptr;
    QLineEdit* EditLib = nullptr;
    QCheckBox* CBLib = nullptr;
    QPushButton* ButtonAddLib = nullptr;
    QPushButton* ButtonSuppLib = nullptr;
    QPushButton* ButtonRenameLib = nullptr;
    QListWidget* ListBoxTrans = nullptr;
    QLineEdit* EditTrans = nullptr;
    QPushButton* ButtonAddTrans = nullptr;
    QPushButton* ButtonSuppTrans = nullptr;
    QPushButton* ButtonLoad = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonQuitter = nullptr;
    QPushButton* ButtonAide = nullptr;
    QPushButton* ButtonRegles = nullptr; // the account's import rules

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRubriques();
    void FillLibelles();
    void FillTransactions();
    void ListBoxRefClick();
    void ListBoxLibClick();
    void ListBoxTransClickCheck(QListWidgetItem* item);
    void ButtonAddRefClick();
    void ButtonAddLibClick();
    void ButtonAddTransClick();
    void ButtonSuppRefClick();
    void ButtonSuppLibClick();
    void ButtonSuppTransClick();
    void ButtonRenameRefClick();
    void ButtonRenameLibClick();
    void CBRefClick();
    void CBLibClick();
    void ButtonLoadClick();
    bool ButtonSaveClick();
    void Reordered(QListWidget* list);
    void Refused(const QString& why);

    int Rubrique() const;
    int Libelle() const;

    // Held by value and declared before the two references, so it is constructed first.
    TRefLibEditor FEditor;
    // A reference to the caller's list, which the dialog reads and changes in place.
    TListRefLib& FRefLib;
    QStringList& FTransactions;
    bool FChange = false;
    bool FFilling = false;
};
