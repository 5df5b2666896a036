/*
 * Keeps a line edit's text and its parsed value in step. Each text change goes through
 * EditTextChanged to ParseText, which either accepts it, making it and its value the last good
 * ones in the fOld fields, or rolls back to them. The control's own redisplays go through
 * SetTextSelf, whose fUpdateVal guard keeps them out of the parser. Key presses and program-set
 * texts raise fScope, so an error found meanwhile waits in fPendingError until ReportPending runs
 * as the outer call returns. Focus in switches to the editing colours and the raw value; focus out
 * gives back the width and formats the value.
 */
#include "MathEdit.h"

#include "TPrompt.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolTip>

namespace {

// A static inside a function, so the default beep exists before any SetBeeper call; Reject calls
// it only when it is not empty.
std::function<void()>& Beeper()
{
    static std::function<void()> beeper = [] { QApplication::beep(); };
    return beeper;
}

constexpr int kDefaultMaxLength = 32767; // QLineEdit's "no limit"

QChar DecimalMark()
{
    const QString mark = QLocale().decimalPoint();
    return mark.isEmpty() ? QLatin1Char(',') : mark.at(0);
}

} // namespace

std::function<void()> TMathEdit::SetBeeper(std::function<void()> beeper)
{
    std::function<void()> old = Beeper();
    Beeper() = std::move(beeper);
    return old;
}

TMathEdit::TMathEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both backgrounds start as the palette's base colour, so until they are set the edit looks
    // the same focused or not.
    fEditColor = fVisuColor = palette().color(QPalette::Base);
    connect(this, &QLineEdit::textChanged, this, &TMathEdit::EditTextChanged);
    // Through SetTextSelf, so the first "0" is not parsed and raises no OnChange.
    SetTextSelf(QStringLiteral("0"));
    ApplyColors(false);
    resize(120, 24);
}

// --- Kind and format ---

void TMathEdit::SetEditType(TEditTypes type)
{
    // A new kind resets the value to zero; etCurrency forces two decimals and ffNumber, the other
    // number kinds go back to precision 15 and ffGeneral.
    fTypeOfEdit = type;
    fValFloat = 0.0;
    fValInteger = 0;
    fIsInteger = true;
    switch (type) {
    case etCurrency:
        fDigit = 2;
        fformat = ffNumber;
        SetTextSelf(QStringLiteral("0") + DecimalMark() + QStringLiteral("00"));
        break;
    case etString:
    case etNumString:
        SetTextSelf(QString());
        break;
    case etInteger:
    case etFloat:
        fPrecision = 15;
        fformat = ffGeneral;
        SetTextSelf(QStringLiteral("0"));
        break;
    }
}

void TMathEdit::SetEditDigit(int digits)
{
    fDigit = digits;
    // While focused the raw value is shown; the new format takes effect when focusOutEvent calls
    // FormatOnExit.
    if (!fEditing)
        FormatOnExit();
}

void TMathEdit::SetEditPrecision(int precision)
{
    fPrecision = precision;
    if (!fEditing)
        FormatOnExit();
}

void TMathEdit::SetEditFormat(TFloatFormat format)
{
    fformat = format;
    if (!fEditing)
        FormatOnExit();
}

void TMathEdit::SetValFloat(double value)
{
    // -0.0 compares equal to 0.0, so a negative zero is stored as a plain zero.
    fValFloat = value == 0.0 ? 0.0 : value;
    // When IntegerOfValue reports failure, the integer side is zero and the value counts as not
    // integral.
    if (!IntegerOfValue(fValFloat, fValInteger, fIsInteger)) {
        fValInteger = 0;
        fIsInteger = false;
    }
    // A value set by the program becomes the last accepted one, so a later rejected change returns
    // to it.
    fOldValFloat = fValFloat;
    fOldValInteger = fValInteger;
    fOldIsInteger = fIsInteger;
    FormatOnExit();
}

void TMathEdit::FormatOnExit()
{
    switch (fTypeOfEdit) {
    case etInteger:
        SetTextSelf(QString::number(fValInteger));
        break;
    case etFloat:
    case etCurrency:
        SetTextSelf(FloatToStrF(fValFloat, fformat, fPrecision, fDigit));
        break;
    case etNumString:
    case etString:
        break;
    }
    // FormatOnExit from focusOutEvent runs after fEditing is cleared, so the display colours are
    // applied then.
    if (!fEditing)
        ApplyColors(false);
}

// --- Colours ---

void TMathEdit::ApplyColors(bool editing)
{
    // Only the enabled look is ours: a disabled edit keeps the style's
    // greyed colours, like the labels beside it.
    // Red is kept for what is negative: a negative amount shows in red once
    // left.
    const bool negative = IsNumeric() && fValFloat < 0;
    const QColor text = editing ? fEditFontColor : negative ? QColor(Qt::red) : fVisuFontColor;
    QPalette pal = palette();
    // Both groups get the same colours, so the edit looks the same whether its window is active or
    // not.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Base, editing ? fEditColor : fVisuColor);
        pal.setColor(g, QPalette::Text, text);
    }
    const QPalette style = QApplication::palette(this);
    pal.setColor(QPalette::Disabled, QPalette::Base, style.color(QPalette::Disabled, QPalette::Base));
    pal.setColor(QPalette::Disabled, QPalette::Text, style.color(QPalette::Disabled, QPalette::Text));
    setPalette(pal);
}

void TMathEdit::SetColorOnEdit(const QColor& c)
{
    fEditColor = c;
    // Applied with the current state, so a colour changed while focused shows at once when it
    // belongs to that state.
    ApplyColors(fEditing);
}

void TMathEdit::SetColorOnVisu(const QColor& c)
{
    fVisuColor = c;
    ApplyColors(fEditing);
}

void TMathEdit::SetFontColorEdit(const QColor& c)
{
    fEditFontColor = c;
    ApplyColors(fEditing);
}

void TMathEdit::SetFontColorVisu(const QColor& c)
{
    fVisuFontColor = c;
    ApplyColors(fEditing);
}

// --- Text changes ---

void TMathEdit::SetTextSelf(const QString& text)
{
    {
        // Always cleared afterwards, even when the text was already this one
        // and the edit raised no change.
        const QScopedValueRollback<bool> guard(fUpdateVal, true);
        QLineEdit::setText(text);
    }
    // The redisplayed text and the current value become what a later rejected change returns to.
    fOldText = text;
    fOldValFloat = fValFloat;
    fOldValInteger = fValInteger;
    fOldIsInteger = fIsInteger;
}

void TMathEdit::setText(const QString& text)
{
    {
        // fScope holds the error report back until ReportPending below; fTextByKey false makes a
        // syntax error in this text reported rather than dropped.
        const QScopedValueRollback<int> scope(fScope, fScope + 1);
        const QScopedValueRollback<bool> byKey(fTextByKey, false);
        QLineEdit::setText(text);
    }
    ReportPending();
}

void TMathEdit::EditTextChanged(const QString& text)
{
    if (fUpdateVal)
        return;
    ParseText(text);
    // Outside any scope no caller would run ReportPending, so it is queued to the event loop,
    // after the change is complete.
    if (!fPendingError.isEmpty() && fScope == 0)
        QTimer::singleShot(0, this, [this] { ReportPending(); });
}

void TMathEdit::Accept(const QString& text)
{
    // Any accepted change ends a refusal in progress.
    SetRefused(QString());
    fOldText = text;
    fOldValFloat = fValFloat;
    fOldValInteger = fValInteger;
    fOldIsInteger = fIsInteger;
    fTextByKey = false;
    emit OnChange();
}

void TMathEdit::RestoreOldText()
{
    fValFloat = fOldValFloat;
    fValInteger = fOldValInteger;
    fIsInteger = fOldIsInteger;
    SetTextSelf(fOldText);
    // Asks ReportPending to put the caret at the end once the outer call is over.
    fCaretToEnd = true;
    emit OnChange();
}

void TMathEdit::ParseText(const QString& text)
{
    if (!IsNumeric()) {
        Accept(text);
        return;
    }
    // The value is reset before parsing, so an empty text counts as zero and integral.
    fValFloat = 0.0;
    fValInteger = 0;
    fIsInteger = true;
    if (text.isEmpty()) {
        Accept(text);
        return;
    }
    const bool byKey = fTextByKey;
    try {
        fValFloat = MathEditValue(text, fTypeOfEdit);
    } catch (const EMathEdit& e) {
        RestoreOldText();
        // A typed key that would make the text unreadable simply does nothing.
        if (e.ErrorKind() == EMathEdit::Syntax && byKey)
            return;
        // A syntax error from a program-set text keeps the caret where it was.
        if (e.ErrorKind() == EMathEdit::Syntax)
            fCaretToEnd = false;
        fPendingError = e.Message();
        return;
    }
    // A zero limit means none; the absolute value is compared, so -1000 with a limit of 500 is
    // refused like 1000.
    if (!fLimit.IsZero() && TMoney::FromDouble(fValFloat).Abs() > fLimit) {
        RestoreOldText();
        Reject(QStringLiteral("Montant trop grand : au plus %1.").arg(FormatFloat2(fLimit)));
        return;
    }
    IntegerOfValue(fValFloat, fValInteger, fIsInteger);
    Accept(text);
}

void TMathEdit::ReportPending()
{
    // Only the outermost call acts; calls nested in a key press or setText leave the caret and the
    // error to it.
    if (fCaretToEnd && fScope == 0) {
        fCaretToEnd = false;
        end(false);
    }
    if (fPendingError.isEmpty() || fScope != 0)
        return;
    // Shown the way every error of the program is.
    Prompt().Error(std::exchange(fPendingError, QString()));
}

void TMathEdit::Reject(const QString& why)
{
    // No beep when BeepOnError is off or SetBeeper installed an empty function.
    if (fBeepOnError && Beeper())
        Beeper()();
    if (!why.isEmpty())
        SetRefused(why);
}

void TMathEdit::SetRefused(const QString& why)
{
    const bool refused = !why.isEmpty();
    // Clearing when nothing is refused does nothing, so ordinary accepted changes leave the
    // tooltip and the frame alone.
    if (!refused && !fRefused)
        return;
    // The field's own tooltip is saved only on the first refusal, so a second refusal does not
    // save the first one's reason as the tooltip.
    if (refused && !fRefused)
        fToolTip = toolTip();
    fRefused = refused;
    setToolTip(refused ? why : fToolTip);
    // A bare edit draws its own red frame; inside a panel, the panel does.
    if (hasFrame())
        setStyleSheet(refused ? QStringLiteral("QLineEdit { border: 1px solid red; }") : QString());
    if (refused && isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
    else if (!refused)
        QToolTip::hideText();
    // Emitted on each refusal, also while already refused, and once when the refusal ends.
    emit RefusedChanged(refused);
}

// --- Keys ---

TMathEdit::TKeyVerdict TMathEdit::FilterKey(QChar& key) const
{
    // Works on the codes from KeyCode: Backspace (8) and the copy, paste and cut codes (3, 22, 24)
    // pass for every kind, Enter (13) is handled apart.
    const int code = key.unicode();
    if (fTypeOfEdit == etString)
        return kvPass;
    if ((key.isDigit() && code < 128) || key == QLatin1Char('+') || key == QLatin1Char('-') || code == 8 || code == 3
        || code == 22 || code == 24)
        return kvPass;
    if (code == 13)
        return kvEnter;
    if (key == QLatin1Char(' '))
        return fTypeOfEdit == etNumString ? kvPass : kvReject;
    if (key == QLatin1Char(',') || key == QLatin1Char('.')) {
        if (fTypeOfEdit == etInteger)
            return kvReject;
        // For the number kinds both ',' and '.' become the locale's decimal mark; etNumString
        // keeps the key as typed.
        if (fTypeOfEdit != etNumString)
            key = DecimalMark();
        return kvPass;
    }
    if (key == QLatin1Char('e') || key == QLatin1Char('E'))
        return fTypeOfEdit == etFloat ? kvPass : kvReject;
    return kvReject;
}

// Character of a key press, as a control character for Enter, Esc,
// Backspace and the clipboard keys; 0 for keys that type nothing.
static int KeyCode(const QKeyEvent* event)
{
    // The clipboard shortcuts are tested before the modifier test, which would otherwise turn
    // Ctrl+C into 0.
    if (event->matches(QKeySequence::Copy))
        return 3;
    if (event->matches(QKeySequence::Paste))
        return 22;
    if (event->matches(QKeySequence::Cut))
        return 24;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    default:
        // Any other key gives its first printable character; keys with no text, such as the
        // arrows, give 0.
        return (!event->text().isEmpty() && event->text().at(0).isPrint()) ? event->text().at(0).unicode() : 0;
    }
}

void TMathEdit::PassKey(QKeyEvent* event)
{
    // While QLineEdit applies the key, fTextByKey makes a syntax error it causes a silent no-op.
    const QScopedValueRollback<bool> byKey(fTextByKey, true);
    QLineEdit::keyPressEvent(event);
}

void TMathEdit::keyPressEvent(QKeyEvent* event)
{
    {
        const QScopedValueRollback<int> scope(fScope, fScope + 1);
        HandleKey(event);
    }
    ReportPending();
}

void TMathEdit::HandleKey(QKeyEvent* event)
{
    const int code = KeyCode(event);
    if (code == 0) { // moves, deletions and the edit's own shortcuts
        PassKey(event);
        return;
    }
    // Tested before Esc and the filter, so with the default fKeyTab of 13 Enter moves the focus
    // and never reaches OnKeyPress.
    if (fKeyTab != 0 && code == fKeyTab) {
        focusNextChild();
        event->accept();
        return;
    }
    if (code == 27) {
        // Esc undoes this edit and goes no further: it never closes the
        // dialog around it.
        const bool changed = text() != fTextAtEnter;
        // setText parses the text at entry again; any error it finds waits for keyPressEvent's
        // ReportPending.
        setText(fTextAtEnter);
        // Selected, as when the field was reached: what is typed next
        // replaces it instead of running on after "0,00".
        selectAll();
        // Reject with no reason only beeps; the frame and tooltip stay as they were.
        if (changed && fTypeOfEdit != etString)
            Reject();
        event->accept();
        return;
    }
    QChar key(code);
    switch (FilterKey(key)) {
    case kvReject:
        // A refused key leaves the text as it is and says why in the tooltip.
        Reject(fTypeOfEdit == etInteger
                   ? QStringLiteral("« %1 » refusé : ce champ ne prend que des chiffres et un signe.").arg(key)
                   : QStringLiteral("« %1 » refusé : un nombre s'écrit avec des chiffres, une virgule et un signe.")
                         .arg(key));
        event->accept();
        return;
    case kvEnter:
        // Reached only when fKeyTab is not 13; the handler may change the key.
        emit OnKeyPress(this, key);
        // Left as it was, Enter goes on to the window (its default button).
        event->setAccepted(key.unicode() != 13);
        return;
    case kvPass:
        break;
    }
    emit OnKeyPress(this, key);
    // A handler set the key to 0: the key press is swallowed.
    if (key.isNull()) {
        event->accept();
    } else if (key.unicode() == code || code < 32) {
        PassKey(event);
    } else {
        QKeyEvent typed(event->type(), event->key(), event->modifiers(), QString(key), event->isAutoRepeat(),
                        ushort(event->count()));
        PassKey(&typed);
        event->setAccepted(typed.isAccepted());
    }
}

// --- Focus ---

void TMathEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (fEditing)
        return; // back from a popup menu or another window
    fEditing = true;
    ApplyColors(true);
    // What Esc returns to during this edit.
    fTextAtEnter = text();
    // With a WidthEdit set, the width and its limits are saved and the edit given that fixed width
    // while focused; focusOutEvent gives them back.
    if (fEditWidth > 0) {
        fMemoWidth = width();
        fSavedMinWidth = minimumWidth();
        fSavedMaxWidth = maximumWidth();
        setFixedWidth(fEditWidth);
    }
    // The number kinds show RawValueText of the value while focused, not the formatted text.
    if (IsNumeric())
        SetTextSelf(RawValueText(fValFloat));
    // Only when no length was set. Example: etCurrency gets 16, etInteger 11, the text kinds 25; a
    // 20-character text already shown raises the limit to 20.
    if (maxLength() == kDefaultMaxLength) {
        const int limit = (fTypeOfEdit == etFloat || fTypeOfEdit == etCurrency) ? 16 : fTypeOfEdit == etInteger ? 11 : 25;
        // Never shorter than the text shown: the edit would cut it.
        setMaxLength(std::max(limit, int(text().size())));
    }
    if (fAutoSelect) {
        selectAll();
        // The click that brought the focus would drop the selection.
        fSelectOnRelease = event->reason() == Qt::MouseFocusReason;
    }
}

void TMathEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Focus lost to a popup or to another window does not end the edit, matching focusInEvent's
    // fEditing test on return.
    if (!fEditing || event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    fEditing = false;
    SetRefused(QString());
    ApplyColors(false);
    if (fMemoWidth >= 0) {
        setMinimumWidth(fSavedMinWidth);
        setMaximumWidth(fSavedMaxWidth);
        resize(fMemoWidth, height());
        fMemoWidth = -1;
    }
    FormatOnExit();
    // The caret goes to the start, so a long formatted value shows its beginning.
    setCursorPosition(0);
}

void TMathEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // std::exchange clears the flag in every case, so only the first release after a mouse focus
    // selects again, and only when the click left nothing selected.
    if (std::exchange(fSelectOnRelease, false) && !hasSelectedText())
        selectAll();
    // OnClick only for a left-button release inside the edit.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit OnClick();
}
