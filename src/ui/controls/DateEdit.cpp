#include "DateEdit.h"

#include <QEvent>
#include <QLineEdit>
#include <QLocale>

TDateEdit::TDateEdit(QWidget* parent) : TDateEdit(QDate(2000, 1, 1), parent) {}

TDateEdit::TDateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    lineEdit()->installEventFilter(this);
}

bool TDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // After the click has placed the cursor; a drag that selected text keeps it.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
    return QDateEdit::eventFilter(watched, event);
}

bool TDateEdit::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }
