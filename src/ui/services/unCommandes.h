#pragma once
// What every command may need from the desktop, with a French answer when
// the desktop cannot help: no command is ever silent.
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// A command whose window is not part of this version says so.
void CommandeNonDisponible(const QString& caption);

// Asks the desktop to open a web or mail address. When no program of the
// desktop can, says so and offers to put the address on the clipboard.
// Returns whether the desktop opened it.
bool OuvrirAdresse(const QUrl& url);

// The desktop's opener (QDesktopServices); tests replace it. Returns the
// previous one.
using TUrlOpener = std::function<bool(const QUrl&)>;
TUrlOpener SetUrlOpener(TUrlOpener opener);

// Shows the program's help document in its own help window (one per parent
// window; shown again when already open), at `anchor` when given.
void ShowAide(QWidget* parent, const QString& anchor = {});
