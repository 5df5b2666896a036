#include "DateEdit.h"

#include "TPrompt.h"
#include "unDateText.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

namespace {
const QString Format = QStringLiteral("dd/MM/yyyy");

// Only what a date is typed with goes in ("+" is a key of its own); the
// text is acceptable once it reads as a date.
class TDateTextValidator : public QValidator {
public:
    TDateTextValidator(const QDate& reference, QObject* parent) : QValidator(parent), FReference(reference) {}
    State validate(QString& input, int&) const override
    {
        if (input.size() > 10)
            return Invalid;
        for (QChar c : input)
            if (!IsDateTextChar(c))
                return Invalid;
        return ReadDateText(input, FReference).Date.isValid() ? Acceptable : Intermediate;
    }

private:
    const QDate& FReference;
};
} // namespace

TDateEdit::TDateEdit(QWidget* parent) : TDateEdit(QDate(2000, 1, 1), parent) {}

TDateEdit::TDateEdit(const QDate& date, QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TDateTextValidator(FReference, this));
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendrier (Alt+Bas)"));
    connect(calendar, &QAction::triggered, this, &TDateEdit::ShowCalendar);
    connect(this, &QLineEdit::textEdited, this, [this] { FTyped = true; });
    setDate(date);
}

void TDateEdit::setDate(const QDate& date)
{
    if (!date.isValid())
        return;
    FReference = date;
    FDate = date;
    ShowDate();
    EmitIfChanged();
}

void TDateEdit::EmitIfChanged()
{
    if (FDate != FEmitted) {
        FEmitted = FDate;
        emit dateChanged(FDate);
    }
}

void TDateEdit::ShowDate()
{
    const bool selected = hasFocus() && selectedText() == text();
    setText(FDate.toString(Format));
    FTyped = false;
    if (selected)
        selectAll();
}

bool TDateEdit::TextIsDate() const { return ReadDateText(text(), FReference).Date.isValid(); }

QDate TDateEdit::date() const
{
    const QDate d = ReadDateText(text(), FReference).Date;
    return d.isValid() ? d : FDate;
}

bool TDateEdit::Accept()
{
    const TDateText read = ReadDateText(text(), FReference);
    if (!read.Date.isValid()) {
        Refuse(read.Error, false);
        return false;
    }
    // The date stays the reference for the next typing, shown in full.
    const int cursor = cursorPosition();
    const bool all = selectedText() == text() && !text().isEmpty();
    const QString shown = read.Date.toString(Format);
    FReference = read.Date;
    FDate = read.Date;
    if (text() != shown) {
        setText(shown);
        setCursorPosition(qMin(cursor, int(shown.size())));
    }
    FTyped = false;
    EmitIfChanged();
    if (all)
        selectAll();
    return true;
}

void TDateEdit::Refuse(const QString& message, bool later)
{
    if (FRefusing)
        return;
    FRefusing = true;
    auto show = [this, message] {
        Prompt().Warning(message);
        setFocus(Qt::OtherFocusReason);
        selectAll();
        FRefusing = false;
    };
    // Leaving by the mouse: the message comes once the click is over.
    if (later)
        QTimer::singleShot(0, this, show);
    else
        show();
}

bool TDateEdit::WholeDateTyped() const
{
    if (!hasSelectedText() && cursorPosition() != text().size())
        return false;
    if (hasSelectedText())
        return selectedText() == text();
    // Day, month and year all there: a further "-" cannot be a separator.
    int separators = 0;
    for (QChar c : text())
        separators += !c.isDigit();
    return (separators >= 2 || text().size() >= 8) && TextIsDate();
}

void TDateEdit::Step(int days, int months)
{
    const TDateText read = ReadDateText(text(), FReference);
    const QDate from = read.Date.isValid() ? read.Date : FDate;
    setDate(from.addMonths(months).addDays(days));
    selectAll();
}

void TDateEdit::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Down && mods == Qt::AltModifier) || (key == Qt::Key_F4 && mods == Qt::NoModifier)) {
        ShowCalendar();
        return;
    }
    if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Up:
            Step(1, 0);
            return;
        case Qt::Key_Down:
            Step(-1, 0);
            return;
        case Qt::Key_PageUp:
            Step(0, 1);
            return;
        case Qt::Key_PageDown:
            Step(0, -1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!Accept())
                return;
            // The line edit tells Enter and passes it on to the window.
            QLineEdit::keyPressEvent(event);
            return;
        case Qt::Key_Escape:
            if (text() != FTextAtEnter && !FTextAtEnter.isEmpty()) {
                setText(FTextAtEnter);
                FTyped = false;
                selectAll();
                return;
            }
            break;
        default:
            break;
        }
        if (event->text() == QLatin1String("+") || (event->text() == QLatin1String("-") && WholeDateTyped())) {
            Step(event->text() == QLatin1String("+") ? 1 : -1, 0);
            return;
        }
    }
    // A date shown, not typed: what is typed now is the next date, wherever
    // a click left the cursor (and after a whole date typed, too).
    if (!event->text().isEmpty() && IsDateTextChar(event->text().at(0)) && !hasSelectedText()
        && (!FTyped || (cursorPosition() == text().size() && text().size() >= 10)))
        selectAll();
    QLineEdit::keyPressEvent(event);
}

bool TDateEdit::focusNextPrevChild(bool next)
{
    // Tab takes the date typed before going on; a wrong one keeps the focus.
    if (hasFocus() && !Accept())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

void TDateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Back from a popup, another window or a refusal: the typing goes on.
    if (FEditing || FRefusing)
        return;
    FEditing = true;
    FTextAtEnter = text();
    FReference = FDate;
    selectAll();
    // The click that brought the focus would drop the selection.
    FSelectOnRelease = event->reason() == Qt::MouseFocusReason;
}

void TDateEdit::focusOutEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !FRefusing) {
        const TDateText read = ReadDateText(text(), FReference);
        if (read.Date.isValid()) {
            Accept();
            FEditing = false;
        } else if (isVisible()) {
            Refuse(read.Error, true);
        } else {
            FEditing = false;
        }
    }
    QLineEdit::focusOutEvent(event);
}

void TDateEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (std::exchange(FSelectOnRelease, false) && !hasSelectedText())
        selectAll();
}

QCalendarWidget* TDateEdit::calendarWidget()
{
    if (!FCalendar) {
        FPopup = new QFrame(this, Qt::Popup);
        FPopup->setFrameShape(QFrame::StyledPanel);
        auto* v = new QVBoxLayout(FPopup);
        v->setContentsMargins(1, 1, 1, 1);
        FCalendar = new QCalendarWidget(FPopup);
        FCalendar->setObjectName(QStringLiteral("Calendrier"));
        FCalendar->setGridVisible(true);
        v->addWidget(FCalendar);
        auto pick = [this](const QDate& d) {
            FPopup->hide();
            setDate(d);
            setFocus(Qt::PopupFocusReason);
            selectAll();
        };
        connect(FCalendar, &QCalendarWidget::activated, this, pick);
        connect(FCalendar, &QCalendarWidget::clicked, this, pick);
    }
    return FCalendar;
}

void TDateEdit::ShowCalendar()
{
    QCalendarWidget* c = calendarWidget();
    const TDateText read = ReadDateText(text(), FReference);
    c->setSelectedDate(read.Date.isValid() ? read.Date : FDate);
    FPopup->adjustSize();
    QPoint p = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        if (p.y() + FPopup->height() > area.bottom())
            p.setY(mapToGlobal(QPoint(0, 0)).y() - FPopup->height());
        p.setX(qBound(area.left(), p.x(), area.right() - FPopup->width()));
    }
    FPopup->move(p);
    FPopup->show();
    c->setFocus(Qt::PopupFocusReason);
}

QSize TDateEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    // The longest date, the calendar button and the frame.
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + s.height() + 12;
    s.setWidth(w);
    return s;
}

QSize TDateEdit::minimumSizeHint() const { return sizeHint(); }
