/*
 * Stores a window's geometry as plain integers in a settings group and reads it back. Saving
 * writes the normal geometry even when maximised; restoring applies it to the un-maximised window,
 * then maximises again when so stored.
 */
#include "controls/WindowPlacement.h"

#include "unGlobals.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

QString DisplayFileName() { return DirAppli + QStringLiteral("Display.ini"); }

bool RestoreWindowPlacement(QSettings& settings, const QString& group, QWidget* window)
{
    settings.beginGroup(group);
    // Width marks a stored placement; the other keys read as 0 when absent.
    const bool stored = settings.contains(QStringLiteral("Width"));
    QRect r(settings.value(QStringLiteral("Left")).toInt(), settings.value(QStringLiteral("Top")).toInt(),
            settings.value(QStringLiteral("Width")).toInt(), settings.value(QStringLiteral("Height")).toInt());
    const bool maximized = settings.value(QStringLiteral("Maximized"), false).toBool();
    settings.endGroup();
    // Example: a stored width of 180 is under the 200 minimum, so nothing is applied and false is
    // returned.
    if (!stored || r.width() < 200 || r.height() < 150)
        return false;
    // Tested on the centre: a window whose centre lies on some screen keeps the stored position.
    if (!QGuiApplication::screenAt(r.center()))
        r.moveTopLeft(window->pos());
    // Un-maximised first, so the stored rectangle becomes its normal geometry.
    if (window->isMaximized())
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    window->setGeometry(r);
    if (maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

void SaveWindowPlacement(QSettings& settings, const QString& group, const QWidget* window)
{
    if (!window->isVisible())
        return;
    settings.beginGroup(group);
    const bool normal = !window->isMinimized() && !window->isMaximized() && !window->isFullScreen();
    QRect r = normal ? window->geometry() : window->normalGeometry();
    // When normalGeometry is not valid, the current geometry is written instead.
    if (!r.isValid())
        r = window->geometry();
    settings.setValue(QStringLiteral("Maximized"), window->isMaximized());
    settings.setValue(QStringLiteral("Left"), r.left());
    settings.setValue(QStringLiteral("Top"), r.top());
    settings.setValue(QStringLiteral("Width"), r.width());
    settings.setValue(QStringLiteral("Height"), r.height());
    settings.endGroup();
}
