#pragma once
// The single steps by which the program changes files on disk: writing a
// file's bytes, renaming, removing, creating a folder. Each step is told to
// an optional watcher first, so that a test can make any step fail with a
// given system error or stop the process right there. The program itself
// installs no watcher.
#include <QString>
#include <functional>

enum class TFileStep { Write, Sync, Rename, Remove, MakeDir };

// Returns 0 to let the step run, or the errno value it must fail with.
using TFileStepWatcher = std::function<int(TFileStep step, const QString& path)>;
void SetFileStepWatcher(TFileStepWatcher watcher);
// 0 when the step may run (no watcher, or the watcher lets it).
int FileStepFault(TFileStep step, const QString& path);

// Whether written files and folders are flushed to the disk itself (on by
// default). Tests on throw-away folders may turn it off: a stopped process
// loses nothing the system already holds, only a power cut would.
void SetSyncToDisk(bool value);
bool SyncToDisk();
// fsync(2) of an open file when SyncToDisk(); 0 or the errno.
int SyncFile(int fd);

// French text of a system error, as shown to the user.
QString SystemErrorText(int err);
// The same for the reason a Qt file reports (its errorString()); a reason it
// does not recognise is kept as it is.
QString FileErrorText(const QString& reason);
bool IsDiskFullError(int err);
// "Le disque est plein..." for a file that could not be written: says that
// the file on disk was left as it was.
QString DiskFullText(const QString& path);
// The message for a file that could not be written (disk full or not).
QString WriteErrorText(const QString& path, int err);

// rename(2): replaces `to` in one step. False with a French message.
bool RenameFileStep(const QString& from, const QString& to, QString* error = nullptr);
// Removes a file; an absent file is no error.
bool RemoveFileStep(const QString& path, QString* error = nullptr);
bool MakeDirStep(const QString& path, QString* error = nullptr);
// Makes the renames and creations inside `folder` durable.
void SyncFolder(const QString& folder);

// Keeps a damaged file aside for the user: a copy beside it named
// path + ".damaged" (".damaged2", ... when one already exists), the file
// itself untouched. Returns the copy's path, empty with *error on failure.
QString KeepDamagedCopy(const QString& path, QString* error = nullptr);
