/*
 * Carries out single file-system changes through POSIX calls and turns system error numbers and Qt
 * error texts into French messages. Renaming, removing, creating a folder and the copy in
 * KeepDamagedCopy first ask FileStepFault, which consults the process-wide watcher; a nonzero
 * errno from it takes the place of the system call, so an injected failure follows the same path
 * as a real one. SyncFile and SyncFolder read the shared sync flag, so SetSyncToDisk affects every
 * later flush. KeepDamagedCopy is built from the other steps: it compares with earlier copies,
 * copies under a temporary name, then renames with RenameFileStep.
 */
#include "unFileSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A function-local static, so the watcher exists before any call whatever the order of static
// initialisation; it stays empty until SetFileStepWatcher is called.
TFileStepWatcher& Watcher()
{
    static TFileStepWatcher watcher;
    return watcher;
}

bool& SyncFlag()
{
    // Starts true: files are flushed unless SetSyncToDisk(false) is called.
    static bool sync = true;
    return sync;
}

// Writes the text only when the caller gave a place for it, and always returns false so callers
// can return its result directly.
bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool SameContent(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    // Different sizes, or either file failing to open, count as different content.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        // Reads a mebibyte at a time, so a large file is never held whole in memory.
        const QByteArray ca = fa.read(1 << 20);
        // An empty read before the end is taken as different content; the comparison stops at the
        // first chunk that differs.
        if (ca.isEmpty() || ca != fb.read(ca.size()))
            return false;
    }
    return true;
}

} // namespace

void SetFileStepWatcher(TFileStepWatcher watcher) { Watcher() = std::move(watcher); }

int FileStepFault(TFileStep step, const QString& path) { return Watcher() ? Watcher()(step, path) : 0; }

void SetSyncToDisk(bool value) { SyncFlag() = value; }
bool SyncToDisk() { return SyncFlag(); }

int SyncFile(int fd)
{
    // With syncing off this reports success without touching the file; otherwise errno is read
    // right after the failed fsync.
    if (!SyncFlag() || ::fsync(fd) == 0)
        return 0;
    return errno;
}

QString SystemErrorText(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("le disque est plein");
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case ENOENT:
        return QStringLiteral("fichier ou dossier introuvable");
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral("un dossier ou un fichier occupe déjà cet emplacement");
    case ENOTDIR:
        return QStringLiteral("un fichier occupe la place d'un dossier");
    case EIO:
        return QStringLiteral("erreur de lecture ou d'écriture sur le disque");
    case ENAMETOOLONG:
        return QStringLiteral("nom de fichier trop long");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("le fichier est utilisé par un autre programme");
    case EXDEV:
        return QStringLiteral("les deux emplacements ne sont pas sur le même disque");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    case EINVAL:
        return QStringLiteral("nom de fichier incorrect");
    default:
        return QStringLiteral("erreur système %1 (%2)").arg(err).arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

QString FileErrorText(const QString& reason)
{
    // Qt words a failed open, read or write with the system's own (English)
    // text of the error: it is recognised and said in French.
    for (int err : {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT, EISDIR, ENOTEMPTY, EEXIST, ENOTDIR, EIO,
                    ENAMETOOLONG, EBUSY, ETXTBSY, EXDEV, EMFILE, ENFILE, EINVAL}) {
        // The whole reason must equal strerror of one of the listed codes, ignoring case; a reason
        // with extra words around it does not match.
        if (reason.compare(QString::fromLocal8Bit(std::strerror(err)), Qt::CaseInsensitive) == 0)
            return SystemErrorText(err);
    }
    // Qt's own wording of the same errors.
    if (reason.startsWith(QLatin1String("Filename refers to a directory")))
        return SystemErrorText(EISDIR);
    if (reason.startsWith(QLatin1String("No file engine available")))
        return SystemErrorText(ENOENT);
    // An unrecognised reason passes through unchanged, in whatever language it came.
    return reason;
}

bool IsDiskFullError(int err) { return err == ENOSPC || err == EDQUOT; }

QString DiskFullText(const QString& path)
{
    return QStringLiteral("Le disque est plein : le fichier « %1 » n'a pas pu être enregistré.\n"
                          "Rien n'a été modifié, le fichier garde son contenu précédent. "
                          "Libérez de la place sur le disque puis recommencez.")
        .arg(QDir::toNativeSeparators(path));
}

QString WriteErrorText(const QString& path, int err)
{
    if (IsDiskFullError(err))
        return DiskFullText(path);
    return QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, SystemErrorText(err));
}

bool RenameFileStep(const QString& from, const QString& to, QString* error)
{
    // The watcher is asked with the destination path, so a test picks out a rename by the file it
    // replaces.
    int err = FileStepFault(TFileStep::Rename, to);
    if (err == 0 && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        err = errno;
    // The message names only the file name of `to`, not its folder.
    if (err != 0)
        return Fail(error, QStringLiteral("Impossible de remplacer %1 : %2").arg(QFileInfo(to).fileName(),
                                                                                  SystemErrorText(err)));
    return true;
}

bool RemoveFileStep(const QString& path, QString* error)
{
    int err = FileStepFault(TFileStep::Remove, path);
    // ENOENT from unlink counts as success, since the file being gone is the wanted end; an ENOENT
    // injected by the watcher still fails.
    if (err == 0 && ::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        err = errno;
    if (err != 0)
        return Fail(error, QStringLiteral("Impossible de supprimer le fichier %1 : %2").arg(path, SystemErrorText(err)));
    return true;
}

bool MakeDirStep(const QString& path, QString* error)
{
    // An existing folder returns true before the watcher is asked, so an injected fault never
    // fires for it.
    if (QFileInfo(path).isDir())
        return true;
    int err = FileStepFault(TFileStep::MakeDir, path);
    // mkpath reports only a bool, so errno from its last system call is used, with EACCES when
    // errno is 0.
    if (err == 0 && !QDir().mkpath(path))
        err = errno ? errno : EACCES;
    if (err != 0)
        return Fail(error, QStringLiteral("Impossible de créer le dossier %1 : %2").arg(path, SystemErrorText(err)));
    return true;
}

void SyncFolder(const QString& folder)
{
    if (!SyncFlag())
        return;
    // Opening the folder and fsyncing it flushes its entries, so renames and creations inside it
    // reach the disk. A folder that cannot be opened is skipped silently, and fsync's result is
    // ignored.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QString KeepDamagedCopy(const QString& path, QString* error)
{
    // The same damage seen again at the next start is kept once.
    QString target = path + QStringLiteral(".damaged");
    // Walks ".damaged", ".damaged2", ".damaged3"… to the first free name; an existing copy with
    // identical bytes is returned instead and nothing is written. Example: ".damaged" holds other
    // content and ".damaged2" is free, so the copy goes to ".damaged2".
    for (int i = 2; QFileInfo::exists(target); ++i) {
        if (SameContent(path, target))
            return target;
        target = path + QStringLiteral(".damaged%1").arg(i);
    }
    // Copied under a temporary name first: a stop halfway leaves no
    // truncated copy that looks complete.
    const QString temp = target + QStringLiteral(".partial-copy");
    // A partial copy left by an interrupted earlier run is removed first, as QFile::copy does not
    // overwrite an existing file.
    QFile::remove(temp);
    // The watcher sees the copy as a Write step on the temporary path.
    int err = FileStepFault(TFileStep::Write, temp);
    if (err == 0 && !QFile::copy(path, temp))
        err = errno ? errno : EIO;
    if (err != 0) {
        QFile::remove(temp);
        Fail(error, QStringLiteral("Impossible de mettre de côté une copie de %1 : %2").arg(path, SystemErrorText(err)));
        return {};
    }
    // The rename gives the copy its final name in one step; on failure the temporary file is
    // removed and RenameFileStep's message stays in *error.
    if (!RenameFileStep(temp, target, error)) {
        QFile::remove(temp);
        return {};
    }
    return target;
}
