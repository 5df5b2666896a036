/*
 * Lets the user say which columns of a CSV statement hold the date, the labels, and either one
 * amount or a debit and a credit, and shows the operations that mapping reads. The constructor
 * copies the first KPreviewRecords records into FSample and takes the widest record as FColumns.
 * It then builds the controls, seeds them from the guessed layout and wires every change to
 * FillColumns and UpdatePreview. FillColumns rebuilds the column choices and the raw table from
 * the skipped-lines count. UpdatePreview parses FSample with the layout that Layout() builds from
 * the controls. Ask runs the dialog and hands that layout back on Valider.
 */
#include "frmCsvMapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Each change to the controls re-parses only this many records; the summary says so when the file
// is longer.
constexpr int KPreviewRecords = 200; // read for the preview
constexpr int KShownRows = 12;       // shown in each table

QComboBox* Combo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Item data is the zero-based column index, or -1 for the "(aucune)" item.
int Column(const QComboBox* c) { return c->currentData().toInt(); }

// An absent index selects the first item. For cbDate that is column 1; for the other column combos
// it is "(aucune)", which they list first. For example, SelectColumn(cbMontant, -1) leaves no
// amount column.
void SelectColumn(QComboBox* c, int index)
{
    const int i = c->findData(index);
    c->setCurrentIndex(i >= 0 ? i : 0);
}

} // namespace

TFormCsvMapping::TFormCsvMapping(const TCsvFile& file, const TCsvLayout& guess, QWidget* parent)
    : QDialog(parent), FFile(file)
{
    setObjectName(QStringLiteral("FormCsvMapping"));
    setWindowTitle(QStringLiteral("Colonnes du relevé CSV"));
    FSample.Text = file.Text;
    FSample.Separator = file.Separator;
    // This keeps at most KPreviewRecords records, or all of them when the file is shorter.
    FSample.Records = file.Records.mid(0, KPreviewRecords);
    // Using the widest sampled record means a ragged line still offers a choice for each of its
    // fields. Records past the sample are not counted.
    for (const TCsvRecord& r : std::as_const(FSample.Records))
        FColumns = std::max(FColumns, int(r.Fields.size()));

    auto* lay = new QVBoxLayout(this);
    lExplication = new QLabel(QStringLiteral("Vesk ne connaît pas la disposition de ce fichier. Indiquez ce que contient "
                                             "chaque colonne : ce choix sera retenu pour les prochains fichiers de cette banque."),
                              this);
    lExplication->setObjectName(QStringLiteral("lExplication"));
    lExplication->setWordWrap(true);
    lay->addWidget(lExplication);

    twFichier = new QTableWidget(this);
    twFichier->setObjectName(QStringLiteral("twFichier"));
    twFichier->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twFichier->setMinimumHeight(150);
    lay->addWidget(new QLabel(QStringLiteral("Début du fichier :"), this));
    lay->addWidget(twFichier);

    auto* form = new QFormLayout;
    seLignesIgnorees = new QSpinBox(this);
    seLignesIgnorees->setObjectName(QStringLiteral("seLignesIgnorees"));
    // The upper bound keeps at least one sampled record after the skipped ones. With no records,
    // the only value is 0.
    seLignesIgnorees->setRange(0, std::max(0, int(FSample.Records.size()) - 1));
    form->addRow(QStringLiteral("Lignes à ignorer au début :"), seLignesIgnorees);
    cbEntete = new QCheckBox(QStringLiteral("La ligne suivante donne les titres des colonnes"), this);
    cbEntete->setObjectName(QStringLiteral("cbEntete"));
    form->addRow(QString(), cbEntete);
    cbDate = Combo(this, "cbDate");
    cbFormatDate = Combo(this, "cbFormatDate");
    cbFormatDate->addItem(QStringLiteral("jour/mois/année"), int(TCsvDateOrder::DayMonthYear));
    cbFormatDate->addItem(QStringLiteral("mois/jour/année"), int(TCsvDateOrder::MonthDayYear));
    cbFormatDate->addItem(QStringLiteral("année-mois-jour"), int(TCsvDateOrder::YearMonthDay));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(cbDate, 1);
    dateRow->addWidget(cbFormatDate);
    form->addRow(QStringLiteral("Date :"), dateRow);
    cbLibelle = Combo(this, "cbLibelle");
    form->addRow(QStringLiteral("Libellé :"), cbLibelle);
    cbLibelleDetail = Combo(this, "cbLibelleDetail");
    form->addRow(QStringLiteral("Libellé détaillé :"), cbLibelleDetail);
    rbMontant = new QRadioButton(QStringLiteral("Une colonne de montant (débits négatifs)"), this);
    rbMontant->setObjectName(QStringLiteral("rbMontant"));
    cbMontant = Combo(this, "cbMontant");
    form->addRow(rbMontant, cbMontant);
    rbDebitCredit = new QRadioButton(QStringLiteral("Une colonne de débit et une de crédit"), this);
    rbDebitCredit->setObjectName(QStringLiteral("rbDebitCredit"));
    cbDebit = Combo(this, "cbDebit");
    cbCredit = Combo(this, "cbCredit");
    auto* dc = new QHBoxLayout;
    dc->addWidget(new QLabel(QStringLiteral("Débit :"), this));
    dc->addWidget(cbDebit, 1);
    dc->addWidget(new QLabel(QStringLiteral("Crédit :"), this));
    dc->addWidget(cbCredit, 1);
    form->addRow(rbDebitCredit, dc);
    cbDecimale = Combo(this, "cbDecimale");
    cbDecimale->addItem(QStringLiteral("virgule (1 234,56)"), QStringLiteral(","));
    cbDecimale->addItem(QStringLiteral("point (1,234.56)"), QStringLiteral("."));
    form->addRow(QStringLiteral("Séparateur décimal :"), cbDecimale);
    lay->addLayout(form);

    lay->addWidget(new QLabel(QStringLiteral("Aperçu des opérations lues :"), this));
    twApercu = new QTableWidget(this);
    twApercu->setObjectName(QStringLiteral("twApercu"));
    twApercu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twApercu->setColumnCount(3);
    twApercu->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Montant"), QStringLiteral("Libellé")});
    twApercu->horizontalHeader()->setStretchLastSection(true);
    twApercu->setMinimumHeight(150);
    lay->addWidget(twApercu);
    lApercu = new QLabel(this);
    lApercu->setObjectName(QStringLiteral("lApercu"));
    lay->addWidget(lApercu);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonValider = new QPushButton(QStringLiteral("&Valider"), this);
    ButtonValider->setObjectName(QStringLiteral("ButtonValider"));
    ButtonValider->setDefault(true);
    ButtonAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    buttons->addWidget(ButtonValider);
    buttons->addWidget(ButtonAnnuler);
    lay->addLayout(buttons);
    connect(ButtonValider, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    // The guess.
    seLignesIgnorees->setValue(guess.SkipRecords);
    cbEntete->setChecked(guess.HasHeader);
    // This must run before the SelectColumn calls below, because the column combos are empty until
    // FillColumns adds their items.
    FillColumns();
    SelectColumn(cbDate, guess.IndexOf(TCsvRole::Date));
    // Auto has no item in cbFormatDate, so it starts as day/month/year.
    const int order = guess.DateOrder == TCsvDateOrder::Auto ? int(TCsvDateOrder::DayMonthYear) : int(guess.DateOrder);
    cbFormatDate->setCurrentIndex(std::max(0, cbFormatDate->findData(order)));
    // With no Label column, the guessed Detail column goes into Libellé and Libellé détaillé stays
    // at "(aucune)". For example, Label -1 and Detail 4 give cbLibelle column 5. Layout() reverses
    // this mapping.
    SelectColumn(cbLibelle, guess.IndexOf(TCsvRole::Label) >= 0 ? guess.IndexOf(TCsvRole::Label) : guess.IndexOf(TCsvRole::Detail));
    SelectColumn(cbLibelleDetail, guess.IndexOf(TCsvRole::Label) >= 0 ? guess.IndexOf(TCsvRole::Detail) : -1);
    // Debit/credit mode is chosen only when no Amount column was guessed and at least one of Debit
    // or Credit was.
    const bool debitCredit = guess.IndexOf(TCsvRole::Amount) < 0
                             && (guess.IndexOf(TCsvRole::Debit) >= 0 || guess.IndexOf(TCsvRole::Credit) >= 0);
    (debitCredit ? rbDebitCredit : rbMontant)->setChecked(true);
    SelectColumn(cbMontant, guess.IndexOf(TCsvRole::Amount));
    SelectColumn(cbDebit, guess.IndexOf(TCsvRole::Debit));
    SelectColumn(cbCredit, guess.IndexOf(TCsvRole::Credit));
    // Any decimal character other than '.' selects the comma item.
    cbDecimale->setCurrentIndex(guess.Decimal == u'.' ? 1 : 0);

    // Connecting after the seeding keeps the guess from triggering a preview on every setter; one
    // explicit UpdatePreview call follows instead.
    for (QComboBox* c : {cbDate, cbFormatDate, cbLibelle, cbLibelleDetail, cbMontant, cbDebit, cbCredit, cbDecimale})
        connect(c, &QComboBox::currentIndexChanged, this, &TFormCsvMapping::UpdatePreview);
    // Both slots hang on the same signal and Qt calls them in connection order. The combos
    // therefore hold the new column names before the preview reads them.
    connect(seLignesIgnorees, &QSpinBox::valueChanged, this, &TFormCsvMapping::FillColumns);
    connect(seLignesIgnorees, &QSpinBox::valueChanged, this, &TFormCsvMapping::UpdatePreview);
    connect(cbEntete, &QCheckBox::toggled, this, &TFormCsvMapping::FillColumns);
    connect(cbEntete, &QCheckBox::toggled, this, &TFormCsvMapping::UpdatePreview);
    connect(rbMontant, &QRadioButton::toggled, this, &TFormCsvMapping::UpdatePreview);
    UpdatePreview();
    resize(760, 640);
    cbDate->setFocus();
}

void TFormCsvMapping::FillColumns()
{
    // Column names: the header's titles when there is one, else a sample value.
    const int skip = seLignesIgnorees->value();
    // A skip count at or past the sample's end leaves head null, and every name falls back to
    // "Colonne n".
    const TCsvRecord* head = skip < FSample.Records.size() ? &FSample.Records[skip] : nullptr;
    QStringList names;
    for (int k = 0; k < FColumns; ++k) {
        // Long values are cut to 29 characters plus an ellipsis, so a 45-character title shows as
        // 30 characters.
        QString sample = head && k < head->Fields.size() ? head->Fields[k].simplified() : QString();
        if (sample.size() > 30)
            sample = sample.left(29) + QStringLiteral("…");
        names << (sample.isEmpty() ? QStringLiteral("Colonne %1").arg(k + 1) : QStringLiteral("Colonne %1 : %2").arg(k + 1).arg(sample));
    }
    // cbFormatDate and cbDecimale hold fixed items and are not rebuilt.
    for (QComboBox* c : {cbDate, cbLibelle, cbLibelleDetail, cbMontant, cbDebit, cbCredit}) {
        // Blocking signals keeps clear() and the re-adding from firing UpdatePreview at each
        // intermediate index.
        const QSignalBlocker block(c);
        // The choice is restored by column index after the refill. On the first fill the combo is
        // empty, so -1 is used.
        const int current = c->count() ? Column(c) : -1;
        c->clear();
        // The date is required, so cbDate offers no "(aucune)" item.
        if (c != cbDate)
            c->addItem(QStringLiteral("(aucune)"), -1);
        for (int k = 0; k < FColumns; ++k)
            c->addItem(names[k], k);
        SelectColumn(c, current);
    }
    // The raw lines from the first one kept.
    twFichier->clear();
    twFichier->setColumnCount(FColumns);
    QStringList titles;
    for (int k = 0; k < FColumns; ++k)
        titles << QString::number(k + 1);
    twFichier->setHorizontalHeaderLabels(titles);
    // This is min(12, sample size − skip). A negative count is clamped by setRowCount, and the
    // loop then does not run.
    const int rows = std::min<int>(KShownRows, int(FSample.Records.size()) - skip);
    twFichier->setRowCount(std::max(0, rows));
    for (int r = 0; r < rows; ++r) {
        const QStringList& f = FSample.Records[skip + r].Fields;
        // Records shorter than FColumns leave their trailing cells empty.
        for (int k = 0; k < f.size() && k < FColumns; ++k)
            twFichier->setItem(r, k, new QTableWidgetItem(f[k].simplified()));
    }
}

TCsvLayout TFormCsvMapping::Layout() const
{
    TCsvLayout l;
    l.Name = QStringLiteral("Disposition enregistrée");
    l.Separator = FFile.Separator;
    l.SkipRecords = seLignesIgnorees->value();
    l.HasHeader = cbEntete->isChecked();
    l.DateOrder = TCsvDateOrder(cbFormatDate->currentData().toInt());
    // at(0) is valid because both decimal items hold one-character strings.
    l.Decimal = cbDecimale->currentData().toString().at(0);
    const auto put = [&](TCsvRole role, const QComboBox* c) {
        // Disabled combos (those of the amount mode not chosen) and "(aucune)" add no column.
        if (c->isEnabled() && Column(c) >= 0)
            l.Columns.append({role, QString(), Column(c)});
    };
    put(TCsvRole::Date, cbDate);
    // When a detail column is chosen, cbLibelle becomes the Label and cbLibelleDetail the Detail.
    // Otherwise cbLibelle alone is stored as the Detail, mirroring how the constructor seeded
    // them.
    const bool detail = Column(cbLibelleDetail) >= 0;
    put(detail ? TCsvRole::Label : TCsvRole::Detail, cbLibelle);
    if (detail)
        put(TCsvRole::Detail, cbLibelleDetail);
    if (rbMontant->isChecked()) {
        put(TCsvRole::Amount, cbMontant);
    } else {
        put(TCsvRole::Debit, cbDebit);
        put(TCsvRole::Credit, cbCredit);
    }
    return l;
}

void TFormCsvMapping::UpdatePreview()
{
    // Enabling runs before Layout(), which skips disabled combos, so the columns read always match
    // the chosen amount mode.
    cbMontant->setEnabled(rbMontant->isChecked());
    cbDebit->setEnabled(rbDebitCredit->isChecked());
    cbCredit->setEnabled(rbDebitCredit->isChecked());
    int ignored = 0;
    // ignored receives the count reported in the summary as lines without a readable date or
    // amount.
    const TStatement st = ReadCsvStatement(FSample, Layout(), -1, &ignored);
    // Only the first 12 operations are listed, while n counts every operation read from the
    // sample.
    const int rows = std::min<int>(KShownRows, int(st.Operations.size()));
    twApercu->setRowCount(rows);
    const QLocale locale;
    for (int r = 0; r < rows; ++r) {
        const TStatementOperation& op = st.Operations[r];
        twApercu->setItem(r, 0, new QTableWidgetItem(locale.toString(op.Date, QLocale::ShortFormat)));
        auto* amount = new QTableWidgetItem(FormatFloat2(op.Amount));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        twApercu->setItem(r, 1, amount);
        twApercu->setItem(r, 2, new QTableWidgetItem(op.Text()));
    }
    const int n = int(st.Operations.size());
    // The suffix is added only when the file has more records than the sample, because n then
    // covers only the first lines.
    const QString more = FFile.Records.size() > FSample.Records.size() ? QStringLiteral(" (premières lignes)") : QString();
    // %2 is used twice for the plural. For example, n = 3 and ignored = 2 give "3 opérations lues,
    // 2 ligne(s) sans date ou montant lisible."
    lApercu->setText(n == 0 ? QStringLiteral("Aucune opération n'est lue avec ces colonnes.")
                            : QStringLiteral("%1 opération%2 lue%2%3%4.")
                                  .arg(n)
                                  .arg(n > 1 ? QStringLiteral("s") : QString())
                                  .arg(more)
                                  .arg(ignored ? QStringLiteral(", %1 ligne(s) sans date ou montant lisible").arg(ignored) : QString()));
    // Valider stays disabled while the mapping reads no operation, so an accepted layout always
    // reads at least one sampled line.
    ButtonValider->setEnabled(n > 0);
}

bool TFormCsvMapping::Ask(QWidget* parent, const TCsvFile& file, TCsvLayout& layout)
{
    // The caller's layout is the starting guess; it is overwritten only when the dialog is
    // accepted.
    TFormCsvMapping d(file, layout, parent);
    if (d.exec() != QDialog::Accepted)
        return false;
    layout = d.Layout();
    return true;
}
