/*
 * Runs a dialog that edits three lists: categories with a credit or debit flag, the labels of the
 * selected category, and transaction kinds, where the checked kind is the selected label's
 * default. Each edit goes through FEditor, whose empty result means success and whose text
 * otherwise explains the refusal; the lists are then rebuilt from FRefLib and FTransactions. Every
 * list item keeps its model index in Qt::UserRole so a drag can be replayed on the model. FFilling
 * mutes the signal handlers while the form itself changes the lists, and FChange tracks unsaved
 * edits that closing asks to save.
 */
#include "frmConfigRefLib.h"

#include "entry/frmImportRules.h"
#include "unDefinition.h"

#include "TPrompt.h"
#include "unListLibelle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {
QPushButton* SmallButton(const QString& text, const QString& hint, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setFixedWidth(36); // the "Ordre alpha" box beside them keeps its whole caption
    return b;
}

// InternalMove lets rows be dragged only within their own list; the resulting rowsMoved signal is
// handled by Reordered.
QListWidget* DragList(const char* name, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setDragDropMode(QAbstractItemView::InternalMove);
    l->setDefaultDropAction(Qt::MoveAction);
    return l;
}

QLabel* Header(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

TFormConfigRefLib::TFormConfigRefLib(TdtmVesk& store, TListRefLib& refLib, QStringList& transactions, TCompte* compte,
                                     QWidget* parent)
    : QDialog(parent)
    , FEditor(store, refLib, transactions, compte)
    , FRefLib(refLib)
    , FTransactions(transactions)
{
    setObjectName(QStringLiteral("FormConfigRefLib"));
    setWindowTitle(QStringLiteral("Liste des codes"));
    setFixedSize(792, 388);

    // Left column: the categories.
    ListBoxRef = DragList("ListBoxRef", this);
    ListBoxRef->setAccessibleName(QStringLiteral("Rubriques"));
    CBRD = new QComboBox(this);
    CBRD->setObjectName(QStringLiteral("CBRD"));
    CBRD->setAccessibleName(QStringLiteral("Crédit ou débit"));
    CBRD->addItems({QStringLiteral("D"), QStringLiteral("C")});
    // No choice at first, so a new category needs an explicit C or D; ButtonAddRefClick refuses
    // without one and resets to none after adding.
    CBRD->setCurrentIndex(-1);
    CBRD->setToolTip(QStringLiteral("Sélectionnez C pour les crédits ou D pour les débits"));
    CBRD->setFixedWidth(48);
    EditRef = new QLineEdit(this);
    EditRef->setObjectName(QStringLiteral("EditRef"));
    EditRef->setAccessibleName(QStringLiteral("Nom de la rubrique"));
    EditRef->setMaxLength(TRefLibEditor::MaxNameLength);
    CBRef = new QCheckBox(QStringLiteral("Ordre alpha"), this);
    CBRef->setObjectName(QStringLiteral("CBRef"));
    ButtonAddRef = SmallButton(QStringLiteral("+"), QStringLiteral("Ajouter"), "ButtonAddRef", this);
    ButtonSuppRef = SmallButton(QStringLiteral("-"), QStringLiteral("Supprimer"), "ButtonSuppRef", this);
    ButtonRenameRef = SmallButton(QStringLiteral("R"), QStringLiteral("Renommer"), "ButtonRenameRef", this);
    // Shows C or D for the selected category once ListBoxRefClick has run.
    LabelRD = new QLabel(QStringLiteral("+"), this);
    LabelRD->setObjectName(QStringLiteral("LabelRD"));
    LabelRD->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    // Middle column: the labels of the selected category.
    ListBoxLib = DragList("ListBoxLib", this);
    ListBoxLib->setAccessibleName(QStringLiteral("Libellés de la rubrique"));
    EditLib = new QLineEdit(this);
    EditLib->setObjectName(QStringLiteral("EditLib"));
    EditLib->setAccessibleName(QStringLiteral("Nom du libellé"));
    EditLib->setMaxLength(TRefLibEditor::MaxNameLength);
    CBLib = new QCheckBox(QStringLiteral("Ordre alpha"), this);
    CBLib->setObjectName(QStringLiteral("CBLib"));
    ButtonAddLib = SmallButton(QStringLiteral("+"), QStringLiteral("Ajouter"), "ButtonAddLib", this);
    ButtonSuppLib = SmallButton(QStringLiteral("-"), QStringLiteral("Supprimer"), "ButtonSuppLib", this);
    ButtonRenameLib = SmallButton(QStringLiteral("R"), QStringLiteral("Renommer"), "ButtonRenameLib", this);

    // Right column: the transaction kinds; the checked one is the label's default.
    ListBoxTrans = DragList("ListBoxTrans", this);
    ListBoxTrans->setAccessibleName(QStringLiteral("Transactions"));
    EditTrans = new QLineEdit(this);
    EditTrans->setObjectName(QStringLiteral("EditTrans"));
    EditTrans->setAccessibleName(QStringLiteral("Nom de la transaction"));
    EditTrans->setMaxLength(TRefLibEditor::MaxTransLength);
    ButtonAddTrans = SmallButton(QStringLiteral("+"), QStringLiteral("Ajouter"), "ButtonAddTrans", this);
    ButtonSuppTrans = SmallButton(QStringLiteral("-"), QStringLiteral("Supprimer"), "ButtonSuppTrans", this);

    ButtonLoad = new QPushButton(QStringLiteral("&Charger le modèle"), this);
    ButtonLoad->setObjectName(QStringLiteral("ButtonLoad"));
    ButtonLoad->setToolTip(QStringLiteral("Charge le modèle de compte par défaut"));
    ButtonSave = new QPushButton(QStringLiteral("&Enregistrer"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonQuitter = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonQuitter->setObjectName(QStringLiteral("ButtonQuitter"));
    ButtonAide = new QPushButton(QStringLiteral("&Aide"), this);
    ButtonAide->setObjectName(QStringLiteral("ButtonAide"));
    ButtonRegles = new QPushButton(QStringLiteral("Règles d'i&mportation…"), this);
    ButtonRegles->setObjectName(QStringLiteral("ButtonRegles"));
    // The rules editor needs the account's internal number, so it is offered only with an account.
    ButtonRegles->setEnabled(compte != nullptr);
    // With no auto-default button, Return in a line edit only runs its returnPressed add instead
    // of also pressing a dialog button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Header(QStringLiteral("Codes rubriques"), this), 0, 0);
    grid->addWidget(Header(QStringLiteral("Codes libellés"), this), 0, 2);
    grid->addWidget(Header(QStringLiteral("Codes transactions"), this), 0, 3);
    grid->addWidget(ListBoxRef, 1, 0);
    // Column 1 holds only the credit/debit mark between categories and labels.
    grid->addWidget(LabelRD, 1, 1, Qt::AlignTop);
    grid->addWidget(ListBoxLib, 1, 2);
    grid->addWidget(ListBoxTrans, 1, 3);
    auto* refEdit = new QHBoxLayout;
    refEdit->addWidget(CBRD);
    refEdit->addWidget(EditRef);
    grid->addLayout(refEdit, 2, 0);
    grid->addWidget(EditLib, 2, 2);
    grid->addWidget(EditTrans, 2, 3);
    auto row = [](std::initializer_list<QWidget*> ws) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch();
        return h;
    };
    grid->addLayout(row({CBRef, ButtonAddRef, ButtonSuppRef, ButtonRenameRef}), 3, 0);
    grid->addLayout(row({CBLib, ButtonAddLib, ButtonSuppLib, ButtonRenameLib}), 3, 2);
    grid->addLayout(row({ButtonAddTrans, ButtonSuppTrans}), 3, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonLoad);
    bottom->addWidget(ButtonRegles);
    bottom->addStretch();
    bottom->addWidget(ButtonSave);
    bottom->addWidget(ButtonQuitter);
    bottom->addWidget(ButtonAide);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(bottom);

    // clear() and the refills emit currentRowChanged; the FFilling check keeps the click handlers
    // off half-built lists.
    connect(ListBoxRef, &QListWidget::currentRowChanged, this, [this] { if (!FFilling) ListBoxRefClick(); });
    connect(ListBoxLib, &QListWidget::currentRowChanged, this, [this] { if (!FFilling) ListBoxLibClick(); });
    connect(ListBoxTrans, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // itemChanged also fires for every setCheckState the form makes itself, so only user checks
    // reach ListBoxTransClickCheck.
    connect(ListBoxTrans, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { if (!FFilling) ListBoxTransClickCheck(i); });
    for (QListWidget* l : {ListBoxRef, ListBoxLib, ListBoxTrans}) {
        connect(l->model(), &QAbstractItemModel::rowsMoved, this, [this, l] { if (!FFilling) Reordered(l); });
        l->installEventFilter(this);
    }
    connect(EditRef, &QLineEdit::returnPressed, this, &TFormConfigRefLib::ButtonAddRefClick);
    connect(EditLib, &QLineEdit::returnPressed, this, &TFormConfigRefLib::ButtonAddLibClick);
    connect(EditTrans, &QLineEdit::returnPressed, this, &TFormConfigRefLib::ButtonAddTransClick);
    connect(ButtonAddRef, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonAddRefClick);
    connect(ButtonAddLib, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonAddLibClick);
    connect(ButtonAddTrans, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonAddTransClick);
    connect(ButtonSuppRef, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonSuppRefClick);
    connect(ButtonSuppLib, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonSuppLibClick);
    connect(ButtonSuppTrans, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonSuppTransClick);
    connect(ButtonRenameRef, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonRenameRefClick);
    connect(ButtonRenameLib, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonRenameLibClick);
    connect(CBRef, &QCheckBox::clicked, this, &TFormConfigRefLib::CBRefClick);
    connect(CBLib, &QCheckBox::clicked, this, &TFormConfigRefLib::CBLibClick);
    connect(ButtonLoad, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonLoadClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormConfigRefLib::ButtonSaveClick);
    connect(ButtonQuitter, &QPushButton::clicked, this, &TFormConfigRefLib::reject);
    connect(ButtonAide, &QPushButton::clicked, this, [this] { if (OnAide) OnAide(); });
    connect(ButtonRegles, &QPushButton::clicked, this, [this, compte] {
        QStringList rubriques;
        for (int i = 0; i < FRefLib.Count(); ++i)
            rubriques << FRefLib.Strings(i);
        if (compte)
            EditImportRules(compte->InternalNumber(), rubriques, FTransactions, this);
    });

    // The sort box is set before the first fill, and SetChange(false) comes last so the initial
    // fill is not counted as an edit.
    CBRef->setChecked(FRefLib.Sorted());
    FillRubriques();
    FillTransactions();
    SetChange(false);
}

void TFormConfigRefLib::SetChange(bool a)
{
    FChange = a;
    ButtonSave->setEnabled(a);
    UpdateButtons();
}

int TFormConfigRefLib::Rubrique() const { return ListBoxRef->currentRow(); }
int TFormConfigRefLib::Libelle() const { return ListBoxLib->currentRow(); }

// Label buttons need both a category and a label; dragging is off in a list kept in alphabetical
// order, since a drag there would fight the sort.
void TFormConfigRefLib::UpdateButtons()
{
    const bool ref = Rubrique() >= 0;
    const bool lib = ref && Libelle() >= 0;
    ButtonSuppRef->setEnabled(ref);
    ButtonRenameRef->setEnabled(ref);
    ButtonSuppLib->setEnabled(lib);
    ButtonRenameLib->setEnabled(lib);
    ButtonSuppTrans->setEnabled(ListBoxTrans->currentRow() >= 0);
    ListBoxRef->setDragEnabled(!CBRef->isChecked());
    ListBoxLib->setDragEnabled(!CBLib->isChecked());
}

// Rebuilds the category list with each row's model index in UserRole, then selects the first row,
// which signals ListBoxRefClick; the explicit call covers an empty list, where no row change is
// signalled.
void TFormConfigRefLib::FillRubriques()
{
    FFilling = true;
    ListBoxRef->clear();
    for (int i = 0; i < FRefLib.Count(); ++i) {
        auto* item = new QListWidgetItem(FRefLib.Strings(i), ListBoxRef);
        item->setData(Qt::UserRole, i);
    }
    FFilling = false;
    if (ListBoxRef->count() > 0)
        ListBoxRef->setCurrentRow(0);
    ListBoxRefClick();
}

void TFormConfigRefLib::FillLibelles()
{
    FFilling = true;
    ListBoxLib->clear();
    const int r = Rubrique();
    // Without a valid category the label list stays empty.
    if (r >= 0 && r < FRefLib.Count()) {
        const TListLibelle* libs = FRefLib.Objects(r);
        for (int i = 0; i < libs->Count(); ++i) {
            auto* item = new QListWidgetItem(libs->GetLibelle(i), ListBoxLib);
            item->setData(Qt::UserRole, i);
        }
    }
    FFilling = false;
}

void TFormConfigRefLib::FillTransactions()
{
    FFilling = true;
    ListBoxTrans->clear();
    // Every kind is checkable but left unchecked; ListBoxLibClick checks the current label's
    // default.
    for (int i = 0; i < FTransactions.size(); ++i) {
        auto* item = new QListWidgetItem(FTransactions.at(i), ListBoxTrans);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, i);
    }
    // No current row, so the delete button stays off until a kind is picked.
    ListBoxTrans->setCurrentRow(-1);
    FFilling = false;
    UpdateButtons();
}

// After FillLibelles no label is selected, so every transaction check is cleared under FFilling to
// show no default.
void TFormConfigRefLib::ListBoxRefClick()
{
    const int r = Rubrique();
    FillLibelles();
    if (r >= 0 && r < FRefLib.Count()) {
        // RD() true shows C, matching ButtonAddRefClick passing true for the "C" choice.
        LabelRD->setText(FRefLib.Objects(r)->RD() ? QStringLiteral("C") : QStringLiteral("D"));
        CBLib->setChecked(FRefLib.Objects(r)->Sorted());
    }
    FFilling = true;
    for (int i = 0; i < ListBoxTrans->count(); ++i)
        ListBoxTrans->item(i)->setCheckState(Qt::Unchecked);
    ListBoxTrans->setCurrentRow(-1);
    FFilling = false;
    UpdateButtons();
}

void TFormConfigRefLib::ListBoxLibClick()
{
    FFilling = true;
    for (int i = 0; i < ListBoxTrans->count(); ++i)
        ListBoxTrans->item(i)->setCheckState(Qt::Unchecked);
    ListBoxTrans->setCurrentRow(-1);
    const int r = Rubrique();
    const int l = Libelle();
    if (r >= 0 && l >= 0) {
        const QString t = FRefLib.Objects(r)->GetTransaction(l);
        // The widget rows mirror FTransactions in order, so a model index is also a row; an empty
        // or unknown kind checks nothing.
        const int at = t.isEmpty() ? -1 : int(FTransactions.indexOf(t));
        if (at >= 0) {
            ListBoxTrans->item(at)->setCheckState(Qt::Checked);
            ListBoxTrans->setCurrentRow(at);
        }
    }
    FFilling = false;
    UpdateButtons();
}

// Checking a kind makes it the selected label's default and unchecks the others; unchecking clears
// the default. E.g. label set to "CB", user checks "CHQ": SetTransaction(l, "CHQ"), then "CB" is
// unchecked silently. Without a selected label the check is undone.
void TFormConfigRefLib::ListBoxTransClickCheck(QListWidgetItem* item)
{
    const int r = Rubrique();
    const int l = Libelle();
    // Raised before the setCheckState calls below so the itemChanged they emit does not re-enter
    // this method.
    FFilling = true;
    if (r < 0 || l < 0) {
        item->setCheckState(Qt::Unchecked);
        ListBoxTrans->setCurrentRow(-1);
        FFilling = false;
        UpdateButtons();
        return;
    }
    const bool checked = item->checkState() == Qt::Checked;
    FRefLib.Objects(r)->SetTransaction(l, checked ? item->text() : QString());
    if (checked)
        for (int i = 0; i < ListBoxTrans->count(); ++i)
            if (ListBoxTrans->item(i) != item)
                ListBoxTrans->item(i)->setCheckState(Qt::Unchecked);
    FFilling = false;
    SetChange(true);
}

void TFormConfigRefLib::Refused(const QString& why) { Prompt().Warning(why); }

void TFormConfigRefLib::ButtonAddRefClick()
{
    const QString name = EditRef->text();
    if (name.isEmpty())
        return;
    if (CBRD->currentIndex() < 0) {
        Prompt().Information(QStringLiteral("Crédits (C) ou Débits (D) ?"));
        return;
    }
    int at = -1;
    // On success at receives the new category's row, which is selected after the refill.
    const QString why = FEditor.AddRubrique(name, CBRD->currentText() == QLatin1String("C"), &at);
    if (!why.isEmpty())
        return Refused(why);
    FillRubriques();
    ListBoxRef->setCurrentRow(at);
    EditRef->clear();
    CBRD->setCurrentIndex(-1);
    SetChange(true);
}

void TFormConfigRefLib::ButtonAddLibClick()
{
    const QString name = EditLib->text();
    if (name.isEmpty())
        return;
    const QString why = FEditor.AddLibelle(Rubrique(), name);
    if (!why.isEmpty())
        return Refused(why);
    FillLibelles();
    EditLib->clear();
    SetChange(true);
}

void TFormConfigRefLib::ButtonAddTransClick()
{
    const QString name = EditTrans->text();
    if (name.isEmpty())
        return;
    const QString why = FEditor.AddTransaction(name);
    if (!why.isEmpty())
        return Refused(why);
    FillTransactions();
    EditTrans->clear();
    SetChange(true);
}

void TFormConfigRefLib::ButtonSuppRefClick()
{
    const int r = Rubrique();
    if (r < 0)
        return;
    QString text = QStringLiteral("Etes-vous sûr de vouloir supprimer cette référence ?");
    // CountUse reports operations that use the category; the confirmation tells the user they keep
    // the name.
    const int used = FEditor.CountUse(FRefLib.Strings(r));
    if (used > 0)
        text += QStringLiteral("\r%1 opération(s) l'utilisent : elles garderont ce nom de rubrique.").arg(used);
    if (!Prompt().OkCancel(text))
        return;
    FEditor.DeleteRubrique(r);
    FillRubriques();
    SetChange(true);
}

void TFormConfigRefLib::ButtonSuppLibClick()
{
    const int r = Rubrique();
    const int l = Libelle();
    if (r < 0 || l < 0)
        return;
    QString text = QStringLiteral("Etes-vous sûr de vouloir supprimer ce libellé ?");
    const QString lib = FRefLib.Objects(r)->GetLibelle(l);
    // Passing the label narrows the count to operations using this label in this category.
    const int used = FEditor.CountUse(FRefLib.Strings(r), &lib);
    if (used > 0)
        text += QStringLiteral("\r%1 opération(s) l'utilisent : elles garderont ce libellé.").arg(used);
    if (!Prompt().OkCancel(text))
        return;
    FEditor.DeleteLibelle(r, l);
    FillLibelles();
    SetChange(true);
}

void TFormConfigRefLib::ButtonSuppTransClick()
{
    const int t = ListBoxTrans->currentRow();
    // Rows mirror FTransactions, so the row is checked against its size before indexing.
    if (t < 0 || t >= FTransactions.size())
        return;
    // A non-empty reason means the kind may not be deleted; it is shown with no confirmation
    // asked.
    const QString locked = FEditor.TransactionLocked(FTransactions.at(t));
    if (!locked.isEmpty())
        return Prompt().Information(locked);
    if (!Prompt().OkCancel(QStringLiteral("Etes-vous sûr de vouloir supprimer cette transaction ?")))
        return;
    FEditor.DeleteTransaction(t);
    FillTransactions();
    SetChange(true);
}

void TFormConfigRefLib::ButtonRenameRefClick()
{
    const int r = Rubrique();
    if (r < 0)
        return;
    QString name = FRefLib.Strings(r);
    // A cancelled prompt or an unchanged name does nothing.
    if (!Prompt().InputText(QStringLiteral("Renommer une référence"), QStringLiteral("Nouveau nom pour la référence"), name)
        || name == FRefLib.Strings(r))
        return;
    const QString why = FEditor.RenameRubrique(r, name);
    if (!why.isEmpty())
        return Refused(why);
    FillRubriques();
    // The row is found again by the new name rather than reused from before the refill.
    ListBoxRef->setCurrentRow(FRefLib.IndexOf(name));
    SetChange(true);
}

void TFormConfigRefLib::ButtonRenameLibClick()
{
    const int r = Rubrique();
    const int l = Libelle();
    if (r < 0 || l < 0)
        return;
    QString name = FRefLib.Objects(r)->GetLibelle(l);
    if (!Prompt().InputText(QStringLiteral("Renommer un libellé"), QStringLiteral("Nouveau nom pour le libellé"), name)
        || name == FRefLib.Objects(r)->GetLibelle(l))
        return;
    const QString why = FEditor.RenameLibelle(r, l, name);
    if (!why.isEmpty())
        return Refused(why);
    FillLibelles();
    ListBoxLib->setCurrentRow(int(FRefLib.Objects(r)->Libelles().indexOf(name)));
    SetChange(true);
}

// Checking sorts the model and refills it; unchecking only turns dragging back on and keeps the
// current order.
void TFormConfigRefLib::CBRefClick()
{
    FRefLib.SetSorted(CBRef->isChecked());
    if (CBRef->isChecked()) {
        FillRubriques();
        SetChange(true);
    }
    UpdateButtons();
}

void TFormConfigRefLib::CBLibClick()
{
    const int r = Rubrique();
    // With no category selected there is nothing to sort, so the box is reset.
    if (r < 0) {
        CBLib->setChecked(false);
        return;
    }
    FRefLib.Objects(r)->SetSorted(CBLib->isChecked());
    if (CBLib->isChecked()) {
        FillLibelles();
        SetChange(true);
    }
    UpdateButtons();
}

void TFormConfigRefLib::ButtonLoadClick()
{
    if (!Prompt().OkCancel(
            QStringLiteral("Attention, chargement du modèle : toutes vos précédentes modifications vont être perdues.")))
        return;
    QString error;
    if (!FEditor.LoadModel(&error)) {
        Prompt().Error(error);
        return;
    }
    FillRubriques();
    FillTransactions();
    SetChange(true);
}

// Returns whether saving worked so reject can keep the dialog open after a failed save.
bool TFormConfigRefLib::ButtonSaveClick()
{
    QString error;
    if (!FEditor.Save(&error)) {
        Prompt().Error(error);
        return false;
    }
    SetChange(false);
    return true;
}

// A drop inside one list: the same move is made in the list behind it.
void TFormConfigRefLib::Reordered(QListWidget* list)
{
    // Worked example: order holds the UserRole indices in their new visual order and cur replays
    // the model's order. Dragging the third of three rows to the top gives order [2,0,1]; at i=0,
    // 2 sits at j=2, so the model moves 2 to 0 and cur becomes [2,0,1]; the remaining positions
    // already match and are skipped.
    std::vector<int> order;
    for (int i = 0; i < list->count(); ++i)
        order.push_back(list->item(i)->data(Qt::UserRole).toInt());
    std::vector<int> cur(order.size());
    for (size_t i = 0; i < cur.size(); ++i)
        cur[i] = int(i);
    bool moved = false;
    const int r = Rubrique();
    for (int i = 0; i < int(order.size()); ++i) {
        const int j = int(std::find(cur.begin(), cur.end(), order[size_t(i)]) - cur.begin());
        if (j == i)
            continue;
        moved = true;
        // A label drag with no category selected moves nothing in the model.
        if (list == ListBoxRef)
            FRefLib.Move(j, i);
        else if (list == ListBoxLib && r >= 0)
            FRefLib.Objects(r)->Move(j, i);
        else if (list == ListBoxTrans)
            FTransactions.move(j, i);
        const int v = cur[size_t(j)];
        cur.erase(cur.begin() + j);
        cur.insert(cur.begin() + i, v);
    }
    // Renumbering makes UserRole equal the row again for the next drag; FFilling mutes the
    // itemChanged that setData emits in the transaction list.
    FFilling = true;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setData(Qt::UserRole, i);
    FFilling = false;
    if (moved)
        SetChange(true);
}

bool TFormConfigRefLib::eventFilter(QObject* watched, QEvent* event)
{
    // Releasing Delete on a list runs the same handler as that list's "-" button; the event is
    // still passed on.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == ListBoxRef)
            ButtonSuppRefClick();
        else if (watched == ListBoxLib)
            ButtonSuppLibClick();
        else if (watched == ListBoxTrans)
            ButtonSuppTransClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormConfigRefLib::reject()
{
    // Escape and closing the window also end here; Cancel, or a save that fails, keeps the dialog
    // open.
    if (FChange) {
        switch (Prompt().YesNoCancel(QStringLiteral("Vous n'avez pas sauvé. Je sauve ?"))) {
        case TPrompt::Yes:
            if (!ButtonSaveClick())
                return;
            break;
        case TPrompt::No:
            break;
        case TPrompt::Cancel:
            return;
        }
    }
    QDialog::reject();
}
