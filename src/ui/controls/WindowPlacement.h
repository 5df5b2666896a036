#pragma once
// A window's size and position kept in Display.ini (Left, Top, Width,
// Height under a group of its own).
#include <QString>

class QSettings;
class QWidget;

// Display.ini in the user's folder: where windows keep their placement.
QString DisplayFileName();

// False when nothing usable is stored. A position off every screen (another
// screen layout) keeps the window where it is, with the stored size.
bool RestoreWindowPlacement(QSettings& settings, const QString& group, QWidget* window);
// Nothing is written for a minimised, maximised or hidden window.
void SaveWindowPlacement(QSettings& settings, const QString& group, const QWidget* window);
