/*
 * A three-field chooser for an operation: category with a credit/debit button, label with typed
 * suggestions, and kind. Choosing a category refills the labels and sets credit/debit, and
 * choosing a label selects its stored kind. Choosing a cheque kind can ask for a cheque number,
 * which is then added as an extra kind item. Widths are shared out again on every resize from what
 * the names need, and the host joins in through the On... callbacks. FQuiet and FHoldFocus change
 * how the handlers behave when the program, not the user, makes a choice.
 */
#include "fraLibelle.h"

#include "fraLibellePrefix.h"
#include "unSaisie.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unListLibelle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
// A captioned column: the caption sits above the field, with an optional widget to the field's
// left. The caption is the field's buddy, so a mnemonic in it would focus the field.
QWidget* MakePanel(const char* name, const QString& caption, QWidget* field, QWidget* extra = nullptr)
{
    auto* p = new QWidget;
    p->setObjectName(QString::fromLatin1(name));
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(2, 0, 2, 0);
    v->setSpacing(1);
    auto* l = new QLabel(caption, p);
    v->addWidget(l);
    if (extra) {
        auto* h = new QHBoxLayout;
        h->setSpacing(1);
        h->addWidget(extra);
        h->addWidget(field, 1);
        v->addLayout(h);
    } else {
        v->addWidget(field);
    }
    l->setBuddy(field);
    return p;
}

// Typed text is never added as an item (NoInsert), and each combo sizes from a minimum of four
// characters rather than from its longest item.
QComboBox* MakeCombo(const char* name, bool editable)
{
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->setMaxVisibleItems(10);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(4);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}
} // namespace

namespace {
// Below these the fields are no longer usable; the label comes first.
constexpr int KLibelleMin = 120;
constexpr int KRefMin = 60;
constexpr int KTransMin = 80;
// Width a combo needs to show `text` whole.
int ComboWidthFor(const QComboBox* c, int text)
{
    // Adds the scroll bar width and 20 pixels for the arrow and frame; with a 16-pixel scroll bar,
    // a 100-pixel text gives 136.
    return text + c->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 20;
}
} // namespace

// compte may be null; then cheques are never offered and FindCheque finds none.
TFrameLibelle::TFrameLibelle(TCompte* compte, const TListRefLib& refLib, const QStringList& transactions,
                             QWidget* parent)
    : QFrame(parent)
    , FCompte(compte)
    , FRefLib(refLib)
    , FTransactions(transactions)
{
    setObjectName(QStringLiteral("FrameLibelle"));
    setMaximumHeight(49);

    ComboBoxCodeRef = MakeCombo("ComboBoxCodeRef", false);
    ButtonRD = new QToolButton;
    ButtonRD->setObjectName(QStringLiteral("ButtonRD"));
    ButtonRD->setFixedSize(20, 24);
    ButtonRD->setToolTip(QStringLiteral("Permet de créer une rubrique temporaire"));
    ButtonRD->setAccessibleName(QStringLiteral("Rubrique temporaire"));
    ButtonRD->setAccessibleDescription(QStringLiteral("Crée une rubrique temporaire ; touche F2 dans la rubrique"));
    // Not a Tab stop of its own: F2 in the category presses it.
    ButtonRD->setProperty("VeskKeyboard", QStringLiteral("F2"));
    ButtonRD->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    ButtonRD->setText(QStringLiteral("D"));
    ComboBoxCodeLibel = MakeCombo("ComboBoxCodeLibel", true);
    ComboBoxCodeLibel->setEditText(QStringLiteral("Code Libellé"));
    // Typing a label offers the labels of the category, the most recent first.
    FSuggestions = new QStringListModel(this);
    CompleterLibel = new QCompleter(FSuggestions, this);
    CompleterLibel->setObjectName(QStringLiteral("CompleterLibel"));
    CompleterLibel->setCaseSensitivity(Qt::CaseInsensitive);
    CompleterLibel->setFilterMode(Qt::MatchStartsWith);
    CompleterLibel->setCompletionMode(QCompleter::PopupCompletion);
    CompleterLibel->setModelSorting(QCompleter::UnsortedModel);
    CompleterLibel->setMaxVisibleItems(12);
    ComboBoxCodeLibel->setCompleter(CompleterLibel);
    // A chosen suggestion is applied later, by SuggestionChosen.
    connect(CompleterLibel, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& text) { SuggestionChosen(text); });
    ComboBoxCodeTrans = MakeCombo("ComboBoxCodeTrans", false);

    pLeft = MakePanel("pLeft", QStringLiteral("Rubrique"), ComboBoxCodeRef, ButtonRD);
    pCenter = MakePanel("pCenter", QStringLiteral("Libellé"), ComboBoxCodeLibel);
    pRight = MakePanel("pRight", QStringLiteral("Transaction"), ComboBoxCodeTrans);
    pLeft->resize(129, pLeft->height());
    pRight->setFixedWidth(114);

    RxSplitter = new QSplitter(Qt::Horizontal, this);
    RxSplitter->setObjectName(QStringLiteral("RxSplitter"));
    RxSplitter->setHandleWidth(3);
    RxSplitter->setChildrenCollapsible(false);
    RxSplitter->addWidget(pLeft);
    RxSplitter->addWidget(pCenter);
    RxSplitter->setStretchFactor(1, 1);
    RxSplitter->setSizes({129, 200});

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(RxSplitter, 1);
    h->addWidget(pRight);
    // A fixed floor: a floor taken from the widths given would keep the
    // fields from narrowing with the window.
    const QMargins m = pCenter->layout()->contentsMargins();
    // Worked example: if pLeft's own minimum is under 60, the floor is 60 + 3 + 120 + 2 + 2 + 80 =
    // 267 pixels.
    setMinimumWidth(qMax(KRefMin, pLeft->minimumSizeHint().width()) + RxSplitter->handleWidth() + KLibelleMin +
                    m.left() + m.right() + KTransMin);
    // Dragging the splitter stores the category width as the user's wish, which LeftWanted honours
    // later.
    connect(RxSplitter, &QSplitter::splitterMoved, this, [this] { FLeftKept = LeftWidth(); });

    setTabOrder(ComboBoxCodeRef, ComboBoxCodeLibel);
    setTabOrder(ComboBoxCodeLibel, ComboBoxCodeTrans);
    ButtonRD->setFocusPolicy(Qt::NoFocus);

    connect(ComboBoxCodeRef, &QComboBox::activated, this, [this] { ComboBoxCodeRefClick(); });
    connect(ComboBoxCodeLibel, &QComboBox::activated, this, [this] { ComboBoxCodeLibelClick(); });
    // Click first, then change: the change handler moves focus to the amount only if the click
    // left TransClick set.
    connect(ComboBoxCodeTrans, &QComboBox::activated, this, [this] {
        ComboBoxCodeTransClick();
        ComboBoxCodeTransChange();
    });
    connect(ButtonRD, &QToolButton::clicked, this, &TFrameLibelle::ButtonRDClick);
    ComboBoxCodeRef->installEventFilter(this);
    ComboBoxCodeLibel->installEventFilter(this);
    ComboBoxCodeTrans->installEventFilter(this);
    // Installed last, so they see the keys first.
    SearchRef = new TPrefixSearch(ComboBoxCodeRef);
    SearchTrans = new TPrefixSearch(ComboBoxCodeTrans);
    connect(SearchRef, &TPrefixSearch::Chosen, this, &TFrameLibelle::ComboBoxCodeRefChosen);
    connect(SearchTrans, &TPrefixSearch::Chosen, this, &TFrameLibelle::ComboBoxCodeTransChosen);

    // Starting state: no cheque is reserved, cheques are allowed only if the account has any, and
    // filling the lists also chooses the first category.
    NS.clear();
    FIdCheque = -1;
    SetAllowCheque(true);
    UpDateList();
    FIsTransComment = false;
    TransClick = false;
    SetTransClick = true;
}

QString TFrameLibelle::Rubrique() const { return ComboBoxCodeRef->currentText(); }

// An unknown name is added as an extra item so it can be shown. FQuiet makes the cheque step skip
// its question while the category handler runs.
void TFrameLibelle::SetRubrique(const QString& value)
{
    int i = ComboBoxCodeRef->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        ComboBoxCodeRef->addItem(value);
        i = ComboBoxCodeRef->count() - 1;
    }
    ComboBoxCodeRef->setCurrentIndex(i);
    FQuiet = true;
    ComboBoxCodeRefClick();
    FQuiet = false;
}

QString TFrameLibelle::Libelle() const { return ComboBoxCodeLibel->currentText(); }

void TFrameLibelle::SetLibelle(const QString& value)
{
    const int i = ComboBoxCodeLibel->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        ComboBoxCodeLibel->setCurrentIndex(i);
    // The edit text is set even when value is not in the list, so a free label can still be shown.
    ComboBoxCodeLibel->setEditText(value);
}

QString TFrameLibelle::Trans() const { return ComboBoxCodeTrans->currentText(); }

void TFrameLibelle::SetTrans(const QString& value)
{
    // An unknown kind gives index -1, which leaves no kind selected.
    ComboBoxCodeTrans->setCurrentIndex(ComboBoxCodeTrans->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
    FIsTransComment = Trans() == QLatin1String("Commentaire");
}

// Credit is carried by the button's caption: "C" means credit, any other caption means not credit.
bool TFrameLibelle::Credit() const { return ButtonRD->text() == QLatin1String("C"); }

void TFrameLibelle::SetCredit(bool value) { ButtonRD->setText(value ? QStringLiteral("C") : QStringLiteral("D")); }

// True whenever the category list has at least one item.
bool TFrameLibelle::AsRubrique() const { return ComboBoxCodeRef->count() > 0; }

// Cheques are offered only when they are allowed, an account is set and that account has at least
// one chequebook.
void TFrameLibelle::SetAllowCheque(bool value) { FAllowCheque = value && FCompte && FCompte->NbCheque() > 0; }


// Worked example: FRefWanted 136, a button hint of 20 and margins of 2 + 2 give 136 + 20 + 1 + 4 =
// 161, unless the user dragged the panel wider.
int TFrameLibelle::LeftWanted() const
{
    // The longest category, or the wider panel the user left it at.
    const QMargins m = pLeft->layout()->contentsMargins();
    const int content = FRefWanted + ButtonRD->sizeHint().width() + 1 + m.left() + m.right();
    return qMax(content, FLeftKept);
}

// Capped at 300 and floored at KLibelleMin before the margins are added. A longest label of 100
// pixels with a 16-pixel scroll bar gives 136 + 4 = 140, plus 4 for the margins = 144.
int TFrameLibelle::LibelleWanted() const
{
    // The longest label of the category, or the one typed (the panel's width).
    const QFontMetrics fm(ComboBoxCodeLibel->font());
    int w = fm.horizontalAdvance(ComboBoxCodeLibel->currentText());
    for (int i = 0; i < ComboBoxCodeLibel->count(); ++i)
        w = qMax(w, fm.horizontalAdvance(ComboBoxCodeLibel->itemText(i)));
    const QMargins m = pCenter->layout()->contentsMargins();
    return qMax(KLibelleMin, qMin(ComboWidthFor(ComboBoxCodeLibel, w) + 4, 300)) + m.left() + m.right();
}

QSize TFrameLibelle::sizeHint() const
{
    // What the three fields need: the entry line shares its width by it.
    return {LeftWanted() + RxSplitter->handleWidth() + LibelleWanted() + FTransWanted, QFrame::sizeHint().height()};
}

void TFrameLibelle::FitWidths()
{
    // The label gets what it needs first (at least a usable width); the
    // category and the kind share the rest by what their names need; room
    // left over goes to the label. Nothing here depends on the widths given
    // before, so a narrower window always narrows the fields.
    if (width() <= 0)
        return;
    // Worked example: a width of 500 with a 3-pixel handle leaves room 497; with leftWanted 161,
    // FTransWanted 114 and LibelleWanted 144, the label gets 144 and rest is 353.
    const int room = qMax(0, width() - RxSplitter->handleWidth());
    const int leftWanted = LeftWanted();
    const int leftMin = qMax(KRefMin, pLeft->minimumSizeHint().width());
    const QMargins m = pCenter->layout()->contentsMargins();
    // The label takes its wish unless the others need the room, and it never goes below
    // KLibelleMin plus margins; at room 347 that is max(124, 72) = 124.
    const int libelle = qMin(LibelleWanted(), qMax(KLibelleMin + m.left() + m.right(), room - leftWanted - FTransWanted));
    const int rest = qMax(0, room - libelle);
    int left = leftWanted;
    int trans = FTransWanted;
    // Shrinking case, continuing room 347 with leftMin 60: share = 223 − 140 = 83 and over = 101 +
    // 34 = 135. That gives left = 60 + 83·101/135 = 122 and trans = max(80, 101) = 101.
    if (left + trans > rest) {
        const int share = qMax(0, rest - leftMin - KTransMin);
        const int over = qMax(1, leftWanted - leftMin + FTransWanted - KTransMin);
        left = leftMin + share * (leftWanted - leftMin) / over;
        trans = qMax(KTransMin, rest - left);
    }
    pRight->setFixedWidth(trans);
    // The label panel gets whatever the category and the kind leave of the room: 222 in the wide
    // case, 124 in the narrow one.
    RxSplitter->setSizes({left, qMax(0, room - trans - left)});
}

void TFrameLibelle::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    FitWidths();
}

// Falls back to the panel's own width when the splitter reports no sizes.
int TFrameLibelle::LeftWidth() const { return RxSplitter->sizes().value(0, pLeft->width()); }

void TFrameLibelle::SetLeftWidth(int width)
{
    // Kept as a wish: a narrow window still gives the label its room.
    FLeftKept = width;
    // updateGeometry makes the parent layout ask sizeHint again with the new wish.
    updateGeometry();
    FitWidths();
}

// Refills both lists and recomputes the widths each needs. It forgets any cheque item, selects the
// first of each list, and runs the category handler so labels and kind follow. ListsUpdated is
// emitted last.
void TFrameLibelle::UpDateList()
{
    ComboBoxCodeRef->clear();
    ComboBoxCodeRef->addItems(FRefLib.Names());
    // At least 10 rows, or every item when there are more, so the list shows whole.
    ComboBoxCodeRef->setMaxVisibleItems(qMax(10, ComboBoxCodeRef->count()));
    ComboBoxCodeTrans->clear();
    ComboBoxCodeTrans->addItems(FTransactions);
    ComboBoxCodeTrans->setMaxVisibleItems(qMax(10, ComboBoxCodeTrans->count()));
    // Every name readable in full: the lists are as wide as their longest.
    auto fit = [](QComboBox* c) {
        const QFontMetrics fm(c->font());
        int w = 0;
        for (int i = 0; i < c->count(); ++i)
            w = qMax(w, fm.horizontalAdvance(c->itemText(i)));
        return ComboWidthFor(c, w);
    };
    // The category width is capped at 240; the kind width is capped at 240 plus 4 and never goes
    // below 114, pRight's starting width.
    FRefWanted = qMin(fit(ComboBoxCodeRef), 240);
    FTransWanted = qMax(114, qMin(fit(ComboBoxCodeTrans), 240) + 4);
    updateGeometry();
    // The drop-down lists show every name whole, however narrow the field.
    ComboBoxCodeRef->view()->setMinimumWidth(fit(ComboBoxCodeRef));
    ComboBoxCodeTrans->view()->setMinimumWidth(fit(ComboBoxCodeTrans));
    FitWidths();
    // A cheque number item went with the old list.
    FItemCheque = -1;
    NS.clear();
    ComboBoxCodeRef->setCurrentIndex(ComboBoxCodeRef->count() > 0 ? 0 : -1);
    ComboBoxCodeTrans->setCurrentIndex(ComboBoxCodeTrans->count() > 0 ? 0 : -1);
    ComboBoxCodeRefClick();
    emit ListsUpdated();
}

// Removes the cheque-number item added by TakeChequeNumber, if any, and reselects the first kind.
void TFrameLibelle::ClearChequeTransaction()
{
    if (!NS.isEmpty()) {
        if (FItemCheque >= 0 && FItemCheque < ComboBoxCodeTrans->count())
            ComboBoxCodeTrans->removeItem(FItemCheque);
        FItemCheque = -1;
        SelectFirstTrans();
    }
    NS.clear();
}

void TFrameLibelle::SelectFirstTrans() { ComboBoxCodeTrans->setCurrentIndex(ComboBoxCodeTrans->count() > 0 ? 0 : -1); }

// Does nothing while FHoldFocus is positive, so handlers run during list browsing or prefix search
// leave focus where it is; also does nothing until an enabled amount field is set.
void TFrameLibelle::FocusMontant()
{
    if (FHoldFocus > 0)
        return;
    if (FEditMontant && FEditMontant->isEnabled())
        FEditMontant->setFocus(Qt::OtherFocusReason);
}

// Resets FIdCheque first. On a match it stores the chequebook index that TSaisie::FindCheque finds
// for the kind text and returns that chequebook's next number in numero.
bool TFrameLibelle::FindCheque(const QString& text, int& numero)
{
    FIdCheque = -1;
    if (!FCompte)
        return false;
    const int i = TSaisie::FindCheque(*FCompte, text);
    if (i < 0)
        return false;
    FIdCheque = i;
    numero = FCompte->Cheque[size_t(i)]->Numero;
    return true;
}

void TFrameLibelle::ComboBoxCodeRefClick()
{
    if (ComboBoxCodeRef->currentIndex() < 0)
        return;
    // By name: a dialog may offer only some of the categories.
    const int ri = FRefLib.IndexOf(ComboBoxCodeRef->currentText());
    ComboBoxCodeLibel->clear();
    // Temporary categories are not reference codes: no labels, and the
    // credit/debit state stays.
    if (ri >= 0) {
        const TListLibelle* list = FRefLib.Objects(ri);
        ComboBoxCodeLibel->addItems(list->Libelles());
        SetCredit(list->RD());
    }
    // Another category, other labels: the label field wants another width.
    updateGeometry();
    FitWidths();
    // The first label is chosen; the ComboBoxCodeLibelClick call at the end then picks its kind.
    ComboBoxCodeLibel->setCurrentIndex(ComboBoxCodeLibel->count() > 0 ? 0 : -1);
    // As many rows as labels, so the whole label list shows at once.
    ComboBoxCodeLibel->setMaxVisibleItems(qMax(1, ComboBoxCodeLibel->count()));
    RefreshSuggestions();
    ComboBoxCodeLibelClick();
}

void TFrameLibelle::RefreshSuggestions()
{
    // First asked of the host when the label field needs them: reading the
    // labels used may cost the host a walk over every operation.
    FSuggestionsStale = true;
    // Filled now only if suggestions were asked for before or the field has focus; otherwise the
    // FocusIn filter fills them later.
    if (FSuggestionsAsked || ComboBoxCodeLibel->hasFocus())
        FillSuggestions();
}

void TFrameLibelle::FillSuggestions()
{
    FSuggestionsStale = false;
    // Without OnLibelles the suggestions are only the category's own labels, and later refreshes
    // wait for focus again.
    FSuggestionsAsked = OnLibelles != nullptr;
    QStringList own;
    for (int i = 0; i < ComboBoxCodeLibel->count(); ++i)
        own << ComboBoxCodeLibel->itemText(i);
    FSuggestions->setStringList(OnLibelles ? OnLibelles(Rubrique(), own) : own);
}

void TFrameLibelle::SuggestionChosen(const QString& libelle)
{
    // Once the list's own Enter handling is over: it would choose the
    // label's default kind after this.
    QTimer::singleShot(0, this, [this, libelle] {
        SetLibelle(libelle);
        if (OnLibelleChosen)
            OnLibelleChosen(libelle);
    });
}

void TFrameLibelle::ComboBoxCodeLibelClick()
{
    // With a temporary category or none, the first kind is chosen.
    const int ri = ComboBoxCodeRef->currentIndex() < 0 ? -1 : FRefLib.IndexOf(ComboBoxCodeRef->currentText());
    if (ri < 0) {
        SelectFirstTrans();
        return;
    }
    const int li = ComboBoxCodeLibel->currentIndex();
    // The label's stored kind; an empty or unlisted kind falls back to the first kind without
    // moving focus.
    const QString trans = li >= 0 ? FRefLib.Objects(ri)->GetTransaction(li) : QString();
    const int ti = trans.isEmpty() ? -1 : ComboBoxCodeTrans->findText(trans, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (ti < 0) {
        SelectFirstTrans();
        return;
    }
    ComboBoxCodeTrans->setCurrentIndex(ti);
    // The kind handler deals with cheques first; then focus goes to the amount unless it is held.
    ComboBoxCodeTransClick();
    FocusMontant();
}

// Worked example for a cheque kind: the chequebook's next number, say 1234, is offered. If the
// user types 1240, the counter becomes 1241 and "1240" is added as a selected kind, remembered in
// NS and FItemCheque. A cancel, a non-integer or a refused duplicate clears NS and goes back to
// the first kind.
void TFrameLibelle::TakeChequeNumber()
{
    int numero = 0;
    if (!FindCheque(Trans(), numero))
        return;
    if (FQuiet) {
        // A category set by the program: no question, the chequebook stays.
        FIdCheque = -1;
        return;
    }
    QString typed = QString::number(numero);
    bool ok = Prompt().InputText(QStringLiteral("Boîte de saisie"), QStringLiteral("Numéro du chèque :"), typed);
    typed = typed.trimmed();
    int n = 0;
    if (ok) {
        n = typed.toInt(&ok);
        if (!ok)
            Prompt().Error(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(typed));
    }
    // OnChequeUsed is asked only about a valid integer, and a yes keeps the number anyway.
    if (ok && OnChequeUsed && OnChequeUsed(typed))
        ok = Prompt().YesNo(QStringLiteral("Le chèque n° %1 est déjà enregistré. On l'utilise quand même ?").arg(typed));
    if (!ok) {
        NS.clear();
        SelectFirstTrans();
        return;
    }
    FCompte->Cheque[size_t(FIdCheque)]->Numero = n + 1;
    NS = typed;
    ComboBoxCodeTrans->addItem(typed);
    FItemCheque = ComboBoxCodeTrans->count() - 1;
    ComboBoxCodeTrans->setCurrentIndex(FItemCheque);
}

void TFrameLibelle::ComboBoxCodeTransClick()
{
    FIsTransComment = Trans() == QLatin1String("Commentaire");
    if (FAllowCheque) {
        const int current = ComboBoxCodeTrans->currentIndex();
        // Another choice right after a cheque number gives the number back.
        if (FIdCheque >= 0 && FIdCheque < FCompte->NbCheque() && !NS.isEmpty()
            && NS == QString::number(FCompte->Cheque[size_t(FIdCheque)]->Numero - 1) && current != FItemCheque) {
            // NS must still equal counter − 1, meaning no other number was taken since. For
            // example, NS "1240" with counter 1241 puts the counter back to 1240.
            FCompte->Cheque[size_t(FIdCheque)]->Numero -= 1;
            if (FItemCheque >= 0 && FItemCheque < ComboBoxCodeTrans->count()) {
                ComboBoxCodeTrans->removeItem(FItemCheque);
                // Removing an item before the current one shifts the current one down, so the
                // index is set back to the same kind.
                if (current > FItemCheque)
                    ComboBoxCodeTrans->setCurrentIndex(current - 1);
            }
            FItemCheque = -1;
            NS.clear();
        }
        // The newly chosen kind may itself be a cheque kind and ask again.
        TakeChequeNumber();
    }
    // TransClick takes SetTransClick once; arrow browsing sets SetTransClick false, and it returns
    // to true for the next click.
    TransClick = SetTransClick;
    SetTransClick = true;
}

// Moves focus to the amount only after a click that was not arrow browsing, and uses up the flag.
void TFrameLibelle::ComboBoxCodeTransChange()
{
    if (!TransClick)
        return;
    TransClick = false;
    FocusMontant();
}

// Adds a typed code at the end of the category list and selects it. Being unknown to FRefLib, it
// has no labels and keeps the current credit/debit state.
void TFrameLibelle::ButtonRDClick()
{
    QString text;
    if (!Prompt().InputText(QStringLiteral("Choix d'un autre code"), QStringLiteral("Entrez le code rubrique :"), text))
        return;
    text = text.trimmed();
    if (text.isEmpty())
        return;
    ComboBoxCodeRef->addItem(text);
    ComboBoxCodeRef->setCurrentIndex(ComboBoxCodeRef->count() - 1);
    ComboBoxCodeRefClick();
}

// FHoldFocus is raised only while the handler runs, so choosing the category's first label moves
// no focus. When alone is true, focus then goes to the label field.
void TFrameLibelle::ComboBoxCodeRefChosen(bool alone)
{
    {
        const QScopedValueRollback<int> hold(FHoldFocus, FHoldFocus + 1);
        ComboBoxCodeRefClick();
    }
    if (alone)
        ComboBoxCodeLibel->setFocus(Qt::TabFocusReason);
}

// TransClick is cleared afterwards so a later change handler does not move focus again; focus
// moves to the amount only when alone is true.
void TFrameLibelle::ComboBoxCodeTransChosen(bool alone)
{
    {
        const QScopedValueRollback<int> hold(FHoldFocus, FHoldFocus + 1);
        ComboBoxCodeTransClick();
    }
    TransClick = false;
    if (alone)
        FocusMontant();
}

bool TFrameLibelle::eventFilter(QObject* watched, QEvent* e)
{
    const bool list = watched == ComboBoxCodeRef || watched == ComboBoxCodeLibel || watched == ComboBoxCodeTrans;
    if (list && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // plain means neither Ctrl nor Alt is held; Shift is allowed.
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        switch (k->key()) {
        case Qt::Key_F2:
            if (plain && watched == ComboBoxCodeRef && ButtonRD->isVisible() && ButtonRD->isEnabled()) {
                ButtonRDClick();
                return true;
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (plain && watched != ComboBoxCodeTrans) {
                // Browsing a list keeps the focus in it.
                const QScopedValueRollback<int> hold(FHoldFocus, FHoldFocus + 1);
                // The combo handles the key itself while focus is held, and the filter returns the
                // combo's result so the key is not handled twice.
                return static_cast<QObject*>(watched)->event(e);
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With OnEnter set, Enter in any of the three fields goes to the host and is consumed;
            // TransClick is cleared first so a pending kind click does not move focus as well.
            if (OnEnter) {
                if (watched == ComboBoxCodeTrans)
                    TransClick = false;
                OnEnter(static_cast<QWidget*>(watched));
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Suggestions left for later are filled when the label field gets focus.
    if (watched == ComboBoxCodeLibel && e->type() == QEvent::FocusIn && FSuggestionsStale)
        FillSuggestions();
    // Sees every kind-list key the first switch did not consume, so Enter arrives here only while
    // OnEnter is unset.
    if (watched == ComboBoxCodeTrans && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // Browsing with the arrows keeps the focus in the list.
            SetTransClick = false;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter accepts the shown kind and moves focus on to the amount.
            TransClick = true;
            ComboBoxCodeTransChange();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, e);
}
