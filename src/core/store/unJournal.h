#pragma once
// TChangeJournal: the append-only file of changes kept beside an account's
// table. Each entry is framed (magic, length, CRC-32 of the payload) and
// flushed to the disk before Append returns; a torn or damaged tail (a stop
// during a write) is recognised when the file is read and cut off.
#include <QByteArray>
#include <QList>
#include <QString>

class TChangeJournal {
public:
    explicit TChangeJournal(const QString& path = {}) : FPath(path) {}
    const QString& Path() const { return FPath; }
    void SetPath(const QString& path) { FPath = path; }

    // Writes one entry and waits until it is on the disk; raises EVeskError
    // when it cannot (the change is then not acknowledged).
    void Append(const QByteArray& payload);
    // The entries whole on the disk, in order; `torn` when bytes after them
    // did not form an entry (they are cut off the file).
    QList<QByteArray> ReadAll(bool& torn);
    // Empties the file (after the table holding its changes was saved).
    void Clear();
    bool IsEmpty() const;

private:
    QString FPath;
};

// Writes a whole file under a temporary name, flushes it and renames it over
// `path`; false when any step fails (the old file is then untouched).
bool WriteFileDurably(const QString& path, const QByteArray& bytes);
