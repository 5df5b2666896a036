// Formats written by a library that wants a file name (spreadsheet, zipped
// document) go to a temporary file beside the target, renamed over it once
// complete: a failed or cancelled export leaves the target as it was.
#include "unExportWriters.h"

#include "unFileSteps.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

QString ExportFileBase(const QString& compte, const QDate& first, const QDate& last)
{
    QString period;
    if (first.isValid() && last.isValid() && first <= last) {
        const bool wholeMonths = first.day() == 1 && last.addDays(1).day() == 1;
        if (wholeMonths && first.month() == 1 && last.month() == 12 && first.year() == last.year())
            period = QString::number(first.year());
        else if (wholeMonths && first.year() == last.year() && first.month() == last.month())
            period = first.toString(QStringLiteral("yyyy-MM"));
        else if (wholeMonths)
            period = first.toString(QStringLiteral("yyyy-MM")) + QStringLiteral(" à ") + last.toString(QStringLiteral("yyyy-MM"));
        else if (first == last)
            period = first.toString(Qt::ISODate);
        else
            period = first.toString(Qt::ISODate) + QStringLiteral(" au ") + last.toString(Qt::ISODate);
    }
    QString name = compte.simplified();
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.'))) // never a hidden file
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("Export");
    return period.isEmpty() ? name : name + QLatin1Char(' ') + period;
}

int RemoveExportLeftovers(const QString& folder)
{
    // The extensions the exports write, with the six random characters of
    // QTemporaryFile and QSaveFile.
    static const QRegularExpression leftover(
        QStringLiteral("^(\\..+|.+)\\.(odt|xlsx|html?|xml|csv|txt)\\.[A-Za-z0-9]{6}$"),
        QRegularExpression::CaseInsensitiveOption);
    int removed = 0;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& f : files) {
        const QString name = f.fileName();
        if (!leftover.match(name).hasMatch())
            continue;
        // The text formats' leftovers are not hidden: only when the export's
        // own file is beside them, so that no other file of the folder goes.
        if (!name.startsWith(QLatin1Char('.')) && !QFileInfo::exists(f.absolutePath() + QLatin1Char('/') + name.left(name.size() - 7)))
            continue;
        if (QFile::remove(f.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
