/*
 * Edits an account's import rules in a table with one row per rule, in the order they are tried.
 * The mode, category and kind are combo boxes placed in the cells, while the text and label are
 * plain items. Rules() reads the rows back in table order, and accept() refuses the first rule
 * TImportRules::Check rejects. EditImportRules loads the account's rule file, runs the dialog, and
 * writes the result back only on OK.
 */
#include "frmImportRules.h"

#include "TPrompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Column positions. ColCount, which is 5, gives the table's column count.
enum { ColMode, ColTexte, ColRubrique, ColLibelle, ColTransaction, ColCount };

// Puts a blank entry at index 0, so an empty value selects it. A value not in the list is shown as
// typed when the combo is editable. When it is not editable, such a value leaves the combo on the
// blank entry, and Rules() then reads an empty text.
QComboBox* Combo(const QStringList& items, const QString& value, bool editable, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    c->addItem(QString());
    c->addItems(items);
    const int i = c->findText(value);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (editable)
        c->setEditText(value);
    return c;
}
} // namespace

TFormImportRules::TFormImportRules(const QList<TImportRule>& rules, const QStringList& rubriques,
                                   const QStringList& transactions, QWidget* parent)
    : QDialog(parent), FRubriques(rubriques), FTransactions(transactions)
{
    setObjectName(QStringLiteral("FormImportRules"));
    setWindowTitle(QStringLiteral("Règles d'importation"));
    GridRegles = new QTableWidget(0, ColCount, this);
    GridRegles->setObjectName(QStringLiteral("GridRegles"));
    GridRegles->setHorizontalHeaderLabels({QStringLiteral("Si le libellé"), QStringLiteral("Texte"),
                                           QStringLiteral("Rubrique"), QStringLiteral("Libellé"), QStringLiteral("Transaction")});
    // Only the text column stretches. The others are sized in widths of "M", so they follow the
    // font.
    GridRegles->horizontalHeader()->setSectionResizeMode(ColTexte, QHeaderView::Stretch);
    const int em = GridRegles->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    GridRegles->setColumnWidth(ColMode, 13 * em);
    GridRegles->setColumnWidth(ColRubrique, 12 * em);
    GridRegles->setColumnWidth(ColLibelle, 12 * em);
    GridRegles->setColumnWidth(ColTransaction, 9 * em);
    GridRegles->verticalHeader()->setVisible(false);
    GridRegles->setSelectionBehavior(QAbstractItemView::SelectRows);
    ButtonAjouter = new QPushButton(QStringLiteral("&Ajouter"), this);
    ButtonAjouter->setObjectName(QStringLiteral("ButtonAjouter"));
    ButtonSupprimer = new QPushButton(QStringLiteral("&Supprimer"), this);
    ButtonSupprimer->setObjectName(QStringLiteral("ButtonSupprimer"));
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    // OK is left as the only auto-default button, so Enter goes to it and runs the checks in
    // accept().
    for (QPushButton* b : {ButtonAjouter, ButtonSupprimer, ButtonAnnuler})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonAjouter);
    buttons->addWidget(ButtonSupprimer);
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonAnnuler);
    auto* main = new QVBoxLayout(this);
    main->addWidget(GridRegles);
    main->addLayout(buttons);
    for (const TImportRule& r : rules)
        AddRow(r);
    connect(ButtonAjouter, &QPushButton::clicked, this, [this] {
        // Appends an empty rule and opens its text cell for typing at once.
        AddRow(TImportRule{});
        GridRegles->setCurrentCell(GridRegles->rowCount() - 1, ColTexte);
        GridRegles->editItem(GridRegles->item(GridRegles->rowCount() - 1, ColTexte));
    });
    connect(ButtonSupprimer, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current, so the click then does nothing.
        if (GridRegles->currentRow() >= 0)
            GridRegles->removeRow(GridRegles->currentRow());
    });
    // Connected to the override so the checks run before the dialog closes.
    connect(ButtonOk, &QPushButton::clicked, this, &TFormImportRules::accept);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 360);
}

void TFormImportRules::AddRow(const TImportRule& r)
{
    // Rows are always appended, so the table keeps the order in which the rules were passed.
    const int row = GridRegles->rowCount();
    GridRegles->insertRow(row);
    auto* mode = new QComboBox(GridRegles);
    mode->addItems({RuleModeText(TRuleMode::Contient), RuleModeText(TRuleMode::CommencePar), RuleModeText(TRuleMode::Expression)});
    // The index equals the enum value. This relies on the three items being added in the enum's
    // order, and Rules() converts back the same way.
    mode->setCurrentIndex(int(r.Mode));
    GridRegles->setCellWidget(row, ColMode, mode);
    GridRegles->setItem(row, ColTexte, new QTableWidgetItem(r.Texte));
    // The category can be typed freely, while the kind must be one of the listed transactions or
    // blank.
    GridRegles->setCellWidget(row, ColRubrique, Combo(FRubriques, r.Rubrique, true, GridRegles));
    GridRegles->setItem(row, ColLibelle, new QTableWidgetItem(r.Libelle));
    GridRegles->setCellWidget(row, ColTransaction, Combo(FTransactions, r.Transaction, false, GridRegles));
}

// Each row built by AddRow has combo widgets in the mode, category and kind columns, which the
// qobject_casts below depend on. The text is kept as typed, the category and label are trimmed,
// and the kind is taken as shown.
QList<TImportRule> TFormImportRules::Rules() const
{
    QList<TImportRule> out;
    for (int row = 0; row < GridRegles->rowCount(); ++row) {
        TImportRule r;
        r.Mode = TRuleMode(qobject_cast<QComboBox*>(GridRegles->cellWidget(row, ColMode))->currentIndex());
        // A cell without an item gives an empty text.
        r.Texte = GridRegles->item(row, ColTexte) ? GridRegles->item(row, ColTexte)->text() : QString();
        r.Rubrique = qobject_cast<QComboBox*>(GridRegles->cellWidget(row, ColRubrique))->currentText().trimmed();
        r.Libelle = GridRegles->item(row, ColLibelle) ? GridRegles->item(row, ColLibelle)->text().trimmed() : QString();
        r.Transaction = qobject_cast<QComboBox*>(GridRegles->cellWidget(row, ColTransaction))->currentText();
        out << r;
    }
    return out;
}

void TFormImportRules::accept()
{
    const QList<TImportRule> rules = Rules();
    for (int i = 0; i < rules.size(); ++i) {
        const QString why = TImportRules::Check(rules.at(i));
        if (!why.isEmpty()) {
            // Rules are numbered from 1, so the third row is reported as "Règle n° 3". The row
            // becomes current and the dialog stays open.
            Prompt().Error(QStringLiteral("Règle n° %1 : %2").arg(i + 1).arg(why));
            GridRegles->setCurrentCell(i, ColTexte);
            return;
        }
    }
    QDialog::accept();
}

bool EditImportRules(int nCompte, const QStringList& rubriques, const QStringList& transactions, QWidget* parent)
{
    TImportRules rules;
    rules.Load(TImportRules::FileName(nCompte));
    TFormImportRules form(rules.Rules(), rubriques, transactions, parent);
    // Returns false on cancel without touching the file.
    if (form.exec() != QDialog::Accepted)
        return false;
    rules.SetRules(form.Rules());
    QString error;
    // A failed save shows Save's message and returns false, even though the user pressed OK.
    if (!rules.Save(TImportRules::FileName(nCompte), &error)) {
        Prompt().Error(error);
        return false;
    }
    return true;
}
