#pragma once
// A window's size and position kept in Display.ini (Left, Top, Width,
// Height under a group of its own, and Maximized): the size it has when not
// maximised, and whether it is.
#include <QString>

class QSettings;
class QWidget;

// Display.ini in the user's folder: where windows keep their placement.
QString DisplayFileName();

// False when nothing usable is stored. A position off every screen (another
// screen layout) keeps the window where it is, with the stored size; a
// window stored maximised is maximised again.
bool RestoreWindowPlacement(QSettings& settings, const QString& group, QWidget* window);
// A maximised or minimised window keeps its normal size and position;
// nothing is written for a hidden window.
void SaveWindowPlacement(QSettings& settings, const QString& group, const QWidget* window);
