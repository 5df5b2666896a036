// libFuzzer target: the backup archive reader and the staged extraction on
// arbitrary bytes. Must never crash, hang, leak or write outside its folder.
#include "unArchive.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// A device that only counts, so inflating costs no memory.
class TNullDevice : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override { return len; }
};

TArchiveLimits Limits()
{
    TArchiveLimits l;
    l.MaxEntrySize = 4 << 20;
    l.MaxTotalSize = 8 << 20;
    l.MaxEntries = 1000;
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_archive";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;

    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TArchiveReader reader;
    if (!reader.Open(&buf, Limits()))
        return 0;
    TNullDevice sink;
    sink.open(QIODevice::WriteOnly);
    for (int i = 0; i < reader.Entries().size(); ++i)
        reader.ReadEntry(i, sink, Limits().MaxEntrySize);

    // The whole extraction, as a restore does it, into a private folder.
    const QString archive = dir.filePath(QStringLiteral("in.bck"));
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return 0;
    f.close();
    const QString dest = dir.filePath(QStringLiteral("out"));
    ExtractArchive(archive, dest, {}, nullptr, Limits());
    QDir(dest).removeRecursively();
    return 0;
}
