/*
 * Computes the cost of a fixed-rate loan from a capital, an annual rate and a number of monthly
 * payments, with a year count kept in step with the months. Any change to the inputs reruns
 * Calcul, which fills four read-only currency fields from CalculCredit, or blanks them and shows
 * LabelErreur when the result is out of limits. Inputs are read from the ini file at construction
 * and written back in the destructor. The capital read from the file is held in FSavedCapital
 * until SetMoney gives the fields their currency and rate. The table button creates one TFormAmort
 * child the first time and reuses it afterwards.
 */
#include "tools/frmCredit.h"

#include "IniFile.h"
#include "controls/EditBtnMath.h"
#include "unDefinitionIni.h"
#include "tools/frmAmortissement.h"
#include "unCredit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kSection = QStringLiteral("FormCredit");

// Builds a named currency field and names its inner edit with a "_Edit" suffix; result fields get
// a read-only edit.
TEditBtnCurrency* MakeMoney(QWidget* parent, const char* name, bool readOnly)
{
    auto* e = new TEditBtnCurrency(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->Edit()->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Edit"));
    e->Edit()->setReadOnly(readOnly);
    return e;
}
} // namespace

TFormCredit::TFormCredit(const QString& iniFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , FIniFile(iniFile)
{
    setObjectName(QStringLiteral("FormCredit"));
    setWindowTitle(QStringLiteral("Calcul du coût d'un crédit"));

    auto* donnees = new QGroupBox(QStringLiteral("Données : "), this);
    auto* fd = new QFormLayout(donnees);
    Ed_Capital = MakeMoney(donnees, "Ed_Capital", false);
    Ed_Taux = new TMathEdit(donnees);
    Ed_Taux->setObjectName(QStringLiteral("Ed_Taux"));
    Ed_Taux->SetEditType(etFloat);
    Ed_Taux->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Ed_Mois = new QSpinBox(donnees);
    Ed_Mois->setObjectName(QStringLiteral("Ed_Mois"));
    // Months run from 1 to 1000, while years run from 0 to 1000, so a year count of 0 stays
    // possible for loans shorter than a year.
    Ed_Mois->setRange(1, 1000);
    Ed_Annee = new QSpinBox(donnees);
    Ed_Annee->setObjectName(QStringLiteral("Ed_Annee"));
    Ed_Annee->setRange(0, 1000);
    fd->addRow(QStringLiteral("Capital à emprunter :"), Ed_Capital);
    fd->addRow(QStringLiteral("Taux annuel fixe (%) :"), Ed_Taux);
    fd->addRow(QStringLiteral("Nombre de mensualités :"), Ed_Mois);
    fd->addRow(QStringLiteral("Nombre d'annualités :"), Ed_Annee);

    PopupMois = new QMenu(this);
    PopupMois->setObjectName(QStringLiteral("PopupMois"));
    const QList<QPair<QString, int>> durees{{QStringLiteral("3 mois"), 3},  {QStringLiteral("6 mois"), 6},
                                            {QStringLiteral("9 mois"), 9},  {QStringLiteral("1 an"), 12},
                                            {QStringLiteral("2 ans"), 24},  {QStringLiteral("3 ans"), 36},
                                            {QStringLiteral("4 ans"), 48},  {QStringLiteral("5 ans"), 60},
                                            {QStringLiteral("10 ans"), 120}, {QStringLiteral("12 ans"), 144},
                                            {QStringLiteral("15 ans"), 180}};
    // Each menu entry sets the month count; Ed_MoisChange then derives the years, e.g. "2 ans"
    // sets 24 months and 2 years.
    for (const auto& [texte, mois] : durees)
        PopupMois->addAction(texte, this, [this, m = mois] { Ed_Mois->setValue(m); });
    // Both spin boxes open the same menu, and it always sets months, even when opened from the
    // year box.
    for (QSpinBox* spin : {Ed_Mois, Ed_Annee}) {
        spin->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(spin, &QWidget::customContextMenuRequested, this,
                [this, spin](const QPoint& pos) { PopupMois->popup(spin->mapToGlobal(pos)); });
    }

    auto* resultats = new QGroupBox(QStringLiteral("Résultats : "), this);
    auto* fr = new QFormLayout(resultats);
    Ed_Echeance = MakeMoney(resultats, "Ed_Echeance", true);
    Ed_annualite = MakeMoney(resultats, "Ed_annualite", true);
    Ed_Total = MakeMoney(resultats, "Ed_Total", true);
    Ed_Cout = MakeMoney(resultats, "Ed_Cout", true);
    fr->addRow(QStringLiteral("Montant des mensualités :"), Ed_Echeance);
    fr->addRow(QStringLiteral("Montant des annualités :"), Ed_annualite);
    fr->addRow(QStringLiteral("Montant total à rembourser :"), Ed_Total);
    fr->addRow(QStringLiteral("Coût du crédit :"), Ed_Cout);
    auto* note = new QLabel(QStringLiteral("<i>Résultats hors frais de dossier ou d'assurance</i>"), resultats);
    note->setObjectName(QStringLiteral("LabelNote"));
    fr->addRow(note);
    LabelErreur = new QLabel(KCreditHorsLimite, resultats);
    LabelErreur->setObjectName(QStringLiteral("LabelErreur"));
    LabelErreur->setStyleSheet(QStringLiteral("color: #b00000"));
    LabelErreur->setWordWrap(true);
    LabelErreur->hide();
    fr->addRow(LabelErreur);

    auto* boutons = new QHBoxLayout;
    ButtonTableau = new QPushButton(QStringLiteral("&Tableau d'amortissement"), this);
    ButtonTableau->setObjectName(QStringLiteral("ButtonTableau"));
    ButtonTableau->setAutoDefault(false);
    ButtonFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    ButtonFermer->setAutoDefault(false);
    boutons->addWidget(ButtonTableau);
    boutons->addStretch();
    boutons->addWidget(ButtonFermer);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(donnees);
    layout->addWidget(resultats);
    layout->addLayout(boutons);
    // The window grows when the "too large" line shows, never cutting it.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    LoadSettings();

    // Signals are connected only after LoadSettings, so loading triggers no calculation. The
    // closing Ed_MoisChange call aligns the years with the loaded months and computes once.
    connect(Ed_Capital, &TEditBtn::OnChange, this, &TFormCredit::Calcul);
    connect(Ed_Capital, &TEditBtn::OnButtonClick, this, &TFormCredit::CapitalMoneyClick);
    connect(Ed_Taux, &QLineEdit::textChanged, this, &TFormCredit::Calcul);
    connect(Ed_Mois, &QSpinBox::valueChanged, this, &TFormCredit::Ed_MoisChange);
    connect(Ed_Annee, &QSpinBox::valueChanged, this, &TFormCredit::Ed_AnneeChange);
    connect(ButtonTableau, &QPushButton::clicked, this, &TFormCredit::ButtonTableauClick);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::reject);
    Ed_MoisChange();
}

TFormCredit::~TFormCredit() { SaveSettings(); }

// The four result fields, in display order, that Calcul fills or blanks together.
QList<TEditBtnCurrency*> TFormCredit::Resultats() const { return {Ed_Echeance, Ed_annualite, Ed_Total, Ed_Cout}; }

void TFormCredit::SetMoney(const QString& symbol, bool euro, double rate)
{
    // The capital and the four results share one symbol, ratio and local/euro choice.
    for (TEditBtnCurrency* e : {Ed_Capital, Ed_Echeance, Ed_annualite, Ed_Total, Ed_Cout}) {
        e->SetPrimaryMoney(symbol);
        e->SetRatio(rate);
        e->SetLocalMoney(!euro);
    }
    // The capital read by LoadSettings is applied again now that the rate is known, then dropped,
    // so a later SetMoney keeps whatever the user has typed since.
    if (FSavedCapital) {
        Ed_Capital->SetOriginValue(FSavedCapital->first, FSavedCapital->second);
        FSavedCapital.reset();
    }
    Calcul();
}

void TFormCredit::Ed_MoisChange()
{
    // FSyncing stops the year handler, fired by setValue, from writing months back. Example: 30
    // months sets years to 30 / 12 = 2, and Ed_AnneeChange then only recalculates, so the months
    // stay 30 instead of becoming 24.
    if (!FSyncing) {
        FSyncing = true;
        Ed_Annee->setValue(Ed_Mois->value() / 12);
        FSyncing = false;
    }
    Calcul();
}

void TFormCredit::Ed_AnneeChange()
{
    if (!FSyncing) {
        FSyncing = true;
        // A year count of 0 would ask for 0 months, below the least loan.
        if (Ed_Annee->value() > 0)
            Ed_Mois->setValue(12 * Ed_Annee->value());
        FSyncing = false;
    }
    Calcul();
}

void TFormCredit::CapitalMoneyClick()
{
    for (TEditBtnCurrency* e : Resultats())
        e->SetLocalMoney(Ed_Capital->LocalMoney());
}

void TFormCredit::Calcul()
{
    // CalculCredit returns an optional result; an empty one or one marked HorsLimite blanks all
    // four results below.
    const auto r = CalculCredit(Ed_Capital->Value().ToDouble(), Ed_Taux->ValFloat(), Ed_Mois->value());
    for (TEditBtnCurrency* e : Resultats())
        e->SetLocalMoney(Ed_Capital->LocalMoney());
    // No figure rather than a stale or capped one.
    LabelErreur->setVisible(r && r->HorsLimite);
    if (!r || r->HorsLimite) {
        for (TEditBtnCurrency* e : Resultats())
            e->SetValue(TMoney());
        return;
    }
    // Each result is converted to double and then to TMoney for display.
    Ed_Echeance->SetValue(TMoney::FromDouble(double(r->Echeance)));
    Ed_annualite->SetValue(TMoney::FromDouble(double(r->Annualite)));
    Ed_Total->SetValue(TMoney::FromDouble(double(r->Total)));
    Ed_Cout->SetValue(TMoney::FromDouble(double(r->Cout)));
}

void TFormCredit::ButtonTableauClick()
{
    // With a zero capital the table window is not opened.
    if (Ed_Capital->Value().IsZero())
        return;
    // Created once as a child of this dialog. Closing it only hides it, so later clicks recompute
    // and reshow the same window.
    if (!FormAmort)
        FormAmort = new TFormAmort(this);
    FormAmort->Calcul(Ed_Mois->value(), Ed_Taux->ValFloat(), Ed_Capital->Value().ToDouble());
    FormAmort->show();
    FormAmort->raise();
}

void TFormCredit::LoadSettings()
{
    if (FIniFile.isEmpty())
        return;
    // Nothing is read when no ini file name was given, and the fields keep their defaults.
    const TIniFile ini(FIniFile);
    // Kept in the currency it was typed in (older files: euros); shown
    // again once the currency and rate are known.
    FSavedCapital.emplace(ReadMoney(ini, kSection, QStringLiteral("Capital"), TMoney()),
                          ini.ReadBool(kSection, QStringLiteral("CapitalLocal"), false));
    Ed_Capital->SetOriginValue(FSavedCapital->first, FSavedCapital->second);
    Ed_Taux->setText(ini.ReadString(kSection, QStringLiteral("Taux"), QString()));
    // Defaults to 12 months when the file has no value.
    Ed_Mois->setValue(ini.ReadInteger(kSection, QStringLiteral("Mois"), 12));
    // Puts the rate text read from the file through the same formatting as leaving the field.
    Ed_Taux->FormatOnExit();
}

void TFormCredit::SaveSettings() const
{
    if (FIniFile.isEmpty())
        return;
    TIniFile ini(FIniFile);
    // The capital is saved as originally entered, with its local flag, so LoadSettings can rebuild
    // it before any currency rate is known.
    WriteMoney(ini, kSection, QStringLiteral("Capital"), Ed_Capital->OriginValue());
    ini.WriteBool(kSection, QStringLiteral("CapitalLocal"), Ed_Capital->OriginLocal());
    ini.WriteString(kSection, QStringLiteral("Taux"), Ed_Taux->text());
    ini.WriteInteger(kSection, QStringLiteral("Mois"), Ed_Mois->value());
    // The values are written to the file only here, after all of them have been set.
    ini.UpdateFile();
}
