/*
 * A fixed-size dialog that picks a month from a combo and a year from a spin box, both starting on
 * today's date. Mois() turns the combo's zero-based index into 1-12, and Annee() returns the spin
 * value. An event filter on the spin box turns Enter into a move to OK, so the user confirms with
 * a second Enter.
 */
#include "frmSaisieMois.h"

#include "unRoutine.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TFormSaisieMois::TFormSaisieMois(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSaisieMois"));
    setWindowTitle(QStringLiteral("Lecture d'un mois"));
    CB_Mois = new QComboBox(this);
    CB_Mois->setObjectName(QStringLiteral("CB_Mois"));
    // ListMois is used only when it holds exactly 12 names. Otherwise CreateListMois supplies
    // them, so the index always maps to a month.
    CB_Mois->addItems(ListMois.size() == 12 ? ListMois : CreateListMois());
    CB_Mois->setMaxVisibleItems(12);
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    // Years outside 1990-2100 cannot be chosen. QSpinBox clamps a value set outside that range.
    SpinEdit2->setRange(1990, 2100);
    SpinEdit2->installEventFilter(this);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    auto* mois = new QLabel(QStringLiteral("Mois : "), this);
    mois->setBuddy(CB_Mois);
    auto* annee = new QLabel(QStringLiteral("Année : "), this);
    annee->setBuddy(SpinEdit2);
    auto* g = new QGridLayout(this);
    g->addWidget(mois, 0, 0);
    g->addWidget(CB_Mois, 0, 1);
    g->addWidget(annee, 0, 2);
    g->addWidget(SpinEdit2, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonAnnuler);
    g->addLayout(buttons, 1, 0, 1, 4);
    setFixedSize(374, 109);

    const QDate today = Today();
    // The combo is zero-based, so March, month 3, selects index 2.
    CB_Mois->setCurrentIndex(today.month() - 1);
    SpinEdit2->setValue(today.year());
}

int TFormSaisieMois::Mois() const { return CB_Mois->currentIndex() + 1; }

int TFormSaisieMois::Annee() const { return SpinEdit2->value(); }

bool TFormSaisieMois::eventFilter(QObject* watched, QEvent* e)
{
    // Enter in the year moves on to "&OK" without closing.
    if (watched == SpinEdit2 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ButtonOK->setFocus(Qt::TabFocusReason);
            // Returning true consumes the key, so it does not reach the dialog's default button
            // and close the window.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
