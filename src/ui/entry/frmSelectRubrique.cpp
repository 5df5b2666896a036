#include "frmSelectRubrique.h"

#include "controls/DateEdit.h"
#include "entry/fraLibelle.h"
#include "TPrompt.h"
#include "dmPointage.h"
#include "unDefinitionCompte.h"
#include "unListLibelle.h"
#include "unPointage.h"
#include "unRoutine.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QFocusEvent>
#include <QVBoxLayout>

TFormSelectRubrique::TFormSelectRubrique(TCompte& compte, const TListRefLib& refLib, const QStringList& transactions,
                                         QWidget* parent)
    : QDialog(parent), FCompte(compte), FRefLib(refLib)
{
    setObjectName(QStringLiteral("FormSelectRubrique"));
    setWindowTitle(QStringLiteral("Insertion d'une opération"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* lay = new QVBoxLayout(this);

    lOperation = new QLabel(this);
    lOperation->setObjectName(QStringLiteral("lOperation"));
    lOperation->setTextFormat(Qt::RichText);
    lOperation->setWordWrap(true);
    lay->addWidget(lOperation);

    auto* line = new QHBoxLayout;
    auto* dateBox = new QFormLayout;
    MaskEditDate = new TDateEdit(Today(), this);
    MaskEditDate->setObjectName(QStringLiteral("MaskEditDate"));
    MaskEditDate->installEventFilter(this);
    dateBox->addRow(QStringLiteral("Date"), MaskEditDate);
    line->addLayout(dateBox);

    SelectLibelle = new TFrameLibelle(&compte, refLib, transactions, this);
    SelectLibelle->setObjectName(QStringLiteral("SelectLibelle"));
    // An operation of the bank's statement is never a comment.
    const int comment = SelectLibelle->ComboBoxCodeTrans->findText(QStringLiteral("Commentaire"));
    if (comment >= 0)
        SelectLibelle->ComboBoxCodeTrans->removeItem(comment);
    line->addWidget(SelectLibelle, 1);
    lay->addLayout(line);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonAnnuler);
    lay->addLayout(buttons);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSelectRubrique::OkClick);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    resize(580, 117);
    setFixedHeight(sizeHint().height());
}

void TFormSelectRubrique::SetOperation(const TOperation& aOperation)
{
    MaskEditDate->setDate(aOperation.DateOp.isValid() ? aOperation.DateOp : Today());
    lOperation->setText(TexteInsertion(aOperation));
    // Only the categories of the operation's direction are offered (removed
    // before one is chosen: a removal moves the current one and reloads its
    // labels and kinds).
    QComboBox* rubriques = SelectLibelle->ComboBoxCodeRef;
    {
        const QSignalBlocker quiet(rubriques);
        for (int i = rubriques->count() - 1; i >= 0; --i) {
            const int k = FRefLib.IndexOf(rubriques->itemText(i));
            if (k >= 0 && FRefLib.Objects(k)->RD() != aOperation.Credit)
                rubriques->removeItem(i);
        }
    }
    // Start on the first category of the operation's direction.
    for (int i = 0; i < FRefLib.Count(); ++i) {
        if (FRefLib.Objects(i)->RD() == aOperation.Credit) {
            SelectLibelle->SetRubrique(FRefLib.Strings(i));
            break;
        }
    }
    SelectLibelle->SetCredit(aOperation.Credit);
    // The bank's label is where the user starts.
    if (!aOperation.Libelle.isEmpty())
        SelectLibelle->SetLibelle(aOperation.Libelle);
}

bool TFormSelectRubrique::CheckDate()
{
    // A text that is no date: the field itself says so and keeps the focus.
    if (!MaskEditDate->TextIsDate())
        return false;
    if (FCompte.FirstDate.isValid() && MaskEditDate->date() < FCompte.FirstDate) {
        Prompt().Information(QStringLiteral("Vous ne pouvez pas choisir une date antérieure à la date du solde initial."));
        MaskEditDate->setFocus();
        return false;
    }
    return true;
}

void TFormSelectRubrique::OkClick()
{
    if (CheckDate())
        accept();
}

bool TFormSelectRubrique::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the date for another field checks it; the calendar popup and
    // another window taking the focus do not.
    if (watched == MaskEditDate && e->type() == QEvent::FocusOut && isVisible() && !ButtonAnnuler->underMouse()) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            CheckDate();
    }
    return QDialog::eventFilter(watched, e);
}
