#include "print/frmExportDialog.h"

#include "print/dmExport.h"
#include "dmDataBase.h"
#include "unRoutine.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct TColonne {
    const char* Field;
    const char* Name;
    bool Checked;
};

// The hidden grid's columns and their names in "Liste des colonnes".
const TColonne KColonnes[] = {
    {"Pointe", "Pointage", true},       {"Banque pointage", "B. Pointage", false}, {"Date", "Date", true},
    {"Banque date", "B. Date", false},  {"Rubrique", "Rubrique", true},            {"Libellé", "Libellé", true},
    {"Banque libellé", "B. Libellé", false}, {"Transaction", "Transaction", true}, {"Montant", "Montant", false},
    {"Crédit", "Crédit", true},         {"Débit", "Débit", true},                  {"Solde", "Solde", true},
    {"RD", "+-", false},
};

const char* KMois[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                       "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};

} // namespace

TFormExportDialog::TFormExportDialog(TdtmVesk& store, QWidget* parent) : QDialog(parent), FStore(store)
{
    setObjectName(QStringLiteral("FormExportDialog"));
    setWindowTitle(QStringLiteral("Export"));
    auto* layout = new QVBoxLayout(this);
    const QDate today = Today();

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* pageAnnee = new QWidget;
    auto* fa = new QFormLayout(pageAnnee);
    SpinAnnee = new QSpinBox;
    SpinAnnee->setObjectName(QStringLiteral("SpinAnnee"));
    SpinAnnee->setRange(1900, 2999);
    SpinAnnee->setValue(today.year());
    CBMoisDeb = new QComboBox;
    CBMoisDeb->setObjectName(QStringLiteral("CBMoisDeb"));
    CBMoisFin = new QComboBox;
    CBMoisFin->setObjectName(QStringLiteral("CBMoisFin"));
    for (const char* m : KMois) {
        CBMoisDeb->addItem(QString::fromUtf8(m));
        CBMoisFin->addItem(QString::fromUtf8(m));
    }
    CBMoisDeb->setCurrentIndex(0);
    CBMoisFin->setCurrentIndex(11);
    fa->addRow(QStringLiteral("Année :"), SpinAnnee);
    fa->addRow(QStringLiteral("Du mois :"), CBMoisDeb);
    fa->addRow(QStringLiteral("Au mois :"), CBMoisFin);
    PageControl->addTab(pageAnnee, QStringLiteral("Exportation par année"));
    auto* pageLibre = new QWidget;
    auto* fl = new QFormLayout(pageLibre);
    DateDeb = new QDateEdit(QDate(today.year(), today.month(), 1));
    DateDeb->setObjectName(QStringLiteral("DateDeb"));
    DateDeb->setCalendarPopup(true);
    DateFin = new QDateEdit(today);
    DateFin->setObjectName(QStringLiteral("DateFin"));
    DateFin->setCalendarPopup(true);
    fl->addRow(QStringLiteral("Du :"), DateDeb);
    fl->addRow(QStringLiteral("Au :"), DateFin);
    PageControl->addTab(pageLibre, QStringLiteral("Exportation libre"));
    layout->addWidget(PageControl);

    CBComment = new QCheckBox(QStringLiteral("Inclure les commentaires"));
    CBComment->setObjectName(QStringLiteral("CBComment"));
    layout->addWidget(CBComment);

    auto* row = new QHBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("Exporter vers"));
    auto* gl = new QVBoxLayout(group);
    RGExport = new QButtonGroup(this);
    const char* formats[] = {"Word", "Excel", "HTML", "XML", "CSV", "Presse-papiers"};
    for (int i = 0; i < 6; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(formats[i]));
        rb->setObjectName(QStringLiteral("RBExport%1").arg(i));
        RGExport->addButton(rb, i);
        gl->addWidget(rb);
    }
    RGExport->button(1)->setChecked(true);
    FSeparatorBox = new QWidget;
    auto* sl = new QVBoxLayout(FSeparatorBox);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("Séparateur de champ :")));
    CBSeparateur = new QComboBox;
    CBSeparateur->setObjectName(QStringLiteral("CBSeparateur"));
    CBSeparateur->addItems({QStringLiteral("Tabulation"), QStringLiteral(";"), QStringLiteral(","), QStringLiteral("|")});
    sl->addWidget(CBSeparateur);
    gl->addWidget(FSeparatorBox);
    row->addWidget(group);

    auto* colBox = new QGroupBox(QStringLiteral("Liste des colonnes"));
    auto* cl = new QVBoxLayout(colBox);
    CLBColonnes = new QListWidget;
    CLBColonnes->setObjectName(QStringLiteral("CLBColonnes"));
    for (const TColonne& c : KColonnes) {
        auto* item = new QListWidgetItem(QString::fromUtf8(c.Name), CLBColonnes);
        item->setData(Qt::UserRole, QString::fromUtf8(c.Field));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Checked ? Qt::Checked : Qt::Unchecked);
    }
    cl->addWidget(CLBColonnes);
    row->addWidget(colBox);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(RGExport, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            UpdateSeparator();
    });
    UpdateSeparator();
}

void TFormExportDialog::UpdateSeparator()
{
    const int tag = Tag();
    FSeparatorBox->setVisible(tag == int(TExportFormat::Csv) || tag == int(TExportFormat::Clipboard));
}

int TFormExportDialog::Tag() const { return RGExport->checkedId(); }

QString TFormExportDialog::Separator() const
{
    return CBSeparateur->currentIndex() <= 0 ? QStringLiteral("\t") : CBSeparateur->currentText();
}

TExportResult TFormExportDialog::Exporter(int aCompte)
{
    Q_UNUSED(aCompte) // the store holds the open account's operations
    if (PageControl->currentIndex() == 0) {
        const int deb = CBMoisDeb->currentIndex() + 1;
        const int fin = qMax(deb, CBMoisFin->currentIndex() + 1);
        FStore.MakeCompil(SpinAnnee->value(), deb, fin, true, CBComment->isChecked());
    } else {
        FStore.MakeCompil(DateDeb->date(), DateFin->date(), true, CBComment->isChecked());
    }
    QList<TExportColumn> columns;
    for (int i = 0; i < CLBColonnes->count(); ++i) {
        const QListWidgetItem* item = CLBColonnes->item(i);
        if (item->checkState() == Qt::Checked)
            columns << TExportColumn{item->data(Qt::UserRole).toString(), item->text()};
    }
    TDataSetExportSource source(*FStore.Ta_Compil, columns);
    TdtmExport exporter(parentWidget() ? parentWidget() : this);
    exporter.FSeparator = Separator();
    const TExportResult r = exporter.Export(Tag(), source);
    FLastFile = exporter.LastFile();
    return r;
}
