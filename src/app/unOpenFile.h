#pragma once
// A file given on the command line, as "Ouvrir avec Vesk" gives it: what it
// opens in the main window.
#include <QString>

class TFormVesk;

enum class TFileOpening { Unknown, Statement, Archive };

// By the file's extension, letter case aside: .ofx, .qfx and .qif are
// statements, .bck the program's backup archives.
TFileOpening FileOpening(const QString& path);

// Opens `path` in `form`, after the usual questions of what it opens; a file
// the program cannot open is said in French.
void OpenFileWith(TFormVesk& form, const QString& path);

// The first argument that is not an option (empty when none).
QString FileArgument(const QStringList& arguments);
