// The entry line both entry screens share: its controls, reading and
// showing a line, Enter from field to field, and the labels remembered.
#include "unEntryLine.h"

#include "MyClientDataSet.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unListLibelle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// The label has no parent of its own; when Place adds it to the grid, the layout hands it to the
// panel, which then owns it.
QLabel* FieldCaption(const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

TEntryLine::TEntryLine(TCompte& compte, TListRefLib& refLib, QStringList& transactions, QWidget* parent)
    : QObject(parent)
    , FCompte(compte)
{
    Panel = new QWidget(parent);
    Panel->setObjectName(QStringLiteral("PanelSaisie"));
    QWidget* panel = Panel;
    MaskEditDate = new TDateEdit(panel);
    MaskEditDate->setObjectName(QStringLiteral("MaskEditDate"));
    connect(MaskEditDate, &QLineEdit::returnPressed, this, [this] { Enter(MaskEditDate); });

    FrameLibelle = new TFrameLibelle(&FCompte, refLib, transactions, panel);
    // The frame reports Enter in its category, label or kind list with that list, which FieldOf
    // maps back to a field.
    FrameLibelle->OnEnter = [this](QWidget* field) { Enter(field); };

    EditNMontant = new TEditBtnCurrency(panel);
    EditNMontant->setObjectName(QStringLiteral("EditNMontant"));
    EditNMontant->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditNMontant->SetFontColorEdit(Qt::red);
    EditNMontant->Edit()->SetEditKeyByTab(0); // Enter records
    EditNMontant->setMinimumWidth(110);
    // A euro account types in euros, another in its own money, converted.
    EditNMontant->SetPrimaryMoney(FCompte.Symbole);
    EditNMontant->SetRatio(FCompte.Change);
    EditNMontant->SetLocalMoney(!FCompte.Euro);
    FrameLibelle->SetEditMontant(EditNMontant->Edit());
    // Only Return (code 13) is taken; the key is blanked before Enter runs, so the handler that
    // emitted it gets back no key to act on.
    connect(EditNMontant, &TEditBtn::OnKeyPress, this, [this](QWidget*, QChar& key) {
        if (key.unicode() != 13)
            return;
        key = QChar();
        Enter(EditNMontant->Edit());
    });
}

// Captions go on row 0 and fields on row 1; the chooser spans both rows of its column, and its
// stretch of 1 gives it the width left over.
void TEntryLine::Place(QGridLayout* grid, int dateColumn, int libelleColumn, int montantColumn) const
{
    grid->addWidget(FieldCaption(QStringLiteral("Date"), MaskEditDate), 0, dateColumn);
    grid->addWidget(MaskEditDate, 1, dateColumn);
    grid->addWidget(FrameLibelle, 0, libelleColumn, 2, 1);
    grid->addWidget(FieldCaption(QStringLiteral("Montant"), EditNMontant), 0, montantColumn);
    grid->addWidget(EditNMontant, 1, montantColumn);
    grid->setColumnStretch(libelleColumn, 1);
}

// With an empty `between` the date leads straight to the category list; the order from the
// category list to the kind list is left as the frame sets it.
void TEntryLine::ChainTabs(const QList<QWidget*>& between) const
{
    QWidget* previous = MaskEditDate;
    for (QWidget* w : between) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    QWidget::setTabOrder(previous, FrameLibelle->ComboBoxCodeRef);
    QWidget::setTabOrder(FrameLibelle->ComboBoxCodeTrans, EditNMontant->Edit());
}

// The amount is checked first, so a refused amount is reported even when the category is also
// missing; a category of spaces only counts as none.
bool TEntryLine::Acceptable(const QString& what) const
{
    if (const QString refus = MontantRefuse(EditNMontant->SecondaryValue()); !refus.isEmpty()) {
        Prompt().Warning(refus);
        EditNMontant->Edit()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (FrameLibelle->Rubrique().trimmed().isEmpty()) {
        Prompt().Information(QStringLiteral("Choisissez une rubrique avant d'enregistrer %1.").arg(what));
        FrameLibelle->ComboBoxCodeRef->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Only the amount is cleared: date, category, label and kind stay for the next line.
void TEntryLine::Recorded() { EditNMontant->SetValue(TMoney()); }

// Date text that does not parse gives a null date, so the line counts as having no date rather
// than whatever date() still returns.
TSaisieLine TEntryLine::Typed() const
{
    TSaisieLine line;
    Read(line);
    if (!MaskEditDate->TextIsDate())
        line.Date = QDate();
    return line;
}

QWidget* TEntryLine::FieldWidget(TSaisieField field) const
{
    switch (field) {
    case sfDate:
        return MaskEditDate;
    case sfRubrique:
        return FrameLibelle->ComboBoxCodeRef;
    case sfLibelle:
        return FrameLibelle->ComboBoxCodeLibel;
    case sfTrans:
        return FrameLibelle->ComboBoxCodeTrans;
    case sfMontant:
    case sfCount:
        break;
    }
    return EditNMontant->Edit();
}

// Tries each field in turn; a widget that is none of them is taken as the amount, so Enter from it
// acts as Enter from the amount.
TSaisieField TEntryLine::FieldOf(QWidget* w) const
{
    for (int f = 0; f < sfCount; ++f)
        if (FieldWidget(TSaisieField(f)) == w)
            return TSaisieField(f);
    return sfMontant;
}

// Only Enter from the date runs the two date checks; from any other field the date is just read.
// An incomplete line moves the focus to the field NextEmptyField names.
void TEntryLine::Enter(QWidget* from)
{
    const TSaisieField field = FieldOf(from);
    if (field == sfDate) {
        // The date typed is checked before going on (archived month, ...).
        if (!MaskEditDate->Accept())
            return;
        if (OnDateEntered && !OnDateEntered())
            return;
    }
    const TSaisieLine line = Typed();
    const TSaisieField next = NextEmptyField(line, field);
    // Complete, or only the amount left at zero when Enter comes from it
    // (the zero amount is then asked about).
    if (LineComplete(line) || (next == sfMontant && field == sfMontant)) {
        // Recorded: the date waits for the next line.
        if (OnRecord && OnRecord()) {
            // Only when recording succeeded; a refused record leaves the focus where Enter was
            // pressed.
            MaskEditDate->setFocus(Qt::OtherFocusReason);
            MaskEditDate->selectAll();
        }
        return;
    }
    QWidget* w = FieldWidget(next);
    w->setFocus(Qt::TabFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

// Calling again, with another table, drops the labels read so far; they are read afresh from the
// new table when first asked for.
void TEntryLine::RememberLabels(TMyClientDataSet* table)
{
    FLabelTable = table;
    FLabelsRead = false;
    FLabels = TLibelleMemoire();
    FrameLibelle->OnLibelles = [this](const QString& rubrique, const QStringList& own) {
        return Labels().Suggestions(rubrique, QString(), own);
    };
    FrameLibelle->OnLibelleChosen = [this](const QString& libelle) { LibelleChosen(libelle); };
}

TLibelleMemoire& TEntryLine::Labels()
{
    // Read from every operation when first needed, not when the account opens.
    if (!FLabelsRead) {
        FLabels.Load(FLabelTable);
        FLabelsRead = true;
    }
    return FLabels;
}

// Before the first read nothing is noted, since Load will find the line in the table; the amount
// is kept without its sign, and the suggestions refresh either way.
void TEntryLine::NoteLabel(const TSaisieLine& line, int id)
{
    // Not read yet: the table holds the line when the labels are read.
    if (FLabelsRead)
        FLabels.Note(line.Rubrique, {line.Libelle, line.Date, id, line.Montant.Abs(), line.Trans});
    FrameLibelle->RefreshSuggestions();
}

void TEntryLine::LibelleChosen(const QString& libelle)
{
    // The kind and amount it was last recorded with, selected so that
    // typing replaces the amount.
    TLibelleUse use;
    if (Labels().LastUse(FrameLibelle->Rubrique(), libelle, use)) {
        // The kind is proposed only if the kind list holds exactly that text, so a kind no longer
        // offered is not forced; the amount is proposed either way.
        if (FrameLibelle->ComboBoxCodeTrans->findText(use.Trans, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            FrameLibelle->SetTrans(use.Trans);
        EditNMontant->SetSecondaryValue(use.Montant);
    }
    // The focus reaches the amount even when the label has no earlier use.
    EditNMontant->Edit()->setFocus(Qt::TabFocusReason);
    EditNMontant->Edit()->selectAll();
}
