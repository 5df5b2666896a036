/*
 * Extends the shared period dialog with six export formats, a field separator and a checkable list
 * of columns, then exports the compiled operations. The format buttons' ids are the export tags 0
 * to 5, the same tags the grid menus use, and Tag() returns the checked button's id. Exporter
 * first compiles the period into Ta_Compil, then builds a source from the checked columns' field
 * names. It runs a TdtmExport with the chosen separator and a file name made from the account and
 * the period.
 */
#include "print/frmExportDialog.h"

#include "print/dmExport.h"
#include "dmDataBase.h"
#include "unRoutine.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>

namespace {

// One line of the column list: Field is the data field stored in the item's Qt::UserRole, Name is
// the text shown, and Checked is its initial state.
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

} // namespace

TFormExportDialog::TFormExportDialog(TdtmVesk& store, QWidget* parent) : TFormCommonPrintExport(store, parent)
{
    setObjectName(QStringLiteral("FormExportDialog"));
    setWindowTitle(QStringLiteral("Export"));
    pcImpression->setTabText(0, QStringLiteral("Exportation par année"));
    pcImpression->setTabText(1, QStringLiteral("Exportation libre"));
    CB_Comment->show();

    auto* row = new QHBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("Exporter vers"));
    group->setObjectName(QStringLiteral("GBExport"));
    auto* gl = new QVBoxLayout(group);
    RGExport = new QButtonGroup(this);
    RGExport->setObjectName(QStringLiteral("RGExport"));
    const char* formats[] = {"Word", "Excel", "HTML", "XML", "CSV", "Presse-papiers"};
    for (int i = 0; i < 6; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(formats[i]));
        rb->setObjectName(QStringLiteral("RBExport%1").arg(i));
        RGExport->addButton(rb, i);
        gl->addWidget(rb);
    }
    // Excel is checked at start and the group is exclusive, so Tag() returns a valid tag from the
    // first call. This happens before idToggled is connected, which is why UpdateSeparator is
    // called explicitly at the end.
    RGExport->button(int(TExportFormat::Excel))->setChecked(true);
    // The separator box is shown only while CSV or the clipboard is chosen.
    FSeparatorBox = new QWidget;
    auto* sl = new QVBoxLayout(FSeparatorBox);
    sl->setContentsMargins(0, 0, 0, 0);
    auto* sepLabel = new QLabel(QStringLiteral("Séparateur de champ :"));
    sl->addWidget(sepLabel);
    CBSeparateur = new QComboBox;
    CBSeparateur->setObjectName(QStringLiteral("CBSeparateur"));
    // Index 0 stands for a tab, which Separator() maps; the other entries are used exactly as
    // written.
    CBSeparateur->addItems({QStringLiteral("Tabulation"), QStringLiteral(";"), QStringLiteral(","), QStringLiteral("|")});
    sepLabel->setBuddy(CBSeparateur);
    sl->addWidget(CBSeparateur);
    gl->addWidget(FSeparatorBox);
    gl->addStretch(1);
    row->addWidget(group);

    auto* colBox = new QGroupBox(QStringLiteral("Liste des colonnes"));
    auto* cl = new QVBoxLayout(colBox);
    CLBColonnes = new QListWidget;
    CLBColonnes->setObjectName(QStringLiteral("CLBColonnes"));
    CLBColonnes->setAccessibleName(QStringLiteral("Colonnes exportées"));
    // Each item keeps its field name in Qt::UserRole, where Exporter reads it back.
    for (const TColonne& c : KColonnes) {
        auto* item = new QListWidgetItem(QString::fromUtf8(c.Name), CLBColonnes);
        item->setData(Qt::UserRole, QString::fromUtf8(c.Field));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Checked ? Qt::Checked : Qt::Unchecked);
    }
    CLBColonnes->setCurrentRow(0);
    cl->addWidget(CLBColonnes);
    row->addWidget(colBox, 1);
    // Above the OK and Cancel buttons.
    auto* lay = qobject_cast<QVBoxLayout*>(layout());
    // count() - 1 relies on the base dialog's button box being the last item in its layout.
    lay->insertLayout(lay->count() - 1, row);

    // Tab runs down the dialog: the new controls come before the buttons.
    auto* ok = findChild<QPushButton*>(QStringLiteral("ButtonOK"));
    auto* annuler = findChild<QPushButton*>(QStringLiteral("ButtonAnnuler"));
    // Any pair that includes a widget not found by name is skipped below, so the remaining widgets
    // are still linked to each other.
    QWidget* chain[] = {CB_Comment, RGExport->button(0), RGExport->button(1), RGExport->button(2), RGExport->button(3),
                        RGExport->button(4), RGExport->button(5), CBSeparateur, CLBColonnes, ok, annuler};
    for (size_t i = 0; i + 1 < std::size(chain); ++i)
        if (chain[i] && chain[i + 1])
            setTabOrder(chain[i], chain[i + 1]);

    // Only the button being turned on triggers the update; the button turned off also emits
    // idToggled.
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
    // currentIndex is -1 only when the box has no items; both -1 and 0 give a tab.
    return CBSeparateur->currentIndex() <= 0 ? QStringLiteral("\t") : CBSeparateur->currentText();
}

TExportResult TFormExportDialog::Exporter(int aCompte)
{
    Q_UNUSED(aCompte) // the store holds the open account's operations
    PrepareCompil();
    // The hidden grid's columns, titled with their field names, for the
    // checked lines of "Liste des colonnes".
    QList<TExportColumn> columns;
    // Columns follow the list's order, and unchecking every line gives an empty column list.
    for (int i = 0; i < CLBColonnes->count(); ++i) {
        const QListWidgetItem* item = CLBColonnes->item(i);
        if (item->checkState() == Qt::Checked)
            columns << TExportColumn{item->data(Qt::UserRole).toString(), QString()};
    }
    TDataSetExportSource source(*FStore.Ta_Compil, columns);
    // The exporter's windows take the dialog's parent when there is one, otherwise the dialog
    // itself.
    TdtmExport exporter(parentWidget() ? parentWidget() : this);
    exporter.FSeparator = Separator();
    QDate first, last;
    Periode(first, last);
    // The proposed file name carries the account name and the first and last days given by
    // Periode.
    exporter.FNomFichier = ExportFileBase(NomCompte, first, last);
    const TExportResult r = exporter.Export(Tag(), source);
    // The value is copied whatever the result; it is empty unless this export succeeded, because
    // the exporter is new.
    FLastFile = exporter.LastFile();
    return r;
}
