#pragma once
// TEntryLine: the line both entry screens type in (operations and
// schedules): the date, the chooser of category, label and kind, and the
// amount. It builds the three controls, reads a line from them and shows
// one in them, and walks the keyboard through them: Enter in a complete
// line records it, in an incomplete one goes to the next empty field. The
// rules of a line are unSaisieLine's; the screen says what recording is.
#include "controls/DateEdit.h"
#include "controls/EditBtnMath.h"
#include "entry/fraLibelle.h"
#include "unLibelleMemoire.h"
#include "unSaisieLine.h"

#include <QObject>
#include <functional>

class QGridLayout;
class QLabel;
class TCompte;
class TMyClientDataSet;

// A field's caption; the field is its buddy (Alt+letter, accessible name).
QLabel* FieldCaption(const QString& text, QWidget* buddy);

class TEntryLine : public QObject {
    Q_OBJECT
public:
    // The controls are created in their panel ("PanelSaisie", in `parent`),
    // set for the account's money.
    TEntryLine(TCompte& compte, TListRefLib& refLib, QStringList& transactions, QWidget* parent);

    QWidget* Panel = nullptr;
    TDateEdit* MaskEditDate = nullptr;
    TFrameLibelle* FrameLibelle = nullptr;
    TEditBtnCurrency* EditNMontant = nullptr;

    // Captions and fields on the panel's grid: the date in `dateColumn`, the
    // chooser (which takes the width left) and the amount in their columns.
    void Place(QGridLayout* grid, int dateColumn, int libelleColumn, int montantColumn) const;
    // Tab order: date, the screen's own fields, chooser, amount.
    void ChainTabs(const QList<QWidget*>& between) const;

    // The line as typed (the date field's date, whatever its text).
    template <class TLine>
    void Read(TLine& line) const
    {
        line.Date = MaskEditDate->date();
        line.Rubrique = FrameLibelle->Rubrique();
        line.Libelle = FrameLibelle->Libelle();
        line.Trans = FrameLibelle->Trans();
        line.Montant = EditNMontant->SecondaryValue();
        line.Credit = FrameLibelle->Credit();
        line.IsTransComment = FrameLibelle->IsTransComment();
    }
    // A stored line shown for correction, the amount in the account's money.
    template <class TLine>
    void Show(const TLine& line)
    {
        MaskEditDate->setDate(line.Date);
        FrameLibelle->SetRubrique(line.Rubrique);
        FrameLibelle->SetCredit(line.Credit);
        FrameLibelle->SetLibelle(line.Libelle);
        FrameLibelle->SetTrans(line.Trans);
        EditNMontant->SetSecondaryValue(line.Montant);
    }
    // Before recording: an amount beyond the limit or no category is said
    // (`what`: "l'opération", "l'échéance"), the focus goes to the field,
    // and the line is not recorded.
    bool Acceptable(const QString& what) const;
    // After recording: the amount back to zero.
    void Recorded();

    // Enter in one of the fields (the date, a list, the amount).
    void Enter(QWidget* from);
    // Asked when Enter leaves the date, once its text is a date: false
    // keeps the focus there.
    std::function<bool()> OnDateEntered;
    // Records the line; true when it was.
    std::function<bool()> OnRecord;

    // Typing a label offers those already used in the category of `table`,
    // read the first time they are asked for; choosing one proposes the kind
    // and amount it was last recorded with.
    void RememberLabels(TMyClientDataSet* table);
    // A line just recorded, as operation `id`.
    void NoteLabel(const TSaisieLine& line, int id);

private:
    TSaisieLine Typed() const;
    QWidget* FieldWidget(TSaisieField field) const;
    TSaisieField FieldOf(QWidget* w) const;
    TLibelleMemoire& Labels();
    void LibelleChosen(const QString& libelle);

    TCompte& FCompte;
    TMyClientDataSet* FLabelTable = nullptr;
    bool FLabelsRead = false;
    TLibelleMemoire FLabels;
};
