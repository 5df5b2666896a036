/*
 * Lets a pick-only combo box be chosen by typing the start of an item's name. The object filters
 * its combo box's events, adds each printable key to a prefix, compares it with every item after
 * case and accent folding, and moves the current index to the first match. Backspace, Escape,
 * navigation keys, Enter or Tab, and losing focus shorten or end the prefix. The Chosen signal
 * tells the owner of a new item once, with complete set when the whole name was typed.
 * FChosenIndex and FTold remember what the owner last heard, so further keys do not announce the
 * same choice again.
 */
#include "fraLibellePrefix.h"

#include "unLibelleMemoire.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QToolTip>

TPrefixSearch::TPrefixSearch(QComboBox* combo) : QObject(combo), FCombo(combo)
{
    combo->installEventFilter(this);
}

QString TPrefixSearch::Folded(const QString& text)
{
    // The same folding as the remembered labels: case and accents ignored.
    return TLibelleMemoire::Folded(text);
}

void TPrefixSearch::Clear()
{
    FPrefix.clear();
    FIndexAtStart = -1;
    FChosenIndex = -1;
    FTold = false;
    QToolTip::hideText();
}

void TPrefixSearch::Choose(bool complete)
{
    // Without complete, an item equal to the one last announced is not emitted again; a complete
    // choice is always emitted so the owner can move on.
    if (FCombo->currentIndex() == FChosenIndex && !complete)
        return;
    FChosenIndex = FCombo->currentIndex();
    FTold = true;
    emit Chosen(complete);
}

void TPrefixSearch::ShowPrefix()
{
    FCombo->setToolTip(FPrefix.isEmpty() ? QString() : QStringLiteral("Recherche : %1").arg(FPrefix));
    if (FCombo->isVisible() && !FPrefix.isEmpty())
        QToolTip::showText(FCombo->mapToGlobal(QPoint(0, FCombo->height())), FCombo->toolTip(), FCombo);
    else
        QToolTip::hideText();
}

// The items starting with the letters typed; false when there is none.
bool TPrefixSearch::Type(const QString& text)
{
    // The new letter is tried against the whole prefix before it is kept, so a letter that matches
    // nothing beeps and leaves the prefix as it was. With prefix "Lo" and items "Logement" and
    // "Loisirs", typing "i" gives "loi": only "Loisirs" matches, count is 1, so it is shown and
    // Choose(false) announces it.
    const QString wanted = Folded(FPrefix + text);
    int first = -1;
    int count = 0;
    for (int i = 0; i < FCombo->count(); ++i)
        if (Folded(FCombo->itemText(i)).startsWith(wanted)) {
            if (first < 0)
                first = i;
            ++count;
        }
    if (first < 0) {
        QApplication::beep();
        return false;
    }
    // The item shown before the first letter is kept so Escape, or Backspace down to nothing, can
    // restore it.
    if (FPrefix.isEmpty())
        FIndexAtStart = FCombo->currentIndex();
    FPrefix += text;
    // The rest of a name already chosen: the choice stands as it is (its
    // owner may have changed the item shown, a cheque number).
    if (count == 1 && first == FChosenIndex && FTold) {
        ShowPrefix();
        if (Folded(FCombo->itemText(first)) == wanted) {
            Clear();
            ShowPrefix();
            Choose(true);
        }
        return true;
    }
    FCombo->setCurrentIndex(first);
    ShowPrefix();
    // Several matches only move the display to the first; the owner hears of an item only when the
    // letters name it alone.
    if (count == 1) {
        // Clear runs before Choose so the prefix and its tooltip are gone when the owner reacts
        // and moves the focus.
        if (Folded(FCombo->itemText(first)) == wanted) {
            Clear();
            ShowPrefix();
            Choose(true);
        } else {
            Choose(false);
        }
    }
    return true;
}

// The item shown before the letters comes back; the owner hears of it when
// it had been told of another one.
void TPrefixSearch::GiveBack()
{
    // Read before Clear, which resets FTold.
    const bool told = FTold;
    if (FIndexAtStart >= 0)
        FCombo->setCurrentIndex(FIndexAtStart);
    Clear();
    ShowPrefix();
    if (told)
        emit Chosen(false);
}

void TPrefixSearch::Match()
{
    const QString wanted = Folded(FPrefix);
    for (int i = 0; i < FCombo->count(); ++i)
        if (Folded(FCombo->itemText(i)).startsWith(wanted)) {
            FCombo->setCurrentIndex(i);
            break;
        }
    ShowPrefix();
}

void TPrefixSearch::Settle()
{
    const int chosen = FChosenIndex;
    Clear();
    ShowPrefix();
    if (FCombo->currentIndex() != chosen)
        emit Chosen(false);
}

bool TPrefixSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FCombo)
        return false;
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A focus change to a popup or to another active window keeps the prefix, so the typing
        // can go on when the field comes back.
        if (!FPrefix.isEmpty() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            Settle();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // FTyping is true while this key is handled and is restored on every return, so Chosen emitted
    // from inside sees Typing() true.
    const QScopedValueRollback<bool> typing(FTyping, true);
    // Shift and keypad are ignored so capitals and keypad digits still type; any other modifier
    // lets the key pass to the combo box.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (k->key()) {
    case Qt::Key_Backspace:
        // Backspace with nothing typed is swallowed so the combo box does not act on it.
        if (FPrefix.isEmpty())
            return true;
        FPrefix.chop(1);
        if (FPrefix.isEmpty()) {
            GiveBack();
        } else {
            // The shortened prefix may no longer name the chosen item alone, so the next single
            // match is announced again.
            FChosenIndex = -1;
            Match();
        }
        return true;
    case Qt::Key_Escape:
        if (FPrefix.isEmpty())
            return false;
        GiveBack();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!FPrefix.isEmpty())
            Settle();
        // Returning false lets the combo box and its owner still handle Enter and Tab after the
        // choice was settled.
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Navigation keys drop the prefix without announcing anything; the combo box then moves
        // its own selection.
        Clear();
        ShowPrefix();
        return false;
    default:
        break;
    }
    if (mods != Qt::NoModifier)
        return false;
    const QString text = k->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    Type(text);
    return true;
}
