// Formats written by a library that wants a file name (spreadsheet, zipped
// document) go to a temporary file beside the target, renamed over it once
// complete: a failed or cancelled export leaves the target as it was.
#include "unExportWriters.h"

#include "unFileSteps.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

QString ExportWriteError(const QString& fileName, const QString& why)
{
    return QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(fileName, why);
}

bool ReserveExportTemp(const QString& target, QString& temp, QString* error)
{
    const QFileInfo info(target);
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        if (error)
            *error = ExportWriteError(target, FileErrorText(reserve.errorString()));
        return false;
    }
    temp = reserve.fileName();
    return true;
}

TExportResult CommitExportTemp(const QString& temp, const QString& target, QString* error)
{
    const QString path = QFileInfo(target).absoluteFilePath();
    // rename() replaces the target in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = SystemErrorText(errno);
        QFile::remove(temp);
        if (error)
            *error = ExportWriteError(target, why);
        return TExportResult::Failed;
    }
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return TExportResult::Done;
}
