/*
 * Carries out the switch of one account's files to those of a backup through a journal that makes
 * every stop recoverable. Prepare empties the staging folder. Switch records the account number,
 * the restored names and the account's current names in journal.ini, then calls RollForward, which
 * moves current files into old/ and staged files from new/ into DirData. On failure the journal is
 * rewritten in the undo state and RollBack reverses the moves. At start, RecoverPendingRestores
 * reads each leftover folder and repeats RollForward or RollBack as its journal says; Finish or
 * FinishPendingRestores then remove the journal, then the folder.
 */
#include "unRestoreSwitch.h"

#include "IniFile.h"
#include "unDefinitionListCompte.h"
#include "unException.h"
#include "unFileSteps.h"
#include "unGlobals.h"
#include "unText.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// Whether this file exists in an account's folder is what every function here tests to tell a
// decided switch from a mere staging leftover.
const QString kJournal = QStringLiteral("journal.ini");
const QString kSec = QStringLiteral("Restauration");
// Only the undo value is compared when reading, so a missing or unknown Etat reads as replace.
const QString kStateReplace = QStringLiteral("Remplacer");
const QString kStateUndo = QStringLiteral("Annuler");

// In-memory form of journal.ini; IdCompte stays -1 until set or read, and ReadJournal refuses any
// value of 0 or below.
struct TJournal {
    int IdCompte = -1;
    QString Nom;
    bool AddToList = false;
    bool Undo = false;
    QStringList Restored; // names brought by the archive
    QStringList Current;  // names of the account's files when the switch was decided
};

// Lets a failing step store its message and return false in one statement; a null error pointer
// just drops the message.
bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Counts a dangling symbolic link as present: QFileInfo::exists follows the link and reports false
// when its target is missing, yet the name is still taken.
bool Exists(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// True for a regular file or for any symbolic link, whatever it points to; a real directory is the
// case that callers refuse.
bool IsFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isSymLink() || fi.isFile();
}

// Stores a list as a Total count plus keys 0 to n-1 in its own section; e.g. {a, b} gives Total=2,
// 0=a, 1=b.
void WriteList(TIniFile& ini, const QString& section, const QStringList& names)
{
    ini.WriteInteger(section, QStringLiteral("Total"), int(names.size()));
    for (int i = 0; i < names.size(); ++i)
        ini.WriteString(section, QString::number(i), names.at(i));
}

// A missing or non-numeric Total gives an empty list, and numbered entries that are missing or
// empty are skipped rather than kept as blanks.
QStringList ReadList(const TIniFile& ini, const QString& section)
{
    QStringList r;
    const int n = ini.ReadInteger(section, QStringLiteral("Total"), 0);
    for (int i = 0; i < n; ++i) {
        const QString name = ini.ReadString(section, QString::number(i), QString());
        if (!name.isEmpty())
            r << name;
    }
    return r;
}

// Builds the journal in a fresh TIniFile, so no earlier content survives, and writes it with
// WriteFileAtomic in one call; it serves both to decide the switch and, with Undo set, to mark it
// for reversal.
bool WriteJournal(const QString& folder, const TJournal& j, QString* error)
{
    TIniFile ini;
    ini.WriteInteger(kSec, QStringLiteral("Compte"), j.IdCompte);
    ini.WriteString(kSec, QStringLiteral("Nom"), j.Nom);
    ini.WriteBool(kSec, QStringLiteral("Ajouter"), j.AddToList);
    ini.WriteString(kSec, QStringLiteral("Etat"), j.Undo ? kStateUndo : kStateReplace);
    WriteList(ini, QStringLiteral("Restaures"), j.Restored);
    WriteList(ini, QStringLiteral("Actuels"), j.Current);
    return WriteFileAtomic(folder + kJournal, ini.Text().toUtf8(), error);
}

// False when the folder holds no journal: the switch was never decided.
bool ReadJournal(const QString& folder, TJournal& j)
{
    if (!QFileInfo::exists(folder + kJournal))
        return false;
    const TIniFile ini(folder + kJournal);
    j.IdCompte = ini.ReadInteger(kSec, QStringLiteral("Compte"), -1);
    j.Nom = ini.ReadString(kSec, QStringLiteral("Nom"), QString());
    j.AddToList = ini.ReadBool(kSec, QStringLiteral("Ajouter"), false);
    j.Undo = ini.ReadString(kSec, QStringLiteral("Etat"), QString()) == kStateUndo;
    j.Restored = ReadList(ini, QStringLiteral("Restaures"));
    j.Current = ReadList(ini, QStringLiteral("Actuels"));
    // Only plain names of this account's files: a journal never sends a
    // rename anywhere else.
    auto plain = [&](const QStringList& names) {
        for (const QString& n : names)
            if (n.contains(QLatin1Char('/')) || n == QLatin1String("..") || n == QLatin1String(".")
                || TListCompte::NumberOfFile(n) != j.IdCompte)
                return false;
        return true;
    };
    // A bad account number or a name outside this account throws instead of returning false, so a
    // damaged journal never leads to any rename; e.g. with IdCompte 7, a name ../x or one whose
    // NumberOfFile gives 8 is refused.
    if (j.IdCompte <= 0 || !plain(j.Restored) || !plain(j.Current))
        throw EVeskError(QStringLiteral("Le journal de restauration %1 est endommagé.").arg(folder + kJournal));
    return true;
}

// Moves what is still missing: current files into old/, restored files
// from new/ into DirData. Repeating it after a stop finishes the job.
bool RollForward(const QString& folder, const TJournal& j, QString* error)
{
    // Every move first checks the disk, so the whole function can run again after a stop: a
    // current file already gone from DirData or a restored file no longer in new/ is skipped.
    const QString oldDir = folder + QStringLiteral("old/");
    const QString newDir = folder + QStringLiteral("new/");
    if (!MakeDirStep(oldDir, error))
        return false;
    // Current names that are also restored stay in DirData here; the second loop moves each one to
    // old/ just before its replacement arrives.
    for (const QString& c : j.Current) {
        if (j.Restored.contains(c) || !Exists(DirData + c))
            continue;
        if (!RenameFileStep(DirData + c, oldDir + c, error))
            return false;
    }
    for (const QString& r : j.Restored) {
        if (!Exists(newDir + r))
            continue; // already in place
        // A name still to be replaced is set aside in old/ first; a directory there, or an old/
        // copy that would be overwritten, stops the switch with the EISDIR text.
        if (Exists(DirData + r)) {
            if (!IsFile(DirData + r) || Exists(oldDir + r))
                return Fail(error, QStringLiteral("Impossible de remplacer %1 : %2")
                                       .arg(r, SystemErrorText(EISDIR)));
            if (!RenameFileStep(DirData + r, oldDir + r, error))
                return false;
        }
        if (!RenameFileStep(newDir + r, DirData + r, error))
            return false;
    }
    // Flushes DirData's entries so the renames reach the disk before success is reported.
    SyncFolder(DirData);
    return true;
}

// Puts the account's files back as they were before the switch.
bool RollBack(const QString& folder, const TJournal& j, QString* error)
{
    const QString oldDir = folder + QStringLiteral("old/");
    const QString newDir = folder + QStringLiteral("new/");
    // First sends each restored file that already reached DirData back to new/, recreating new/ if
    // needed; a file still in new/ never left, and one found in neither place is skipped.
    for (const QString& r : j.Restored) {
        // A restored file no longer in new/ is the one in DirData.
        if (Exists(newDir + r) || !Exists(DirData + r))
            continue;
        if (!MakeDirStep(newDir, error) || !RenameFileStep(DirData + r, newDir + r, error))
            return false;
    }
    // Then every file in old/ returns to DirData; a missing old/ lists nothing. A name already
    // taken in DirData stops the rollback with the EEXIST text instead of being overwritten, and
    // the files still in old/ stay for another attempt.
    const QStringList kept = QDir(oldDir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& o : kept) {
        if (Exists(DirData + o))
            return Fail(error, QStringLiteral("Impossible de remettre %1 en place : %2").arg(o, SystemErrorText(EEXIST)));
        if (!RenameFileStep(oldDir + o, DirData + o, error))
            return false;
    }
    SyncFolder(DirData);
    return true;
}

// Deletes the files of new/, then old/, then the folder's own files, journal.ini included when it
// is still there, stopping at the first failure.
bool RemoveFolder(const QString& folder, QString* error)
{
    for (const QString& sub : {QStringLiteral("new/"), QStringLiteral("old/"), QString()}) {
        const QDir dir(folder + sub);
        if (!dir.exists())
            continue;
        for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!RemoveFileStep(dir.filePath(f), error))
                return false;
    }
    // Anything else a user may have put there stays.
    QDir().rmdir(folder + QStringLiteral("new"));
    // rmdir only removes empty folders, so anything left inside keeps the folder in place; the
    // results are not checked.
    QDir().rmdir(folder + QStringLiteral("old"));
    QDir().rmdir(folder);
    SyncFolder(DirData);
    return true;
}

} // namespace

// Lists DirData by name and keeps the files whose NumberOfFile equals the account, leaving out
// names that start with VirCompte or contain .damaged, both compared without case; Switch stores
// the result as the journal's Current list.
QStringList SwitchedCompteFiles(int aIdCompte)
{
    QStringList r;
    const QString mailbox = QStringLiteral("VirCompte");
    for (const QString& f : QDir(DirData).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (TListCompte::NumberOfFile(f) != aIdCompte || f.startsWith(mailbox, Qt::CaseInsensitive)
            || f.contains(QStringLiteral(".damaged"), Qt::CaseInsensitive))
            continue;
        r << f;
    }
    return r;
}

TRestoreSwitch::TRestoreSwitch(int aIdCompte) : FIdCompte(aIdCompte) {}

// E.g. account 12 gives DirData + .restauration12/, which matches the .restauration* pattern
// RecoverPendingRestores lists at start.
QString TRestoreSwitch::FolderOf(int aIdCompte)
{
    return DirData + QStringLiteral(".restauration%1/").arg(aIdCompte);
}

// A journal is a decided switch that only a restart completes, so it is refused; an undecided
// leftover is emptied and new/ is created for the staged files.
bool TRestoreSwitch::Prepare(QString* error)
{
    if (QFileInfo::exists(Folder() + kJournal))
        return Fail(error, QStringLiteral("Une restauration précédente de ce compte n'est pas terminée : "
                                          "fermez puis relancez Vesk pour qu'elle le soit."));
    if (QFileInfo::exists(Folder()) && !RemoveFolder(Folder(), error))
        return false;
    return MakeDirStep(StagingFolder(), error);
}

bool TRestoreSwitch::Switch(const QStringList& restored, const QString& aNom, bool aAddToList, QString* error)
{
    TJournal j;
    j.IdCompte = FIdCompte;
    j.Nom = aNom;
    j.AddToList = aAddToList;
    j.Restored = restored;
    // Taken now, just before the journal is written, so the journal records the account's files as
    // they are when the switch is decided.
    j.Current = SwitchedCompteFiles(FIdCompte);
    // What would stop the switch halfway is refused before it is decided.
    for (const QString& r : restored)
        if (Exists(DirData + r) && !IsFile(DirData + r))
            return Fail(error, QStringLiteral("Impossible de remplacer %1 : %2").arg(r, SystemErrorText(EISDIR)));
    // The staged files are flushed first, so they reach the disk before the journal that decides
    // the switch.
    SyncFolder(StagingFolder());
    if (!WriteJournal(Folder(), j, error))
        return false;
    // Makes the journal's entry in the folder durable before any rename starts.
    SyncFolder(Folder());
    QString why;
    // why keeps the forward error; it is the message returned whatever happens during the undo.
    if (RollForward(Folder(), j, &why))
        return true;
    // Marked undo before reversing, so a stop during RollBack makes the next start resume the undo
    // instead of the switch.
    j.Undo = true;
    QString ignored;
    WriteJournal(Folder(), j, &ignored);
    // Only a complete rollback removes the journal and the folder; otherwise both stay and
    // RecoverPendingRestores retries at the next start.
    if (RollBack(Folder(), j, &ignored)) {
        if (RemoveFileStep(Folder() + kJournal, &ignored))
            RemoveFolder(Folder(), &ignored);
        return Fail(error, why);
    }
    return Fail(error, why + QStringLiteral("\nLes fichiers du compte seront remis en ordre au prochain démarrage de Vesk."));
}

// The journal goes first: without it the folder is only an undecided leftover that Prepare or the
// next start removes, while old/ still holds the files RollBack would need as long as the journal
// exists.
bool TRestoreSwitch::Finish(QString* error)
{
    if (!RemoveFileStep(Folder() + kJournal, error))
        return false;
    return RemoveFolder(Folder(), error);
}

// Errors are ignored; a folder left without journal is removed by Prepare or at the next start.
void TRestoreSwitch::Abandon()
{
    if (QFileInfo::exists(Folder() + kJournal))
        return; // decided: the next start finishes it
    QString ignored;
    RemoveFolder(Folder(), &ignored);
}

QList<TPendingRestore> RecoverPendingRestores()
{
    QList<TPendingRestore> done;
    // Hidden is needed because the folder names begin with a dot.
    const QStringList folders =
        QDir(DirData).entryList({QStringLiteral(".restauration*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : folders) {
        const QString folder = DirData + name + QLatin1Char('/');
        TJournal j;
        QString error;
        if (!ReadJournal(folder, j)) {
            RemoveFolder(folder, &error); // never decided: the account's files are untouched
            continue;
        }
        // A replace journal is driven forward; if that fails it turns to undo and falls through to
        // the rollback below, the same path an undo journal takes directly.
        if (!j.Undo) {
            if (RollForward(folder, j, &error)) {
                // The journal stays until FinishPendingRestores, so a stop before the account list
                // is saved leads to another RollForward, which finds nothing left to move.
                done << TPendingRestore{j.IdCompte, j.Nom, j.AddToList};
                continue;
            }
            j.Undo = true;
            QString ignored;
            WriteJournal(folder, j, &ignored);
        }
        QString undoError;
        // Throwing stops the start before the account list is read; the message prefers the
        // rollback's error and falls back to the forward one when the rollback gave none.
        if (!RollBack(folder, j, &undoError))
            throw EVeskError(QStringLiteral("La restauration interrompue du compte n° %1 n'a pu être ni terminée ni "
                                            "annulée : %2\nRien d'autre n'a été modifié. Libérez de la place sur le "
                                            "disque ou corrigez les droits du dossier %3, puis relancez Vesk.")
                                 .arg(j.IdCompte)
                                 .arg(undoError.isEmpty() ? error : undoError, QDir::toNativeSeparators(DirData)));
        // The account's files are back as before, so journal and folder are dropped; failures are
        // ignored, and a journal left behind only leads to another rollback at the next start.
        RemoveFileStep(folder + kJournal, &error);
        RemoveFolder(folder, &error);
    }
    return done;
}

// Finish's errors are dropped; a journal that stays is handled again by RecoverPendingRestores at
// the next start.
void FinishPendingRestores(const QList<TPendingRestore>& restores)
{
    for (const TPendingRestore& r : restores)
        TRestoreSwitch(r.IdCompte).Finish();
}
