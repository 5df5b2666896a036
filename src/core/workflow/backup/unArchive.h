#pragma once
// Backup archive container (".bck"): a plain sequence of entries, no header,
// no trailer. Each entry, integers little-endian:
//   u8 L1, L1 bytes folder path, u8 L2, L2 bytes file name,
//   u32 uncompressed size, u32 compressed size C, C bytes of zlib stream.
// Names are written in UTF-8 and read as UTF-8 or Windows-1252 (archives of
// older installations). Empty files are not stored.
//
// Reading is defensive: archives come from anywhere. Only names the caller
// accepts are extracted, only as plain file names, sizes are capped and
// checked against what really inflates, and everything is staged in a
// temporary folder so that a damaged archive never half-replaces files.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;
class QTemporaryDir;

struct TArchiveEntry {
    QString Path;              // stored folder path (empty in our archives)
    QString Name;              // stored file name
    quint32 Size = 0;          // declared uncompressed size
    quint32 CompressedSize = 0;
    qint64 DataOffset = 0;     // offset of the zlib stream in the archive
};

struct TArchiveLimits {
    quint64 MaxEntrySize = quint64(1) << 31; // per extracted entry
    quint64 MaxTotalSize = quint64(1) << 31; // all extracted entries together
    int MaxEntries = 10000;
};

// The message for every archive that cannot be read as this container.
QString ArchiveIncompatibleText();

// One entry to write: the bytes of `Path`, or `Data` when Path is empty,
// stored under `Name`.
struct TArchiveSource {
    QString Name;
    QString Path;
    QByteArray Data;
};

// Writes the sources into `archive`, in order; empty ones are skipped. The
// archive appears only once complete. A file that cannot be read fails the
// whole write (no archive is left).
bool CompressEntries(const QString& archive, const QList<TArchiveSource>& sources, QString* error = nullptr);
// Same for files (full paths), each under its own file name.
bool CompressFiles(const QString& archive, const QStringList& files, QString* error = nullptr);

// True when `name` can only designate a file directly inside the target
// folder: not empty, no separator, no drive, no "." or "..", no control char.
bool IsPlainFileName(const QString& name);

class TArchiveReader {
public:
    TArchiveReader();
    ~TArchiveReader();
    TArchiveReader(const TArchiveReader&) = delete;
    TArchiveReader& operator=(const TArchiveReader&) = delete;

    // Reads the list of entries; false when the file is not this container
    // (an entry running past the end, too many entries...).
    bool Open(const QString& path, const TArchiveLimits& limits = {});
    // Same on a device the caller keeps open (random access) and alive.
    bool Open(QIODevice* device, const TArchiveLimits& limits = {});

    const QList<TArchiveEntry>& Entries() const { return FEntries; }
    QStringList Names() const;
    QString ErrorString() const { return FError; }

    // Inflates entry `index` into `out`, checking that the stream is sound,
    // that it fills exactly the declared size and that the size is within
    // `maxSize`. Nothing beyond maxSize is ever written.
    bool ReadEntry(int index, QIODevice& out, quint64 maxSize);

private:
    bool Fail(const QString& why);

    std::unique_ptr<QIODevice> FOwned;
    QIODevice* FDevice = nullptr;
    QList<TArchiveEntry> FEntries;
    TArchiveLimits FLimits;
    QString FError;
};

// What to do with one stored name during an extraction.
enum class TArchiveAction { Extract, Skip, Reject };
using TArchiveFilter = std::function<TArchiveAction(const TArchiveEntry& entry)>;

// Two-step extraction: Stage() inflates every accepted entry into a
// temporary folder inside `destDir`; Commit() then moves them into place.
// Nothing in destDir changes before Commit(); the destructor removes what
// was staged and not committed.
class TArchiveExtraction {
public:
    TArchiveExtraction();
    ~TArchiveExtraction();
    TArchiveExtraction(const TArchiveExtraction&) = delete;
    TArchiveExtraction& operator=(const TArchiveExtraction&) = delete;

    // Fails (and stages nothing) on a damaged archive, an entry the filter
    // rejects, an extracted name that is not a plain file name or appears
    // twice, a stored folder path on an extracted entry, or a size cap.
    bool Stage(const QString& archive, const QString& destDir, const TArchiveFilter& filter,
               const TArchiveLimits& limits = {});
    // Same checks, into an existing empty folder the caller owns (and
    // removes); every staged file is on disk when it returns true. No
    // Commit() follows.
    bool StageInto(const QString& archive, const QString& folder, const TArchiveFilter& filter,
                   const TArchiveLimits& limits = {});
    QStringList Names() const { return FNames; } // staged, in archive order
    // Moves every staged file into destDir, replacing files of the same name.
    bool Commit();
    QString ErrorString() const { return FError; }

private:
    bool Fail(const QString& why);
    bool StageFiles(const QString& archive, const QString& folder, const TArchiveFilter& filter,
                    const TArchiveLimits& limits);

    std::unique_ptr<QTemporaryDir> FTemp;
    QString FDest;
    QStringList FNames;
    QString FError;
};

// One-call form: stage then commit.
bool ExtractArchive(const QString& archive, const QString& destDir, const TArchiveFilter& filter,
                    QString* error = nullptr, const TArchiveLimits& limits = {});
