#pragma once
// Shared helpers of the edit control tests: a shown window and focus moves
// that work offscreen.
#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QWidget>

// Gives `w` the focus the way a Tab would, sending the focus events
// ourselves when the platform does not.
inline void FocusTo(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QWidget* window = w->window();
    if (!window->isVisible())
        window->show();
    QApplication::setActiveWindow(window);
    QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    QWidget* previous = QApplication::focusWidget();
    target->setFocus(reason);
    if (!target->hasFocus()) {
        if (previous && previous != target) {
            QFocusEvent out(QEvent::FocusOut, reason);
            QApplication::sendEvent(previous, &out);
        }
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(target, &in);
    }
}
