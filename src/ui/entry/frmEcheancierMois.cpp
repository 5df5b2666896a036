// Next month's forecast of the schedules.
#include "frmEcheancierMois.h"
#include "unContrast.h"
#include <QGuiApplication>

#include "controls/DataSetModel.h"
#include "controls/WindowPlacement.h"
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
    FStore.ComputeNextEcheance(mois, credit, debit, &compte);
    setWindowTitle(QStringLiteral("Echéancier prévisionnel : ") + NomMois(mois));

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setAccessibleName(QStringLiteral("Échéances du mois suivant"));
    DS_Compil = new TDataSetModel(FStore.Ta_Compil, this);
    DS_Compil->setObjectName(QStringLiteral("DS_Compil"));
    DS_Compil->SetColumns({
        {QStringLiteral("Date"), QStringLiteral("Date"), 88, true},
        {QStringLiteral("Rubrique"), QStringLiteral("Rubrique"), 219, true},
        {QStringLiteral("Libellé"), QStringLiteral("Libellé"), 179, true},
        {QStringLiteral("Transaction"), QStringLiteral("Transaction"), 95, true},
        {QStringLiteral("Montant"), QStringLiteral("Montant (€)"), 80, true},
        {QStringLiteral("RD"), QStringLiteral("+-"), 17, true},
        {QStringLiteral("Débit"), QStringLiteral("Débit (€)"), 64, true},
        {QStringLiteral("Crédit"), QStringLiteral("Crédit (€)"), 64, true},
    });
    const TVesk& vesk = listCompte.Vesk();
    DS_Compil->SetCellParams([this, &vesk](int row, const TColumnDef&, TCellStyle& style) {
        TMyClientDataSet* t = FStore.Ta_Compil;
        const bool comment = t->ValueAt(row, t->FieldIndex(QStringLiteral("Transaction"))).toString() == QLatin1String("Commentaire");
        const bool credit = t->ValueAt(row, t->FieldIndex(QStringLiteral("RD"))).toString() == QLatin1String("+");
        style.Font = Grid->font();
        if (!comment && !credit)
            return;
        const TRowStyle r = RowStyle(vesk, comment ? TPointe::X : TPointe::C, !comment);
        if (r.Keep)
            return;
        const TRowColours colours = ReadableRowColours(ColorToQColor(r.Back), r.Font->ToQColor(), QGuiApplication::palette().color(QPalette::Base));
        style.Background = colours.Back;
        style.Foreground = colours.Fore;
        style.Font = r.Font->ToQFont();
    });
    Grid->setModel(DS_Compil);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(20);
    for (int i = 0; i < DS_Compil->columnCount(); ++i)
        Grid->setColumnWidth(i, DS_Compil->ColumnAt(i).Width);
    FdtmExport = new TdtmExport(this);
    FdtmExport->SetGrid(Grid);
    FdtmExport->FNomFichier = ExportFileBase(compte.Nom() + QStringLiteral(" - Échéances du mois suivant"), {}, {});
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { FdtmExport->GetPopupMenu()->popup(Grid->viewport()->mapToGlobal(pos)); });
    QPalette p = Grid->palette();
    p.setColor(QPalette::Base, ReadableBackground(ColorToQColor(compte.ColorFond), QGuiApplication::palette().color(QPalette::Base)));
    Grid->setPalette(p);

    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    if (!FStore.Ta_Compil->IsEmpty()) {
        const TMoney echeance = credit - debit;
        LabelTotal->setText(QStringLiteral("Crédit = %1, Débit = %2, Echéance = %3, Futur solde = %4")
                                .arg(FormatMontant(compte.Euro, true, compte.Symbole, compte.Change, credit),
                                     FormatMontant(compte.Euro, true, compte.Symbole, compte.Change, debit),
                                     Signed(compte, echeance),
                                     Signed(compte, compte.Solde + echeance)));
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
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    restoreGeometry(s.value(KGeometry).toByteArray());
}

TFormEcheancierMois::~TFormEcheancierMois()
{
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    s.setValue(KGeometry, saveGeometry());
}
