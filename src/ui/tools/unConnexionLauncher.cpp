#include "unConnexionLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

QString ConnexionProgramName() { return QStringLiteral("vesk-connexion"); }

QString FindConnexionProgram(const QString& programDir)
{
    const QStringList places{programDir, QStringLiteral(VESK_PACKAGE_LIBDIR)};
    for (const QString& dir : places) {
        if (dir.isEmpty())
            continue;
        const QFileInfo candidate(dir + QLatin1Char('/') + ConnexionProgramName());
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

bool StartConnexionWindow(const QString& programDir, const QString& title, const QString& address,
                          const QString& logo, qint64* pid)
{
    const QString program = FindConnexionProgram(programDir);
    if (program.isEmpty())
        return false;
    // The address comes last after "--": it can never be read as an option.
    // Not "--title": the X11 windowing plugin takes that one for itself.
    QStringList arguments{QStringLiteral("--caption"), title};
    if (!logo.isEmpty())
        arguments << QStringLiteral("--logo") << logo;
    arguments << QStringLiteral("--") << address;
    return QProcess::startDetached(program, arguments, QString(), pid);
}
