// Next month's forecast of the schedules.
#include "frmEcheancierMois.h"
#include "unContrast.h"
#include <QGuiApplication>

#include "controls/DataSetModel.h"
#include "controls/WindowPlacement.h"
#include "entry/unGridColumnSets.h"
#include "entry/unGridStyle.h"
#include "print/dmExport.h"
#include "unDefinition.h"
#include "unDefinitionListCompte.h"
#include "unGlobals.h"
#include "unMoney.h"
#include "unRoutine.h"
#include "unSaisieWindow.h"
#include "dmDataBase.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString KGeometry = QStringLiteral("Echeance/Geometry");

// Formats m with the account's currency settings and puts a "+" in front only when m is above a
// default TMoney. Other values keep FormatMontant's text unchanged.
QString Signed(const TCompte& compte, TMoney m)
{
    const QString text = FormatMontant(compte.Euro, true, compte.Symbole, compte.Change, m);
    return m > TMoney() ? QStringLiteral("+") + text : text;
}
} // namespace

TFormEcheancierMois::TFormEcheancierMois(TdtmVesk& store, const TListCompte& listCompte, TCompte& compte, QWidget* parent)
    : QDialog(parent)
    , FStore(store)
{
    setObjectName(QStringLiteral("FormEcheancierMois"));
    int mois = 0;
    TMoney credit;
    TMoney debit;
    // Must run before the grid model and the IsEmpty test below. It fills Ta_Compil and sets mois,
    // credit and debit for this account.
    FStore.ComputeNextEcheance(mois, credit, debit, &compte);
    setWindowTitle(QStringLiteral("Echéancier prévisionnel : ") + NomMois(mois));

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setAccessibleName(QStringLiteral("Échéances du mois suivant"));
    DS_Compil = new TDataSetModel(FStore.Ta_Compil, this);
    DS_Compil->setObjectName(QStringLiteral("DS_Compil"));
    const TVesk& vesk = listCompte.Vesk();
    // The callback keeps a reference to listCompte's Vesk and to this dialog, so listCompte must
    // outlive the dialog's model. Each cell's style comes from ScheduleCellStyle for its row of
    // Ta_Compil.
    DS_Compil->SetCellParams([this, &vesk](int row, const TColumnDef&, TCellStyle& style) {
        ScheduleCellStyle(vesk, *FStore.Ta_Compil, row, Grid->font(), style);
    });
    SetUpGrid(Grid, DS_Compil, CompilColumns());
    Grid->verticalHeader()->hide();
    FdtmExport = new TdtmExport(this);
    FdtmExport->SetGrid(Grid);
    // The export's file name starts with the account name, so files exported from different
    // accounts differ.
    FdtmExport->FNomFichier = ExportFileBase(compte.Nom() + QStringLiteral(" - Échéances du mois suivant"), {}, {});
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The export menu opens at the click point, mapped from viewport coordinates to screen
    // coordinates.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { FdtmExport->GetPopupMenu()->popup(Grid->viewport()->mapToGlobal(pos)); });
    QPalette p = Grid->palette();
    // The grid's background is the account's colour, passed through ReadableBackground against the
    // application's base colour.
    p.setColor(QPalette::Base, ReadableBackground(ColorToQColor(compte.ColorFond), QGuiApplication::palette().color(QPalette::Base)));
    Grid->setPalette(p);

    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    if (!FStore.Ta_Compil->IsEmpty()) {
        // The net due, which the future balance adds to the current balance. For example, credit
        // 100 and debit 250 give -150, and a balance of 1000 leads to 850.
        const TMoney echeance = credit - debit;
        LabelTotal->setText(QStringLiteral("Crédit = %1, Débit = %2, Echéance = %3, Futur solde = %4")
                                .arg(FormatMontant(compte.Euro, true, compte.Symbole, compte.Change, credit),
                                     FormatMontant(compte.Euro, true, compte.Symbole, compte.Change, debit),
                                     Signed(compte, echeance),
                                     Signed(compte, compte.Solde + echeance)));
        // Set only when Ta_Compil has rows, so the flag stays false for a month with nothing due.
        FEcheanceExist = true;
    } else {
        LabelTotal->setText(QStringLiteral("Aucune échéance pour le mois à venir"));
    }
    ButtonFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelTotal, 1);
    bottom->addWidget(ButtonFermer);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Grid, 1);
    v->addLayout(bottom);
    resize(840, 360);
    // Read after resize, so a saved geometry replaces the default size.
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    restoreGeometry(s.value(KGeometry).toByteArray());
}

TFormEcheancierMois::~TFormEcheancierMois()
{
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    s.setValue(KGeometry, saveGeometry());
}
