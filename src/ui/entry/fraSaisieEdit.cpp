// The entry frame's editing actions: the date check of the entry line,
// recording, correcting and deleting operations, the status items of the
// popup menu, a schedule from an operation and the institution's data.
// The rules are TSaisie's; these handlers read the entry line and redraw.
#include "fraSaisie.h"

#include "unSaisie.h"
#include "unDefinition.h"
#include "dmDataBase.h"
#include "entry/unEntryLine.h"
#include "entry/unGuarded.h"

#include <QPushButton>
#include <QTableView>
#include <QToolButton>


void TFrameSaisie::MaskEditDateFocusOut(Qt::FocusReason reason)
{
    // A dialog or the calendar taking the focus is not leaving the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || FInDateCheck)
        return;
    // A text that is no date: the field itself says so and keeps the focus.
    if (!MaskEditDate->TextIsDate())
        return;
    if (MaskEditDate->date() != FCheckedDate)
        MaskEditDateExit();
}

bool TFrameSaisie::MaskEditDateExit()
{
    if (FInDateCheck)
        return false;
    const QDate d = MaskEditDate->date();
    FInDateCheck = true;
    const bool ok = FSaisie->CheckDate(d);
    FInDateCheck = false;
    if (!ok) {
        FCheckedDate = QDate();
        FRefusedDate = d;
        MaskEditDate->setFocus(Qt::OtherFocusReason);
        return false;
    }
    FCheckedDate = d;
    FRefusedDate = QDate();
    const QDate m(d.year(), d.month(), 1);
    if (!InWindow(Window(), m)) {
        ShowMonth(m, true);
        MaskEditDate->setDate(d);
    }
    return true;
}

void TFrameSaisie::ButtonValidationClick() { Record(); }

bool TFrameSaisie::Record()
{
    if (!MaskEditDate->TextIsDate()) {
        MaskEditDate->Accept();
        return false;
    }
    // A date not checked yet (typed, or set by the arrows or a correction)
    // is checked before anything is recorded.
    if (MaskEditDate->date() != FCheckedDate) {
        // Refused a moment ago, when the click took the focus out of the field.
        if (MaskEditDate->hasFocus() && MaskEditDate->date() == FRefusedDate)
            return false;
        if (!MaskEditDateExit())
            return false;
    }
    ButtonValidation->setFocus(Qt::OtherFocusReason);
    if (!FLine->Acceptable(QStringLiteral("l'opération")))
        return false;
    TSaisieLine line;
    FLine->Read(line);
    int id = 0;
    if (!Guarded([&] { return (id = FSaisie->RecordOperation(line)) > 0; })) {
        // Declined: the entry line stays as it was.
        EditNMontant->Edit()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!line.IsTransComment) {
        ShowTotal();
        FrameLibelle->ClearChequeTransaction();
    }
    FLine->NoteLabel(line, id);
    // The new operation is in sight, in its own window when need be.
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->Locate(QStringLiteral("IdData"), id)) {
        ShowMonth(line.Date, true);
        t->Locate(QStringLiteral("IdData"), id);
    }
    // The arrows follow the account's new last date; the date typed stays
    // for the next entry.
    UpdateNavigation();
    MaskEditDate->setDate(line.Date);
    FLine->Recorded();
    MoisGrid->setFocus(Qt::OtherFocusReason);
    EnableButtons(!t->IsEmpty());
    return true;
}

void TFrameSaisie::ButtonCorrectionClick()
{
    TSaisieLine line;
    if (!Guarded([&] { return FSaisie->CorrectOperation(line); }))
        return;
    FLine->Show(line);
    EnableButtons(!FStore.Ta_Mois->IsEmpty());
    ShowTotal();
    EditNMontant->Edit()->setFocus(Qt::OtherFocusReason);
}

void TFrameSaisie::ButtonSuppressionClick()
{
    if (!Guarded([&] { return FSaisie->DeleteOperation(true); }))
        return;
    EnableButtons(!FStore.Ta_Mois->IsEmpty());
    ShowTotal();
}

void TFrameSaisie::PMI_Click(int tag)
{
    Guarded([&] { return FSaisie->ChangeStatus(TPointeItem(tag)); });
}

void TFrameSaisie::PMI_EcheanceClick()
{
    Guarded([&] { return FSaisie->CreateEcheance(); });
    ButtonEcheance->setEnabled(FStore.Ta_Echeance->Active() && FStore.Ta_Echeance->RecordCount() > 0);
}

void TFrameSaisie::PMI_VeskClick(int tag)
{
    Guarded([&] { return tag == 0 ? FSaisie->EditBanqueDate() : FSaisie->EditBanqueLibelle(); });
}
