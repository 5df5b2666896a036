#pragma once
// Shared helpers of the edit control tests: a shown, active window, and the
// focus given as a person gives it.
#include "VeskTest.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// Gives `w` the focus the way a person does: with Tab (the default), the Tab
// key pressed in the focused widget until `w` has it; with a mouse reason, a
// click on it. Fails when the control cannot be reached that way.
inline void FocusTo(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QWidget* window = w->window();
    if (!window->isVisible())
        window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* target = w;
    while (target->focusProxy())
        target = target->focusProxy();
    if (reason == Qt::MouseFocusReason) {
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    } else {
        tabTo(target, 60);
    }
    QCOMPARE(QApplication::focusWidget(), target);
}
