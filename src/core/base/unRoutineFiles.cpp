// Paths relative to the program folder, special folders and the autostart
// entry that starts the program at log-on.
#include "unRoutine.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString MakeTildePath(const QString& base, const QString& path)
{
    // An empty base, or a path that does not start with it, is returned as given. Example: base
    // "/opt/vesk/" with "/opt/vesk/Ressources/logo.bmp" gives "~" followed by
    // "/Ressources/logo.bmp".
    if (base.isEmpty() || !path.startsWith(base))
        return path;
    // Keep the base's final separator: "~/Ressources/logo.bmp".
    return QLatin1Char('~') + path.mid(base.size() - 1);
}

bool ExpandTildePath(const QString& base, QString& path)
{
    if (path.startsWith(QLatin1Char('~'))) {
        // Skips the "~" and the separator after it, so base must end with its own separator:
        // "~\Ressources\x.bmp" with base "/opt/vesk/" becomes "/opt/vesk/Ressources/x.bmp".
        QString rest = path.mid(2);
        rest.replace(QLatin1Char('\\'), QLatin1Char('/')); // written by older versions
        path = base + rest;
    }
    // A path without "~" is checked as given. Only an existing regular file counts, so a folder or
    // a missing file gives false while path still holds the expanded text.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString TildeFileIfExists(const QString& base, const QString& path)
{
    // Works on a copy, so the caller's path is untouched; the empty string stands for a missing
    // file.
    QString p = path;
    return ExpandTildePath(base, p) ? p : QString();
}

static QString XdgFolder(const char* variable, const QString& fallback)
{
    const QString v = qEnvironmentVariable(variable);
    // A value that is set but relative is ignored, and the home-based default is used instead, as
    // the XDG rules require.
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return QDir::cleanPath(v);
    return QDir::homePath() + fallback;
}

QString GetSpecialFolder(TSpecialFolder folder)
{
    switch (folder) {
    case TSpecialFolder::LocalAppData:
        return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    case TSpecialFolder::StartUp:
        return XdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("/autostart");
    case TSpecialFolder::Personal:
        return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    case TSpecialFolder::Desktop:
        return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    }
    // Reached only for a value outside the enumeration.
    return {};
}

QString GetStartUpFolder() { return GetSpecialFolder(TSpecialFolder::StartUp) + QLatin1Char('/'); }

QString StartUpEntryPath(const QString& programPath)
{
    // Only the file name of programPath is used: "/usr/bin/vesk" gives "<autostart>/vesk.desktop",
    // while a name already ending in ".desktop", in any case, gets no second suffix.
    QString name = QFileInfo(programPath).fileName();
    if (!name.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
        name += QStringLiteral(".desktop");
    return GetStartUpFolder() + name;
}

// One argument of an Exec line: quoted, with the characters the desktop
// entry format reserves escaped, then escaped again as a string value.
static QString ExecArgument(const QString& arg)
{
    QString quoted;
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Example: a$b becomes a\$b, then "a\$b" in quotes. The next step doubles the backslash to
    // "a\\$b" and turns any % into %%, so it is not read as a field code.
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

bool AddStartUp(const QString& programPath)
{
    const QString entry = StartUpEntryPath(programPath);
    // The autostart folder may not exist yet, and the entry cannot be written without it.
    if (!QDir().mkpath(QFileInfo(entry).absolutePath()))
        return false;
    // The display name is the file name up to its last dot; the fixed name is used when that part
    // is empty.
    const QString name = QFileInfo(programPath).completeBaseName();
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Comment=\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(name.isEmpty() ? QStringLiteral("Vesk") : name, ExecArgument(programPath));
    // Written through a temporary file and a rename, so an interrupted write never leaves a
    // partial entry under its real name.
    return WriteFileAtomic(entry, text.toUtf8());
}

bool RemoveStartUp(const QString& programPath)
{
    const QString entry = StartUpEntryPath(programPath);
    // True when the entry is already absent; false only when an existing entry cannot be removed.
    return !QFile::exists(entry) || QFile::remove(entry);
}
