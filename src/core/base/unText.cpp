/*
 * Reads file bytes as text and writes files whole. DecodeText follows a byte-order mark when there
 * is one, else takes UTF-8 when IsValidUtf8 accepts every byte, else falls back to DecodeCp1252.
 * WriteFileAtomic writes a uniquely named ".partial-" sibling, flushes it with SyncFile, renames
 * it over the target with RenameFileStep and then flushes the folder. FileStepFault is asked
 * before the write and again before the flush, and any code it returns stops the write.
 * RemoveWriteLeftovers deletes the siblings that such stops leave behind.
 */
#include "unText.h"

#include "unFileSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF),
// checked without decoding: an 8-bit file fails at its first accent.
bool IsValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        // lo and hi bound the second byte only. They narrow for E0 (overlong), ED (surrogates), F0
        // (overlong) and F4 (past U+10FFFF); lead bytes C0, C1 and F5 upward fall through to the
        // rejection below.
        uchar lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else
            return false;
        // The lead byte needs `more` bytes after it. A two-byte lead as the last byte gives end -
        // p = 1 <= 1, so the text is cut short and rejected. Example: "é" is C3 A9; A9 lies in
        // 80..BF, so p moves by 2.
        if (end - p <= more)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int k = 2; k <= more; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

QString DecodeCp1252(const QByteArray& bytes)
{
    // 0x80-0x9F differ from Latin-1; undefined slots map to themselves.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    // Each byte gives exactly one UTF-16 unit, so the output has the input's length. Bytes outside
    // 0x80-0x9F keep their Latin-1 code point.
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        d[i] = (c >= 0x80 && c < 0xA0) ? QChar(high[c - 0x80]) : QChar(c);
    }
    return out;
}

QString DecodeText(const QByteArray& bytes)
{
    // A byte-order mark is removed before decoding and takes precedence over the content check.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec.decode(bytes.mid(2));
    }
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return DecodeCp1252(bytes);
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QDir().mkpath(folder);
    // A stop before the rename leaves this temporary file, never a half
    // written one under the real name; RemoveWriteLeftovers() clears it.
    QByteArray temp = QFile::encodeName(path) + ".partial-XXXXXX";
    int err = FileStepFault(TFileStep::Write, path);
    // mkostemp fills in the XXXXXX, creates the file exclusively and keeps it out of child
    // processes.
    const int fd = err == 0 ? ::mkostemp(temp.data(), O_CLOEXEC) : -1;
    if (fd < 0 && err == 0)
        err = errno;
    if (fd >= 0) {
        // The file keeps the permissions it had; a new one is private.
        struct stat st;
        ::fchmod(fd, ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0600);
        for (qsizetype done = 0; err == 0 && done < data.size();) {
            const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            // A write of zero bytes is reported as EIO so the loop cannot spin; EINTR retries the
            // same slice.
            if (n <= 0)
                err = n < 0 ? errno : EIO;
            else
                done += n;
        }
        if (err == 0)
            err = FileStepFault(TFileStep::Sync, path);
        // The bytes reach the disk before the name points at them.
        if (err == 0)
            err = SyncFile(fd);
        // A close error is kept only when nothing failed earlier, so the first cause is the one
        // reported.
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err == 0) {
            QString renameError;
            if (!RenameFileStep(QFile::decodeName(temp), path, &renameError)) {
                ::unlink(temp.constData());
                if (error)
                    *error = QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, renameError);
                return false;
            }
            // Flushing the folder makes the rename itself durable.
            SyncFolder(folder);
            return true;
        }
        ::unlink(temp.constData());
    }
    if (error)
        *error = WriteErrorText(path, err);
    return false;
}

void RemoveWriteLeftovers(const QString& folder)
{
    const QDir dir(folder);
    // QDir::Hidden also catches the leftovers of files whose names begin with a dot.
    for (const QString& f : dir.entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(f));
}
