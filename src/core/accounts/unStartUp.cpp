/*
 * Decides where the program, its settings and the account data live and prepares those folders.
 * TakeOverVirtualStore moves settings, account files and statements left in the virtual-store
 * folder into the user folder and deletes the rest. ResolveDataFolders picks the user folder,
 * falling back to the program folder only when the user folder is missing and a Data folder beside
 * the program already holds two or more .ini files. InitDataFolders copies the result into the
 * DirProgram, DirAppli and DirData globals, which CreateUserFolders reads, so it must run first.
 */
#include "unStartUp.h"

#include "unDefinitionCompte.h"
#include "unGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DirNameData() { return QStringLiteral("Data"); }
QString DirNameBackup() { return NomDossierBackup; }
QString DirNameReleves() { return NomDossierReleve; }
QString DirNameExport() { return QStringLiteral("Export"); }

// Masks are split on ';', trimmed, and empty parts dropped, e.g. "*.ini; *.cds" gives two filters;
// an empty mask string leaves no filter, so every file matches.
QStringList FindFiles(const QString& folder, const QString& masks)
{
    QStringList filters;
    for (const QString& m : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        filters << m.trimmed();
    QDir dir(folder);
    if (!dir.exists())
        return {};
    return dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString ExecutableFolder(const QString& argv0)
{
    // On Linux /proc/self/exe links to the running binary; its canonical path gives the real
    // folder even when started through a symbolic link or a relative argv0.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    return QFileInfo(argv0).absolutePath();
}

QString VirtualStoreFolder(const QString& localAppData)
{
    return localAppData + QStringLiteral("/VirtualStore/Program Files/Vesk");
}

QString UserFolder(const QString& localAppData) { return localAppData + QStringLiteral("/Vesk"); }

namespace {
QString Join(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// Moves the matching files of one folder into another, replacing files of the
// same name. Failures are left for the clean-up.
void MoveFiles(const QString& from, const QString& masks, const QString& to)
{
    for (const QString& name : FindFiles(from, masks)) {
        const QString target = Join(to, name);
        // QFile::rename does not overwrite, so the target is removed first; if that removal fails
        // the source file stays where it is.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            continue;
        QFile::rename(Join(from, name), target);
    }
}

// Files only; sub-folders and their contents are left alone.
void DeleteFiles(const QString& folder)
{
    for (const QString& name : FindFiles(folder, QStringLiteral("*")))
        QFile::remove(Join(folder, name));
}

// Deletes the files of a sub-folder and removes it (when it is then empty).
void DropFolder(const QString& folder)
{
    DeleteFiles(folder);
    QDir().rmdir(folder);
}
}

void TakeOverVirtualStore(const QString& localAppData)
{
    const QString store = VirtualStoreFolder(localAppData);
    if (!QFileInfo(store).isDir())
        return;
    const QString user = UserFolder(localAppData);
    const QString userData = Join(user, DirNameData());
    // mkpath of user/Data also creates the user folder that the .ini files are moved into.
    if (!QFileInfo(user).isDir())
        QDir().mkpath(userData);
    MoveFiles(store, QStringLiteral("*.ini"), user);
    // Whatever is left at the top of the store, including .ini files that could not be moved, is
    // deleted.
    DeleteFiles(store);

    const QString oldData = Join(store, DirNameData());
    if (QFileInfo(oldData).isDir()) {
        QDir().mkpath(userData);
        // The transfer mailboxes (*.dat) hold operations not yet delivered: keep them too.
        MoveFiles(oldData, QStringLiteral("*.ini;*.cds;*.dat"), userData);
        DropFolder(oldData);
    }
    // Backups and exports are deleted, not moved.
    const QString oldBackup = Join(store, DirNameBackup());
    if (QFileInfo(oldBackup).isDir())
        DropFolder(oldBackup);
    const QString oldReleves = Join(store, DirNameReleves());
    if (QFileInfo(oldReleves).isDir()) {
        const QString userReleves = Join(user, DirNameReleves());
        QDir().mkpath(userReleves);
        MoveFiles(oldReleves, QStringLiteral("*"), userReleves);
        DropFolder(oldReleves);
    }
    const QString oldExport = Join(store, DirNameExport());
    if (QFileInfo(oldExport).isDir())
        DropFolder(oldExport);
    // The store folder itself goes only if everything in it is gone.
    QDir().rmdir(store);
}

// E.g. C:\Vesk becomes C:/Vesk/; a folder already ending with / is kept as is.
static QString WithSlash(const QString& folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

static QString CannotCreate(const QString& folder)
{
    return QStringLiteral("Impossible de créer le dossier « %1 ».\n"
                          "Vérifiez que vous avez le droit d'y écrire et que le disque n'est pas plein.")
        .arg(QDir::toNativeSeparators(folder));
}

bool ResolveDataFolders(const QString& programDir, const QString& localAppData, TDataFolders& folders,
                        QString* error)
{
    folders.Program = WithSlash(programDir);
    QString user = UserFolder(localAppData);
    // An existing user folder always wins, even an empty one; its Data sub-folder is not checked
    // here.
    if (!QFileInfo(user).isDir()) {
        const QString besideData = folders.Program + DirNameData();
        // E.g. a single .ini file in Program/Data is not enough: the user folder and its Data are
        // created instead.
        if (FindFiles(besideData, QStringLiteral("*.ini")).size() >= 2) {
            // An installation that keeps its data beside the program.
            user = folders.Program;
        } else {
            const QString data = Join(user, DirNameData());
            // isDir is checked as well as mkpath's result before the folder is accepted.
            if (!QDir().mkpath(data) || !QFileInfo(data).isDir()) {
                if (error)
                    *error = CannotCreate(data);
                return false;
            }
        }
    }
    folders.Appli = WithSlash(user);
    folders.Data = folders.Appli + DirNameData() + QLatin1Char('/');
    return true;
}

bool InitDataFolders(const QString& programDir, const QString& localAppData, QString* error)
{
    TDataFolders f;
    // The globals are set only after resolution succeeds, so a failure leaves them unchanged.
    if (!ResolveDataFolders(programDir, localAppData, f, error))
        return false;
    DirProgram = f.Program;
    DirAppli = f.Appli;
    DirData = f.Data;
    return true;
}

// mkpath succeeds for a folder that already exists, so running this on each start changes nothing
// once they exist; the first one that cannot be made stops the loop.
bool CreateUserFolders(QString* error)
{
    const QStringList folders = {DirData, DirAppli + DirNameBackup(), DirAppli + DirNameReleves(),
                                 DirAppli + DirNameExport()};
    for (const QString& f : folders) {
        if (QDir().mkpath(f) && QFileInfo(f).isDir())
            continue;
        if (error)
            *error = CannotCreate(f);
        return false;
    }
    return true;
}
