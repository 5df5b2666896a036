// The entry line at the keyboard: Enter in any field records a complete
// line and takes an incomplete one to its next empty field; after a line
// recorded by Enter the date waits for the next one.
#include "fraSaisie.h"

#include "controls/DateEdit.h"
#include "controls/EditBtnMath.h"
#include "fraLibelle.h"
#include "unDefinition.h"
#include "unSaisieLine.h"
#include "entry/unEntryFields.h"

#include <QComboBox>
#include <QLineEdit>

TSaisieLine TFrameSaisie::EntryLine() const
{
    TSaisieLine line;
    line.Date = MaskEditDate->TextIsDate() ? MaskEditDate->date() : QDate();
    ReadEntryFields(*FrameLibelle, *EditNMontant, line);
    return line;
}

QWidget* TFrameSaisie::FieldWidget(int field) const
{
    switch (TSaisieField(field)) {
    case sfDate:
        return MaskEditDate;
    case sfRubrique:
        return FrameLibelle->ComboBoxCodeRef;
    case sfLibelle:
        return FrameLibelle->ComboBoxCodeLibel;
    case sfTrans:
        return FrameLibelle->ComboBoxCodeTrans;
    case sfMontant:
    case sfCount:
        break;
    }
    return EditNMontant->Edit();
}

void TFrameSaisie::EntryEnter(QWidget* from)
{
    int field = sfMontant;
    for (int f = 0; f < sfCount; ++f)
        if (FieldWidget(f) == from)
            field = f;
    if (field == sfDate) {
        // The date typed is checked before going on (archived month, ...).
        if (!MaskEditDate->Accept())
            return;
        if (MaskEditDate->date() != FCheckedDate && !MaskEditDateExit())
            return;
    }
    const TSaisieLine line = EntryLine();
    const TSaisieField next = NextEmptyField(line, TSaisieField(field));
    // Complete, or only the amount left at zero when Enter comes from it
    // (the zero amount is then asked about).
    if (LineComplete(line) || (next == sfMontant && field == sfMontant)) {
        FRecordedByEnter = false;
        ButtonValidationClick();
        if (FRecordedByEnter) {
            MaskEditDate->setFocus(Qt::OtherFocusReason);
            MaskEditDate->selectAll();
        }
        return;
    }
    QWidget* w = FieldWidget(next);
    w->setFocus(Qt::TabFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void TFrameSaisie::LibelleChosen(const QString& libelle)
{
    // The kind and amount it was last recorded with, selected so that
    // typing replaces the amount.
    TLibelleUse use;
    if (FLibelles.LastUse(FrameLibelle->Rubrique(), libelle, use)) {
        if (FrameLibelle->ComboBoxCodeTrans->findText(use.Trans, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            FrameLibelle->SetTrans(use.Trans);
        EditNMontant->SetSecondaryValue(use.Montant);
    }
    EditNMontant->Edit()->setFocus(Qt::TabFocusReason);
    EditNMontant->Edit()->selectAll();
}
