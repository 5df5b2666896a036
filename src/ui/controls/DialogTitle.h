#pragma once
// Window managers cut a title longer than its window: the width a dialog
// needs so that its title, followed by the program's name, shows whole.
class QString;
class QWidget;

int TitleWidth(const QWidget* w, const QString& title);
