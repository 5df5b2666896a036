// "Échéances dues": what the schedules of every account are about to write.
#include "frmEcheancesDues.h"

#include "controls/WindowPlacement.h"
#include "unDefinition.h"
#include "unMoney.h"
#include "unRoutine.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The window's size and position are kept under this key in the display settings file. The
// constructor restores them and the destructor saves them.
const QString KGeometry = QStringLiteral("EcheancesDues/Geometry");
// Stores the horizon combo's index, not a date.
const QString KHorizon = QStringLiteral("EcheancesDues/Horizon");
// Used when nothing is saved yet, and when the saved index is outside the combo's range.
constexpr int KDefaultHorizon = 2; // one month

// Formats dates in the default locale's short format, so the grid, the period label and the
// tooltips all show them the same way.
QString DateText(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

// Every cell is read-only, so the grids only display what ListEcheancesDues returned.
QStandardItem* TextItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// Right-aligned, red when negative, as every amount of the program.
QStandardItem* MoneyItem(TMoney m)
{
    QStandardItem* item = TextItem(FormatFloat2(m));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (m.IsNegative())
        item->setForeground(Qt::red);
    return item;
}

// Builds both grids the same way: whole-row single selection, no editing, no row header, no word
// wrap, and rows fixed at 20 pixels.
QTableView* MakeGrid(QWidget* parent, const char* name, QStandardItemModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}
} // namespace

TFormEcheancesDues::TFormEcheancesDues(const TdtmVesk& store, const TListCompte& listCompte, QWidget* parent)
    : QDialog(parent)
    , FStore(store)
    , FListCompte(listCompte)
{
    setObjectName(QStringLiteral("FormEcheancesDues"));
    setWindowTitle(QStringLiteral("Échéances dues"));

    CB_Horizon = new QComboBox(this);
    CB_Horizon->setObjectName(QStringLiteral("CB_Horizon"));
    CB_Horizon->addItems(HorizonTexts());
    auto* lblHorizon = new QLabel(QStringLiteral("&Horizon :"), this);
    lblHorizon->setBuddy(CB_Horizon);
    LabelPeriode = new QLabel(this);
    LabelPeriode->setObjectName(QStringLiteral("LabelPeriode"));

    // Eight columns. The widths array and the loop bound below must stay at the same count as
    // these headers.
    FEcheances = new QStandardItemModel(0, 8, this);
    FEcheances->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Prévue le"), QStringLiteral("Compte"),
                                           QStringLiteral("Rubrique"), QStringLiteral("Libellé"),
                                           QStringLiteral("Transaction"), QStringLiteral("Montant (€)"),
                                           QStringLiteral("Solde du compte (€)")});
    EcheancesGrid = MakeGrid(this, "EcheancesGrid", FEcheances);
    const int widths[] = {84, 84, 130, 170, 170, 100, 90, 120};
    for (int i = 0; i < 8; ++i)
        EcheancesGrid->setColumnWidth(i, widths[i]);
    EcheancesGrid->horizontalHeader()->setStretchLastSection(true);

    FSoldes = new QStandardItemModel(0, 5, this);
    FSoldes->setHorizontalHeaderLabels({QStringLiteral("Compte"), QStringLiteral("Échéances"),
                                        QStringLiteral("Solde actuel (€)"), QStringLiteral("Total des échéances (€)"),
                                        QStringLiteral("Solde prévu (€)")});
    SoldesGrid = MakeGrid(this, "SoldesGrid", FSoldes);
    const int soldeWidths[] = {200, 90, 130, 160, 130};
    for (int i = 0; i < 5; ++i)
        SoldesGrid->setColumnWidth(i, soldeWidths[i]);
    SoldesGrid->horizontalHeader()->setStretchLastSection(true);
    // Caps the totals grid so that the occurrences grid, which has stretch factor 1, takes the
    // extra height.
    SoldesGrid->setMaximumHeight(140);

    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    ButtonFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    // With auto-default off, Enter in the horizon combo does not press Fermer through QDialog's
    // default-button handling.
    ButtonFermer->setAutoDefault(false);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(lblHorizon);
    top->addWidget(CB_Horizon);
    top->addSpacing(12);
    top->addWidget(LabelPeriode, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelInfo, 1);
    bottom->addWidget(ButtonFermer);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(EcheancesGrid, 1);
    v->addWidget(SoldesGrid);
    v->addLayout(bottom);
    // Gives the default size. restoreGeometry below replaces it when a geometry has been saved,
    // and leaves it when the value is empty.
    resize(980, 520);

    QSettings s(DisplayFileName(), QSettings::IniFormat);
    restoreGeometry(s.value(KGeometry).toByteArray());
    const int horizon = s.value(KHorizon, KDefaultHorizon).toInt();
    // A saved index outside 0..count-1 falls back to KDefaultHorizon, so the combo always starts
    // on a valid entry.
    CB_Horizon->setCurrentIndex(horizon >= 0 && horizon < CB_Horizon->count() ? horizon : KDefaultHorizon);
    // The signal is connected only after the index is set, so restoring the saved horizon does not
    // trigger a Refresh. The explicit call below then fills the grids once.
    connect(CB_Horizon, &QComboBox::currentIndexChanged, this, &TFormEcheancesDues::Refresh);
    Refresh();
    CB_Horizon->setFocus(Qt::OtherFocusReason);
}

// Saves the geometry and the horizon index chosen, read back by the next constructor.
TFormEcheancesDues::~TFormEcheancesDues()
{
    QSettings s(DisplayFileName(), QSettings::IniFormat);
    s.setValue(KGeometry, saveGeometry());
    s.setValue(KHorizon, CB_Horizon->currentIndex());
}

// Turns the combo index into an end date from today, asks ListEcheancesDues for the lines and
// per-account totals up to that date, and rebuilds both models and the info text from the result.
// FDues is replaced on each call, which is what Dues() returns.
void TFormEcheancesDues::Refresh()
{
    const QDate today = Today();
    const QDate until = HorizonEnd(today, CB_Horizon->currentIndex());
    FDues = ListEcheancesDues(FListCompte, FStore, until);
    LabelPeriode->setText(QStringLiteral("Jusqu'au %1").arg(DateText(until)));

    // Clearing first keeps repeated refreshes from piling up rows.
    FEcheances->removeRows(0, FEcheances->rowCount());
    for (const TEcheanceDue& d : std::as_const(FDues.Lignes)) {
        QStandardItem* date = TextItem(DateText(d.Date));
        QStandardItem* prevue = TextItem(DateText(d.DatePrevue));
        // The bold date and its tooltip mark only lines whose actual date differs from the planned
        // one.
        if (d.Date != d.DatePrevue) {
            // A date moved to a bank day stands out.
            QFont f = EcheancesGrid->font();
            f.setBold(true);
            date->setFont(f);
            date->setToolTip(QStringLiteral("Déplacée au jour ouvré (prévue le %1)").arg(DateText(d.DatePrevue)));
        }
        // A comment line has a blank amount cell, but its running balance is still shown.
        QStandardItem* montant = d.Commentaire ? TextItem(QString()) : MoneyItem(d.Montant);
        FEcheances->appendRow({date, prevue, TextItem(d.NomCompte), TextItem(d.Rubrique), TextItem(d.Libelle),
                               TextItem(d.Transaction), montant, MoneyItem(d.Solde)});
    }

    FSoldes->removeRows(0, FSoldes->rowCount());
    for (const TSoldeDue& s : std::as_const(FDues.Comptes)) {
        QStandardItem* nombre = TextItem(QString::number(s.Nombre));
        // The count is right-aligned like the money columns next to it.
        nombre->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FSoldes->appendRow(
            {TextItem(s.Nom), nombre, MoneyItem(s.Solde), MoneyItem(s.Echeances), MoneyItem(s.SoldeFinal)});
    }

    // The sentences are joined with a space into a single label text. The second sentence appears
    // only when some accounts' schedules could not be read.
    QStringList info;
    if (FDues.Lignes.isEmpty())
        info << QStringLiteral("Aucune échéance d'ici le %1.").arg(DateText(until));
    else
        info << QStringLiteral("%1 %2 d'ici le %3 ; les dates en gras sont déplacées au jour ouvré.")
                    .arg(FDues.Lignes.size())
                    .arg(FDues.Lignes.size() == 1 ? QStringLiteral("échéance") : QStringLiteral("échéances"),
                         DateText(until));
    if (!FDues.Illisibles.isEmpty())
        info << QStringLiteral("Échéances illisibles pour : %1.").arg(FDues.Illisibles.join(QStringLiteral(", ")));
    LabelInfo->setText(info.join(QLatin1Char(' ')));
}
