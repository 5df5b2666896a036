/*
 * Provides the period choice shared by the print and export dialogs: a tab for months within a
 * year (with a whole-year option) and a tab for free first and last dates, plus the currency and
 * comments options. The current tab decides which controls PrepareCompil, Periode and OneMonth
 * read. The print dialog compiles the period, hands the account name, currency and balance to the
 * report module, and shows the monthly list.
 */
#include "frmPrintDialog.h"

#include "controls/DateEdit.h"
#include "dmDataBase.h"
#include "dmFreeReport.h"
#include "unGlobals.h"
#include "unRoutine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TFormCommonPrintExport::TFormCommonPrintExport(TdtmVesk& aStore, QWidget* parent) : QDialog(parent), FStore(aStore)
{
    const QDate today = Today();
    auto* lay = new QVBoxLayout(this);
    CB_Euro = new QCheckBox(QStringLiteral("Montants en "), this);
    CB_Euro->setObjectName(QStringLiteral("CB_Euro"));
    lay->addWidget(CB_Euro);
    pcImpression = new QTabWidget(this);
    pcImpression->setObjectName(QStringLiteral("pcImpression"));
    // both tab titles in full: the dialog widens rather than scrolling them
    pcImpression->setUsesScrollButtons(false);
    lay->addWidget(pcImpression);

    auto* tsAnnee = new QWidget;
    tsAnnee->setObjectName(QStringLiteral("tsAnnee"));
    auto* fa = new QFormLayout(tsAnnee);
    CB_MoisD = new QComboBox;
    CB_MoisD->setObjectName(QStringLiteral("CB_MoisD"));
    CB_MoisF = new QComboBox;
    CB_MoisF->setObjectName(QStringLiteral("CB_MoisF"));
    for (QComboBox* c : {CB_MoisD, CB_MoisF}) {
        c->addItems(CreateListMois());
        // Both month boxes start on the current month, so the default period is this month.
        c->setCurrentIndex(today.month() - 1);
    }
    SE_Annee = new QSpinBox;
    SE_Annee->setObjectName(QStringLiteral("SE_Annee"));
    // Years outside 1990 to 2100 cannot be entered.
    SE_Annee->setRange(1990, 2100);
    SE_Annee->setValue(today.year());
    CB_Annee = new QCheckBox(QStringLiteral("Toute l'année"));
    CB_Annee->setObjectName(QStringLiteral("CB_Annee"));
    fa->addRow(QStringLiteral("Du mois : "), CB_MoisD);
    fa->addRow(QStringLiteral("au mois : "), CB_MoisF);
    fa->addRow(QStringLiteral("Année : "), SE_Annee);
    fa->addRow(QString(), CB_Annee);
    pcImpression->addTab(tsAnnee, QStringLiteral("Impression par année"));

    auto* tsFree = new QWidget;
    tsFree->setObjectName(QStringLiteral("tsFree"));
    auto* ff = new QFormLayout(tsFree);
    edDateFirst = new TDateEdit(today);
    edDateFirst->setObjectName(QStringLiteral("edDateFirst"));
    edDateLast = new TDateEdit(today);
    edDateLast->setObjectName(QStringLiteral("edDateLast"));
    ff->addRow(QStringLiteral("Date départ :"), edDateFirst);
    ff->addRow(QStringLiteral("Date arrivée :"), edDateLast);
    pcImpression->addTab(tsFree, QStringLiteral("Impression libre"));

    CB_Comment = new QCheckBox(QStringLiteral("Inclure les commentaires"), this);
    CB_Comment->setObjectName(QStringLiteral("CB_Comment"));
    lay->addWidget(CB_Comment);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ButtonAnnuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);

    // The two month boxes keep start ≤ end, and moving one past the other drags the other along.
    // For example, with the end on March, setting the start to May moves the end to May too.
    connect(CB_MoisD, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i > CB_MoisF->currentIndex())
            CB_MoisF->setCurrentIndex(i);
    });
    connect(CB_MoisF, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < CB_MoisD->currentIndex())
            CB_MoisD->setCurrentIndex(i);
    });
    // The whole-year option only disables the month boxes. PrepareCompil resets them to January
    // through December, and Periode ignores them.
    connect(CB_Annee, &QCheckBox::toggled, this, [this](bool on) {
        CB_MoisD->setEnabled(!on);
        CB_MoisF->setEnabled(!on);
    });
    // The free dates keep the same rule, first ≤ last, each dragging the other.
    connect(edDateFirst, &TDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d > edDateLast->date())
            edDateLast->setDate(d);
    });
    connect(edDateLast, &TDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d < edDateFirst->date())
            edDateFirst->setDate(d);
    });
    // Enter in the year only moves on to "&OK": the period is checked
    // before the dialog closes.
    FButtonOK = ok;
    SE_Annee->installEventFilter(this);
}

bool TFormCommonPrintExport::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == SE_Annee && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // interpretText commits the typed year before focus leaves, so value() sees it.
            // Returning true stops Enter from reaching the default OK button, which would close
            // the dialog.
            SE_Annee->interpretText();
            FButtonOK->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// mon names the currency in the labels; sym is the symbol the print dialog later gives the report
// when the box is checked.
void TFormCommonPrintExport::SetSymbole(const QString& mon, const QString& sym)
{
    Symbole = sym;
    Monnaie = QStringLiteral(" (en %1)").arg(mon);
    CB_Euro->setText(QStringLiteral("Montants en ") + mon);
}

void TFormCommonPrintExport::PrepareCompil()
{
    // The whole-year option rewrites the month boxes so the call below gets months 1 to 12, and
    // the boxes keep those values afterwards.
    if (CB_Annee->isChecked()) {
        CB_MoisD->setCurrentIndex(0);
        CB_MoisF->setCurrentIndex(11);
    }
    // Tab 1 is the free-dates tab; any other tab uses the year with 1-based months, where index 0
    // is January.
    if (pcImpression->currentIndex() == 1)
        FStore.MakeCompil(edDateFirst->date(), edDateLast->date(), !CB_Euro->isChecked(), CB_Comment->isChecked());
    else
        FStore.MakeCompil(SE_Annee->value(), CB_MoisD->currentIndex() + 1, CB_MoisF->currentIndex() + 1,
                          !CB_Euro->isChecked(), CB_Comment->isChecked());
}

void TFormCommonPrintExport::Periode(QDate& first, QDate& last) const
{
    if (pcImpression->currentIndex() == 1) {
        first = edDateFirst->date();
        last = edDateLast->date();
        return;
    }
    const bool all = CB_Annee->isChecked();
    // The whole year gives 1 January to 31 December. Otherwise the last day is the first of the
    // end month plus one month minus one day. For example, end index 1 (February) gives the first
    // of March minus one day, which is the 28th or the 29th.
    first = QDate(SE_Annee->value(), all ? 1 : CB_MoisD->currentIndex() + 1, 1);
    last = QDate(SE_Annee->value(), all ? 12 : CB_MoisF->currentIndex() + 1, 1).addMonths(1).addDays(-1);
}

bool TFormCommonPrintExport::OneMonth() const
{
    if (pcImpression->currentIndex() == 1) {
        const QDate a = edDateFirst->date(), b = edDateLast->date();
        return a.year() == b.year() && a.month() == b.month();
    }
    // The month boxes are read as they stand. Imprimer calls this after PrepareCompil, which has
    // already set them to 1 through 12 when the whole year is checked.
    return CB_MoisD->currentIndex() == CB_MoisF->currentIndex();
}

TFormPrintDialog::TFormPrintDialog(TdtmVesk& aStore, TDM_Report& aReport, QWidget* parent)
    : TFormCommonPrintExport(aStore, parent), FReport(aReport)
{
    setObjectName(QStringLiteral("FormPrintDialog"));
    setWindowTitle(QStringLiteral("Impression"));
    // The box is hidden here, yet PrepareCompil still reads its state, which the user cannot
    // change.
    CB_Comment->hide();
}

void TFormPrintDialog::Imprimer(int /*compte*/, const QString& nom, TMoney solde)
{
    PrepareCompil();
    // With the box checked, the report shows the symbol set by SetSymbole and the balance
    // converted at the store's rate; otherwise it shows the euro sign and the balance as given.
    FReport.FMonnaie = CB_Euro->isChecked() ? Symbole : QStringLiteral("€");
    FReport.FNomCompte = nom;
    FReport.FSoldeEnCours = CB_Euro->isChecked() ? solde.ToLocal(FStore.Taux()) : solde;
    FReport.FOneMonth = OneMonth();
    FReport.ShowReport(QStringLiteral("Mois"), parentWidget());
}
