/*
 * Writes and reads a flat archive. Each entry is a path-length byte and path, a name-length byte
 * and name, the size and compressed size as 32-bit little-endian numbers, then one zlib stream.
 * CompressEntries writes the entries through a QSaveFile. TArchiveReader indexes the headers once
 * and inflates a single entry on demand, checking it against its announced sizes.
 * TArchiveExtraction stages the entries in a folder, flushing and syncing each file, and Commit
 * renames them into the destination.
 */
#include "unArchive.h"

#include "unFileSteps.h"
#include "unText.h"

#include <QBuffer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <filesystem>
#include <system_error>

#include <cerrno>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr qint64 kChunk = 64 * 1024;
// Both size fields are 4 bytes, so neither the original nor the compressed size may pass 4 GiB −
// 1.
constexpr quint64 kMaxStored = 0xFFFFFFFFull; // sizes are 32-bit in the layout

void SetError(QString* error, const QString& text)
{
    // `error` may be null, and then the message is dropped.
    if (error)
        *error = text;
}

// UTF-8 bytes of a name, cut to 255 bytes without splitting a character.
QByteArray StoredName(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > 255) {
        qsizetype cut = 255;
        // Walks back over UTF-8 continuation bytes (10xxxxxx), so the first byte dropped is the
        // start of a character. With 254 ASCII bytes and then a 2-byte character, bytes[255] is a
        // continuation, so the cut falls at 254.
        while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

void AppendU32(QByteArray& out, quint32 value)
{
    char b[4];
    // Little-endian whatever the host, as the reader expects.
    qToLittleEndian(value, b);
    out.append(b, 4);
}

// Deflates the whole file into `compressed`; `size` receives the bytes read.
bool DeflateFile(QIODevice& file, const QString& fileName, QByteArray& compressed, quint64& size, QString* error)
{
    z_stream z{};
    // zlib format, 32 KB window, memory level 8, default level and strategy.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        SetError(error, QStringLiteral("Compression impossible : mémoire insuffisante."));
        return false;
    }
    QByteArray in(kChunk, Qt::Uninitialized);
    QByteArray out(kChunk, Qt::Uninitialized);
    size = 0;
    bool ok = true;
    // Reads a chunk and compresses it; the last chunk is flushed with Z_FINISH. An empty file
    // reads 0 at once and yields an empty stream with size 0.
    for (bool last = false; !last && ok;) {
        const qint64 n = file.read(in.data(), in.size());
        if (n < 0) {
            SetError(error, QStringLiteral("Lecture impossible de %1 : %2").arg(fileName, FileErrorText(file.errorString())));
            ok = false;
            break;
        }
        size += quint64(n);
        // Checked while reading, so an oversized file stops before it is all compressed.
        if (size > kMaxStored) {
            SetError(error, QStringLiteral("Fichier trop volumineux pour une sauvegarde : %1").arg(fileName));
            ok = false;
            break;
        }
        last = n == 0 || file.atEnd();
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = uInt(n);
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            rc = deflate(&z, flush);
            compressed.append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0 && rc != Z_STREAM_END);
        if (rc == Z_STREAM_ERROR) {
            SetError(error, QStringLiteral("Compression impossible de %1").arg(fileName));
            ok = false;
        }
    }
    deflateEnd(&z);
    // The compressed stream must also fit the 32-bit field.
    if (ok && quint64(compressed.size()) > kMaxStored) {
        SetError(error, QStringLiteral("Fichier trop volumineux pour une sauvegarde : %1").arg(fileName));
        ok = false;
    }
    return ok;
}

} // namespace

QString ArchiveIncompatibleText() { return QStringLiteral("Fichier de restauration incompatible."); }

bool CompressEntries(const QString& archive, const QList<TArchiveSource>& sources, QString* error)
{
    QDir().mkpath(QFileInfo(archive).absolutePath());
    // QSaveFile writes beside the archive and replaces it only at commit; each failure calls
    // cancelWriting, leaving any earlier archive untouched.
    QSaveFile out(archive);
    if (!out.open(QIODevice::WriteOnly)) {
        SetError(error, QStringLiteral("Impossible de créer l'archive %1 : %2").arg(archive, FileErrorText(out.errorString())));
        return false;
    }
    for (const TArchiveSource& source : sources) {
        std::unique_ptr<QIODevice> in;
        // An empty path means the data is taken from memory; messages then name the entry rather
        // than a path.
        if (source.Path.isEmpty()) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(source.Data);
            in = std::move(buffer);
        } else {
            in = std::make_unique<QFile>(source.Path);
        }
        const QString label = source.Path.isEmpty() ? source.Name : source.Path;
        if (!in->open(QIODevice::ReadOnly)) {
            SetError(error, QStringLiteral("Lecture impossible de %1 : %2").arg(label, FileErrorText(in->errorString())));
            out.cancelWriting();
            return false;
        }
        QByteArray compressed;
        quint64 size = 0;
        if (!DeflateFile(*in, label, compressed, size, error)) {
            out.cancelWriting();
            return false;
        }
        // A source of size 0 gets no entry, so an extraction will not create it.
        if (size == 0)
            continue; // empty files are not stored
        QByteArray header;
        const QByteArray name = StoredName(source.Name);
        // The header matches what TArchiveReader::Open reads; StoredName keeps the name to 255
        // bytes, so its length fits one byte.
        header.append(char(0)); // no folder path
        header.append(char(name.size()));
        header.append(name);
        AppendU32(header, quint32(size));
        AppendU32(header, quint32(compressed.size()));
        if (out.write(header) != header.size() || out.write(compressed) != compressed.size()) {
            SetError(error, QStringLiteral("Écriture impossible de l'archive %1 : %2").arg(archive, FileErrorText(out.errorString())));
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        SetError(error, QStringLiteral("Écriture impossible de l'archive %1 : %2").arg(archive, FileErrorText(out.errorString())));
        return false;
    }
    return true;
}

bool CompressFiles(const QString& archive, const QStringList& files, QString* error)
{
    QList<TArchiveSource> sources;
    for (const QString& path : files)
        sources << TArchiveSource{QFileInfo(path).fileName(), path, {}};
    return CompressEntries(archive, sources, error);
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        // Rejects separators, drive colons and control characters, so the name cannot leave the
        // folder it is written into.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7F)
            return false;
    }
    return name.toUtf8().size() <= 255;
}

// --- Reader ---

TArchiveReader::TArchiveReader() = default;
TArchiveReader::~TArchiveReader() = default;

bool TArchiveReader::Fail(const QString& why)
{
    FError = why;
    // A failed reader lists no entries.
    FEntries.clear();
    return false;
}

bool TArchiveReader::Open(const QString& path, const TArchiveLimits& limits)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        FDevice = nullptr;
        return Fail(QStringLiteral("Lecture impossible de %1 : %2").arg(path, FileErrorText(file->errorString())));
    }
    // FOwned keeps the file alive while FDevice points at it.
    FOwned = std::move(file);
    return Open(FOwned.get(), limits);
}

bool TArchiveReader::Open(QIODevice* device, const TArchiveLimits& limits)
{
    FDevice = device;
    FLimits = limits;
    FEntries.clear();
    FError.clear();
    // A sequential device is refused because reading seeks to each header and to each entry's
    // data.
    if (!device || !device->isOpen() || device->isSequential())
        return Fail(QStringLiteral("Archive illisible."));
    const qint64 total = device->size();
    qint64 pos = 0;
    auto readBytes = [&](qint64 n, QByteArray& into) {
        // The length is checked against the bytes left before seeking, so a length past the end
        // fails as truncation.
        if (n > total - pos || !device->seek(pos))
            return false;
        into = device->read(n);
        if (into.size() != n)
            return false;
        pos += n;
        return true;
    };
    QByteArray b;
    while (pos < total) {
        // The entry count is checked before each header is read.
        if (FEntries.size() >= FLimits.MaxEntries)
            return Fail(QStringLiteral("Archive illisible : trop d'entrées."));
        TArchiveEntry e;
        if (!readBytes(1, b))
            return Fail(QStringLiteral("Archive tronquée."));
        const int l1 = uchar(b[0]);
        if (!readBytes(l1, b))
            return Fail(QStringLiteral("Archive tronquée."));
        e.Path = DecodeText(b);
        if (!readBytes(1, b))
            return Fail(QStringLiteral("Archive tronquée."));
        const int l2 = uchar(b[0]);
        if (!readBytes(l2, b))
            return Fail(QStringLiteral("Archive tronquée."));
        e.Name = DecodeText(b);
        if (!readBytes(8, b))
            return Fail(QStringLiteral("Archive tronquée."));
        e.Size = qFromLittleEndian<quint32>(b.constData());
        e.CompressedSize = qFromLittleEndian<quint32>(b.constData() + 4);
        // The data is not read here, only skipped: a name "a.db" with no path gives a 1 + 0 + 1 +
        // 4 + 8 = 14-byte header, and its data starts at offset 14.
        e.DataOffset = pos;
        if (qint64(e.CompressedSize) > total - pos)
            return Fail(QStringLiteral("Archive tronquée : l'entrée %1 dépasse la fin du fichier.").arg(e.Name));
        pos += e.CompressedSize;
        FEntries << e;
    }
    return true;
}

QStringList TArchiveReader::Names() const
{
    QStringList r;
    for (const auto& e : FEntries)
        r << (e.Path.isEmpty() ? e.Name : e.Path + QLatin1Char('/') + e.Name);
    return r;
}

bool TArchiveReader::ReadEntry(int index, QIODevice& out, quint64 maxSize)
{
    if (!FDevice || index < 0 || index >= FEntries.size()) {
        FError = QStringLiteral("Entrée d'archive inexistante.");
        return false;
    }
    const TArchiveEntry& e = FEntries[index];
    // The announced size is checked against the caller's limit before inflating; the loop then
    // makes sure the output never passes that announced size.
    if (e.Size > maxSize) {
        FError = QStringLiteral("L'entrée %1 dépasse la taille permise.").arg(e.Name);
        return false;
    }
    if (!FDevice->seek(e.DataOffset)) {
        FError = QStringLiteral("Archive illisible.");
        return false;
    }
    z_stream z{};
    // A window of 15 accepts only the zlib format, not gzip or raw deflate.
    if (inflateInit2(&z, 15) != Z_OK) { // zlib format only
        FError = QStringLiteral("Décompression impossible : mémoire insuffisante.");
        return false;
    }
    QByteArray in;
    QByteArray buf(kChunk, Qt::Uninitialized);
    quint64 remaining = e.CompressedSize; // compressed bytes not yet read from the device
    quint64 produced = 0;
    QString why;
    int rc = Z_OK;
    while (why.isEmpty() && rc != Z_STREAM_END) {
        // Input is refilled only after all of it is consumed, and never more than `remaining`, so
        // reading stops at the entry's end.
        if (z.avail_in == 0) {
            if (remaining == 0) {
                why = QStringLiteral("L'entrée %1 est tronquée.").arg(e.Name);
                break;
            }
            in = FDevice->read(qint64(qMin<quint64>(remaining, kChunk)));
            if (in.isEmpty()) {
                why = QStringLiteral("Archive illisible.");
                break;
            }
            remaining -= quint64(in.size());
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = uInt(in.size());
        }
        z.next_out = reinterpret_cast<Bytef*>(buf.data());
        z.avail_out = uInt(buf.size());
        rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR is tolerated: it only means no progress this round, and the loop refills or
        // ends.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            why = QStringLiteral("L'entrée %1 est endommagée.").arg(e.Name);
            break;
        }
        const quint64 n = quint64(buf.size()) - z.avail_out;
        produced += n;
        if (produced > e.Size) {
            why = QStringLiteral("L'entrée %1 dépasse sa taille annoncée.").arg(e.Name);
            break;
        }
        if (n && out.write(buf.constData(), qint64(n)) != qint64(n)) {
            why = QStringLiteral("Écriture impossible : %1").arg(FileErrorText(out.errorString()));
            break;
        }
    }
    // Taken before inflateEnd, since unused input after the stream's end counts as damage.
    const uInt leftover = z.avail_in;
    inflateEnd(&z);
    if (why.isEmpty() && produced != e.Size)
        why = QStringLiteral("L'entrée %1 n'a pas la taille annoncée.").arg(e.Name);
    // The entry must be exactly one zlib stream filling its CompressedSize.
    if (why.isEmpty() && (leftover != 0 || remaining != 0))
        why = QStringLiteral("L'entrée %1 est endommagée.").arg(e.Name);
    if (!why.isEmpty()) {
        FError = why;
        return false;
    }
    return true;
}

// --- Extraction ---

TArchiveExtraction::TArchiveExtraction() = default;
TArchiveExtraction::~TArchiveExtraction() = default;

bool TArchiveExtraction::Fail(const QString& why)
{
    FError = why;
    FNames.clear();
    // Resetting the temporary folder removes it and every file staged in it.
    FTemp.reset();
    return false;
}

bool TArchiveExtraction::Stage(const QString& archive, const QString& destDir, const TArchiveFilter& filter,
                               const TArchiveLimits& limits)
{
    FNames.clear();
    FError.clear();
    FDest = QDir(destDir).absolutePath();
    QDir().mkpath(FDest);
    // Inside the destination so that Commit() is a rename on one file system.
    FTemp = std::make_unique<QTemporaryDir>(FDest + QStringLiteral("/.restauration-XXXXXX"));
    if (!FTemp->isValid())
        return Fail(QStringLiteral("Impossible de créer un dossier temporaire dans %1").arg(FDest));
    return StageFiles(archive, FTemp->path(), filter, limits);
}

bool TArchiveExtraction::StageInto(const QString& archive, const QString& folder, const TArchiveFilter& filter,
                                   const TArchiveLimits& limits)
{
    FNames.clear();
    FError.clear();
    FTemp.reset();
    FDest.clear();
    // Here the files are written straight into `folder` with no temporary folder, so Commit has
    // nothing to move.
    if (!StageFiles(archive, folder, filter, limits))
        return false;
    return true;
}

bool TArchiveExtraction::StageFiles(const QString& archive, const QString& folder, const TArchiveFilter& filter,
                                    const TArchiveLimits& limits)
{
    TArchiveReader reader;
    if (!reader.Open(archive, limits))
        return Fail(reader.ErrorString());
    QSet<QString> seen;
    quint64 total = 0;
    const auto& entries = reader.Entries();
    for (int i = 0; i < entries.size(); ++i) {
        const TArchiveEntry& e = entries[i];
        // Without a filter every entry is extracted; Skip passes over an entry and Reject fails
        // the whole extraction.
        const TArchiveAction action = filter ? filter(e) : TArchiveAction::Extract;
        if (action == TArchiveAction::Skip)
            continue;
        if (action == TArchiveAction::Reject)
            return Fail(QStringLiteral("Fichier inattendu dans l'archive : %1").arg(e.Name));
        // Only entries without a path and with a plain name are written, and each name once.
        if (!e.Path.isEmpty() || !IsPlainFileName(e.Name))
            return Fail(QStringLiteral("Nom de fichier refusé dans l'archive : %1").arg(e.Path + e.Name));
        if (seen.contains(e.Name))
            return Fail(QStringLiteral("Fichier en double dans l'archive : %1").arg(e.Name));
        seen.insert(e.Name);
        // The total counts only the entries extracted: with a limit of 100, entries of 60 and 50
        // fail at the second, since 110 > 100.
        if (e.Size > limits.MaxEntrySize || total + e.Size > limits.MaxTotalSize)
            return Fail(QStringLiteral("L'entrée %1 dépasse la taille permise.").arg(e.Name));
        QFile f(QDir(folder).filePath(e.Name));
        // A nonzero code from FileStepFault fails the step as a write error before the file is
        // opened.
        if (const int err = FileStepFault(TFileStep::Write, f.fileName()))
            return Fail(WriteErrorText(f.fileName(), err));
        if (!f.open(QIODevice::WriteOnly))
            return Fail(QStringLiteral("Écriture impossible de %1 : %2").arg(f.fileName(), FileErrorText(f.errorString())));
        if (!reader.ReadEntry(i, f, e.Size))
            return Fail(reader.ErrorString());
        if (!f.flush()) // QFile::close() cannot report a full disk
            return Fail(QStringLiteral("Écriture impossible de %1 : %2").arg(f.fileName(), FileErrorText(f.errorString())));
        // On disk before anything may count on it.
        if (const int err = FileStepFault(TFileStep::Sync, f.fileName()))
            return Fail(WriteErrorText(f.fileName(), err));
        if (const int err = SyncFile(f.handle()))
            return Fail(WriteErrorText(f.fileName(), err));
        f.close();
        total += e.Size;
        // Only fully written and synced files are listed for Commit.
        FNames << e.Name;
    }
    return true;
}

bool TArchiveExtraction::Commit()
{
    if (!FTemp)
        return Fail(QStringLiteral("Rien à extraire."));
    // Renames the files one by one; if one fails, those already moved stay in place and Fail
    // removes the staged rest.
    for (const QString& name : std::as_const(FNames)) {
        std::error_code ec;
        // rename() replaces an existing target in one step.
        std::filesystem::rename(std::filesystem::path(FTemp->filePath(name).toStdString()),
                                std::filesystem::path((FDest + QLatin1Char('/') + name).toStdString()), ec);
        if (ec)
            return Fail(QStringLiteral("Impossible de remplacer %1 : %2")
                            .arg(name, QString::fromLocal8Bit(ec.message().c_str())));
    }
    // The temporary folder is now empty of staged files and is removed.
    FTemp.reset();
    return true;
}

bool ExtractArchive(const QString& archive, const QString& destDir, const TArchiveFilter& filter, QString* error,
                    const TArchiveLimits& limits)
{
    TArchiveExtraction x;
    // Commit runs only after every entry has been staged.
    if (!x.Stage(archive, destDir, filter, limits) || !x.Commit()) {
        SetError(error, x.ErrorString());
        return false;
    }
    return true;
}
