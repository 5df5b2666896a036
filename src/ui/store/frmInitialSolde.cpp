/*
 * Edits an account's initial balance and its date. FEngine checks and saves the values, while the
 * form only shows and relays them. Initialise must succeed before the dialog is shown;
 * ExecuteInitialSolde returns false without showing it otherwise. Each new date goes to
 * FEngine.AcceptDate, and a refused date puts the editor back to FLastDate. Closing by OK or by
 * cancel passes once through done, which calls FEngine.Close. If Close throws, the error is shown
 * and the result becomes Rejected.
 */
#include "frmInitialSolde.h"

#include "controls/DateEdit.h"
#include "controls/DialogTitle.h"
#include "controls/EditBtnMath.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "dmDataBase.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

TFormInitialSolde::TFormInitialSolde(TdtmVesk& store, TCompte& compte, QWidget* parent)
    : QDialog(parent), FEngine(store, compte), FCompte(compte)
{
    setObjectName(QStringLiteral("FormInitialSolde"));
    setWindowTitle(QStringLiteral("Édition du solde initial"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    edDateFirst = new TDateEdit(this);
    edDateFirst->setObjectName(QStringLiteral("edDateFirst"));
    // Both finishing the typing and clicking in the calendar go through the same date check.
    connect(edDateFirst, &TDateEdit::editingFinished, this, [this] { edDateFirstAcceptDate(edDateFirst->date()); });
    connect(edDateFirst->calendarWidget(), &QCalendarWidget::clicked, this,
            [this](const QDate& d) { edDateFirstAcceptDate(d); });

    edMontant = new TEditBtnCurrency(this);
    edMontant->setObjectName(QStringLiteral("edMontant"));
    edMontant->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Red while being edited: the edit's own typing colour, on its usual background.
    // The account's currency: its symbol and rate; amounts kept in euros.
    edMontant->SetPrimaryMoney(compte.Symbole);
    edMontant->SetRatio(compte.Change);
    // Local-money mode is switched on only when the account is not in euros.
    edMontant->SetLocalMoney(!compte.Euro);

    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    ButtonAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    connect(ButtonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Date :"), edDateFirst);
    form->addRow(QStringLiteral("Solde initial :"), edMontant);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonAnnuler);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The spacer takes its width from TitleWidth for the window title, so the fixed-size dialog is
    // at least that wide.
    layout->addItem(new QSpacerItem(TitleWidth(this, windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    setMinimumWidth(300);
    // With SetFixedSize, the dialog's size follows the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (parent)
        move(parent->window()->geometry().center() - QPoint(width() / 2, height() / 2));
}

bool TFormInitialSolde::Initialise()
{
    if (!FEngine.Initialise())
        return false;
    // FLastDate holds the last date the engine accepted; a refused date is restored to it.
    FLastDate = FEngine.Date();
    edDateFirst->setDate(FLastDate);
    // Shown in the account's currency.
    edMontant->SetValue(FCompte.Euro ? FEngine.Solde() : FEngine.Solde().ToLocal(FCompte.Change));
    return true;
}

bool TFormInitialSolde::edDateFirstAcceptDate(const QDate& date)
{
    // An unchanged date is accepted without asking the engine, so editingFinished and a calendar
    // click on the same day check only once.
    if (date == FLastDate)
        return true;
    if (!FEngine.AcceptDate(date)) {
        // The blocker keeps the editor from emitting signals while it is put back to the old date.
        const QSignalBlocker block(edDateFirst);
        edDateFirst->setDate(FLastDate);
        return false;
    }
    FLastDate = date;
    return true;
}

void TFormInitialSolde::done(int r)
{
    // Once closed, any further call goes straight to QDialog, so FEngine.Close runs only once.
    if (FClosed)
        return QDialog::done(r);
    // On OK the typed date is checked again, since editingFinished may not have fired. If the date
    // is refused, the dialog stays open.
    if (r == QDialog::Accepted && !edDateFirstAcceptDate(edDateFirst->date()))
        return; // the date went back: the dialog stays
    // The flag is set before Close, so the form counts as closed even if Close throws.
    FClosed = true;
    try {
        // A cancel also reaches Close, with false as its first argument.
        FEngine.Close(r == QDialog::Accepted, FLastDate, edMontant->SecondaryValue());
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
        // A failed Close turns an OK into a cancel, so ExecuteInitialSolde returns false.
        r = QDialog::Rejected;
    }
    QDialog::done(r);
}

bool ExecuteInitialSolde(TdtmVesk& store, TCompte& compte, QWidget* parent)
{
    TFormInitialSolde form(store, compte, parent);
    if (!form.Initialise())
        return false;
    // The result is true only when the dialog was accepted and Close did not throw.
    return form.exec() == QDialog::Accepted;
}
