/*
 * Appends framed payloads to one file and reads them back. Each frame is a 12-byte little-endian
 * header (magic, payload length, CRC-32 of the payload) followed by the payload. Append syncs the
 * data and, for a new file, its folder. ReadAll keeps the whole frames before the first bad one
 * and truncates the file there. WriteFileDurably replaces whole files through QSaveFile.
 */
#include "unJournal.h"

#include "unException.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {
constexpr quint32 KMagic = 0x4a4b5356; // "VSKJ"
constexpr int KHeader = 12;            // magic, length, crc

quint32 Crc(const QByteArray& bytes)
{
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

bool WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // write may store fewer bytes than asked, so the loop resumes after the part written. A
        // signal interruption (EINTR) retries instead of failing.
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void SyncFolder(const QString& path)
{
    // Syncing the folder makes a file's directory entry durable, not only its content. A folder
    // that cannot be opened is silently skipped.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
} // namespace

void TChangeJournal::Append(const QByteArray& payload)
{
    QByteArray frame(KHeader, Qt::Uninitialized);
    qToLittleEndian<quint32>(KMagic, frame.data());
    qToLittleEndian<quint32>(quint32(payload.size()), frame.data() + 4);
    qToLittleEndian<quint32>(Crc(payload), frame.data() + 8);
    frame += payload;
    const bool created = !QFileInfo::exists(FPath);
    // O_APPEND puts each frame at the current end of the file, whatever was written since the last
    // call.
    const int fd = ::open(QFile::encodeName(FPath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EVeskError(QStringLiteral("Le journal des modifications %1 ne peut être ouvert : la modification n'est pas enregistrée.")
                             .arg(QFileInfo(FPath).fileName()));
    const bool ok = WriteAll(fd, frame.constData(), frame.size()) && ::fdatasync(fd) == 0;
    ::close(fd);
    if (!ok)
        throw EVeskError(QStringLiteral("Le journal des modifications %1 ne peut être écrit (disque plein ?) : la modification "
                                        "n'est pas enregistrée.")
                             .arg(QFileInfo(FPath).fileName()));
    // The existence check ran before open created the file. A new file's name must also reach the
    // disk, or the file could vanish with its first entry after a crash.
    if (created)
        SyncFolder(FPath);
}

QList<QByteArray> TChangeJournal::ReadAll(bool& torn)
{
    torn = false;
    QList<QByteArray> entries;
    QFile f(FPath);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    // One read of the whole file into a buffer of its size.
    QByteArray all(f.size(), Qt::Uninitialized);
    // A failed read returns -1, which is clamped to 0, so the buffer ends empty and no entry is
    // returned.
    all.resize(qMax<qint64>(0, f.read(all.data(), all.size())));
    f.close();
    qsizetype pos = 0;
    while (pos < all.size()) {
        if (all.size() - pos < KHeader || qFromLittleEndian<quint32>(all.constData() + pos) != KMagic) {
            torn = true;
            break;
        }
        const quint32 length = qFromLittleEndian<quint32>(all.constData() + pos + 4);
        const quint32 crc = qFromLittleEndian<quint32>(all.constData() + pos + 8);
        // A damaged length larger than the bytes left marks the tail as torn instead of reading
        // past the buffer.
        if (qsizetype(length) > all.size() - pos - KHeader) {
            torn = true;
            break;
        }
        const QByteArray payload = all.mid(pos + KHeader, length);
        if (Crc(payload) != crc) {
            torn = true;
            break;
        }
        entries << payload;
        // A 20-byte payload takes 32 bytes, so the next frame starts 32 bytes on. If only 5 bytes
        // follow, the file is cut back to 32.
        pos += KHeader + qsizetype(length);
    }
    if (torn) {
        // What follows the last whole entry was never acknowledged.
        const int fd = ::open(QFile::encodeName(FPath).constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (::ftruncate(fd, off_t(pos)) == 0)
                ::fdatasync(fd);
            ::close(fd);
        }
    }
    return entries;
}

void TChangeJournal::Clear()
{
    if (!QFileInfo::exists(FPath))
        return;
    const int fd = ::open(QFile::encodeName(FPath).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
    }
}

// QFileInfo reports size 0 for a missing file, so a journal never created also counts as empty.
bool TChangeJournal::IsEmpty() const { return QFileInfo(FPath).size() == 0; }

bool WriteFileDurably(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    // Data is synced before commit renames the temporary file, so the new name never points at
    // unwritten bytes.
    if (!f.flush() || ::fdatasync(f.handle()) != 0)
        return false;
    if (!f.commit())
        return false;
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}
