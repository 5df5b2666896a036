/*
 * Tests the backup archive container: writing with CompressFiles, listing and reading with
 * TArchiveReader, and extracting through ExtractArchive or the two-phase TArchiveExtraction, where
 * Stage comes before Commit. The helpers build raw entries byte by byte, so tests can forge
 * archives that other writers or hostile sources could produce. Each test runs in its own TTestEnv
 * root. Folder snapshots taken before and after show that a refused extraction changes or adds no
 * file.
 */
#include "VeskTest.h"

#include "unArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

namespace {

QByteArray Zlib(const QByteArray& data, int level = Z_DEFAULT_COMPRESSION)
{
    // compressBound gives the worst-case output size; compress2 writes the real length back into
    // len, and the buffer is cut to that length.
    uLongf len = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(len), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), level);
    out.truncate(qsizetype(len));
    return out;
}

QByteArray Gzip(const QByteArray& data)
{
    z_stream z{};
    // A windowBits of 31 (15 plus 16) makes zlib write a gzip header and trailer instead of the
    // zlib wrapper, so the reader meets a wrapper it must refuse.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    // One Z_FINISH call is enough because the buffer has deflateBound's worst-case size; whatever
    // avail_out still holds is unused space and is cut off next.
    deflate(&z, Z_FINISH);
    out.truncate(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

QByteArray U32(quint32 v)
{
    char b[4];
    // Little-endian, as the container stores it: 5 becomes bytes 05 00 00 00.
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// One raw entry, every field chosen by the test.
QByteArray Entry(const QByteArray& path, const QByteArray& name, quint32 size, const QByteArray& data,
                 qint64 declaredCompressed = -1)
{
    QByteArray e;
    // Layout is a one-byte path length, the path, a one-byte name length and the name, so both
    // lengths must stay under 256 bytes.
    e.append(char(path.size())).append(path).append(char(name.size())).append(name);
    // The uncompressed size, then the compressed length. That length defaults to the data's real
    // size; passing declaredCompressed lets a test make it lie.
    e.append(U32(size)).append(U32(declaredCompressed < 0 ? quint32(data.size()) : quint32(declaredCompressed)));
    return e.append(data);
}

QByteArray Entry(const QByteArray& name, const QByteArray& content)
{
    // Empty path, true size and a default-level zlib stream, the shape CompressFiles itself
    // writes.
    return Entry({}, name, quint32(content.size()), Zlib(content));
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // "<absent>" lets a comparison tell a missing file from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Name -> content of every file below `dir` (hidden ones included).
QMap<QString, QByteArray> Snapshot(const QString& dir)
{
    QMap<QString, QByteArray> r;
    QDir d(dir);
    // One level only; a folder is recorded as "<dir>", so a leftover staging folder still changes
    // the snapshot.
    const auto list = d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : list)
        r.insert(fi.fileName(), fi.isDir() ? QByteArray("<dir>") : ReadFile(fi.filePath()));
    return r;
}

} // namespace

class TestUnArchive : public QObject {
    Q_OBJECT
private slots:
    void roundTripAndLayout();
    void readsOtherWriters();
    void writerFailureLeavesNothing();
    void hostileArchiveChangesNothing_data();
    void hostileArchiveChangesNothing();
    void inflateStopsAtTheCap();
    void filterSkipsAndRejects();
    void commitReplacesFiles();
};

void TestUnArchive::roundTripAndLayout()
{
    TTestEnv env;
    const QString src = env.Root() + "src/", dst = env.Root() + "dst/";
    QDir().mkpath(src);
    const QByteArray small = "[Compte3]\r\nNom=Compte joint\r\n";
    const quint32 seed = 20110301;
    struct TSeedNote {
        quint32 Seed;
        // Runs at scope exit, also after a failing QVERIFY has returned, so a failure logs the
        // seed that made the content.
        ~TSeedNote()
        {
            if (QTest::currentTestFailed())
                qWarning("random content seed: %u", Seed);
        }
    } note{seed};
    QRandomGenerator rng(seed);
    QByteArray big(300 * 1024, Qt::Uninitialized);
    for (auto& c : big)
        c = char(rng.bounded(64) + 32);
    WriteFile(src + "Vesk3.ini", small);
    WriteFile(src + "Echeance3.cds", {});
    WriteFile(src + "Compte3.cds", big);
    const QString archive = env.Root() + "a.bck";
    QVERIFY(CompressFiles(archive, {src + "Vesk3.ini", src + "Echeance3.cds", src + "Compte3.cds"}));

    // The bytes are exactly the container: empty path, name, sizes, zlib stream.
    const QByteArray raw = ReadFile(archive);
    // A byte-exact match holds only if CompressFiles writes an empty path and uses zlib's default
    // level, as Entry does.
    const QByteArray first = Entry("Vesk3.ini", small);
    QCOMPARE(raw.left(first.size()), first);

    TArchiveReader r;
    QVERIFY(r.Open(archive));
    QCOMPARE(r.Names(), QStringList({"Vesk3.ini", "Compte3.cds"})); // the empty file is not stored
    QCOMPARE(r.Entries().at(1).Size, quint32(big.size()));

    QVERIFY(ExtractArchive(archive, dst, {}));
    QCOMPARE(ReadFile(dst + "Vesk3.ini"), small);
    QCOMPARE(ReadFile(dst + "Compte3.cds"), big);
    QVERIFY(!QFile::exists(dst + "Echeance3.cds"));
    QCOMPARE(Snapshot(dst).size(), 2); // no temporary folder left behind

    // Names are written in UTF-8.
    WriteFile(src + "Relevé été.ini", "x");
    QVERIFY(CompressFiles(archive, {src + "Relevé été.ini"}));
    QVERIFY(ReadFile(archive).contains(QStringLiteral("Relevé été.ini").toUtf8()));
    QVERIFY(r.Open(archive));
    QCOMPARE(r.Names(), QStringList{QStringLiteral("Relevé été.ini")});
}

void TestUnArchive::readsOtherWriters()
{
    TTestEnv env;
    // A Windows-1252 name, a best-compression stream, a stored folder path
    // and an entry of size 0: all legal in the container.
    QByteArray raw = Entry("Relev\xE9s.ini", "abc");
    raw += Entry({}, "Compte3.cds", 5000, Zlib(QByteArray(5000, 'z'), 9));
    raw += Entry("Sous", "x.txt", 1, Zlib("y"));
    raw += Entry({}, "vide.txt", 0, Zlib({}));
    const QString archive = env.Root() + "b.bck";
    WriteFile(archive, raw);
    TArchiveReader r;
    QVERIFY(r.Open(archive));
    // Stored folder paths are joined to the name with "/", and the Windows-1252 byte is read back
    // as é.
    QCOMPARE(r.Names(),
             QStringList({QStringLiteral("Relevés.ini"), "Compte3.cds", "Sous/x.txt", "vide.txt"}));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Index 1 is the 5000-byte entry; 5000 lies well under the 1 MiB cap (1 << 20).
    QVERIFY(r.ReadEntry(1, out, 1 << 20));
    QCOMPARE(out.data(), QByteArray(5000, 'z'));
    // The buffer is emptied and rewound so that the next entry is not appended after the first.
    out.buffer().clear();
    out.seek(0);
    QVERIFY(r.ReadEntry(3, out, 1 << 20));
    QVERIFY(out.data().isEmpty());

    // An empty file is a valid archive without entries.
    WriteFile(archive, {});
    QVERIFY(r.Open(archive));
    QVERIFY(r.Entries().isEmpty());
}

void TestUnArchive::writerFailureLeavesNothing()
{
    TTestEnv env;
    const QString archive = env.Root() + "c.bck";
    WriteFile(archive, "previous");
    WriteFile(env.Root() + "a.ini", "a");
    QString error;
    // The second source is missing, so the writer fails, names it in the error and leaves the old
    // archive bytes in place.
    QVERIFY(!CompressFiles(archive, {env.Root() + "a.ini", env.Root() + "absent.cds"}, &error));
    QVERIFY(error.contains("absent.cds"));
    QCOMPARE(ReadFile(archive), QByteArray("previous"));
    // A folder that cannot be made.
    QVERIFY(!CompressFiles(env.Root() + "a.ini/d.bck", {env.Root() + "a.ini"}, &error));
}

void TestUnArchive::hostileArchiveChangesNothing_data()
{
    // Each row is appended after one sound entry, so failure must come after an entry was already
    // accepted.
    QTest::addColumn<QByteArray>("hostile");
    const QByteArray data = "pirate";
    const QByteArray z = Zlib(data);
    QTest::newRow("parent") << Entry("../x", data);
    QTest::newRow("dotdot") << Entry("..", data);
    QTest::newRow("absolute") << Entry("/etc/x", data);
    QTest::newRow("sub-folder") << Entry("a/b", data);
    QTest::newRow("backslash") << Entry("..\\x", data);
    QTest::newRow("drive") << Entry("C:x", data);
    QTest::newRow("control char") << Entry("a\nb", data);
    QTest::newRow("empty name") << Entry("", data);
    QTest::newRow("stored path") << Entry("..", "Vesk3.ini", quint32(data.size()), z);
    QTest::newRow("duplicate") << Entry("Compte3.cds", "second");
    // 0xF0000000 is far above the 1 MiB MaxEntrySize that the test sets.
    QTest::newRow("beyond cap") << Entry({}, "big.cds", 0xF0000000u, z);
    // The declared compressed length runs 100 bytes past the end of the file.
    QTest::newRow("truncated entry") << Entry({}, "t.cds", quint32(data.size()), z, z.size() + 100);
    QTest::newRow("truncated stream") << Entry({}, "t.cds", quint32(data.size()), z.left(z.size() - 3));
    QTest::newRow("bad stream") << Entry({}, "t.cds", 6, "\x78\x9c garbage here");
    // The last byte lies in the Adler-32 trailer, so only the checksum no longer matches.
    QTest::newRow("bad checksum") << Entry({}, "t.cds", quint32(data.size()), z.left(z.size() - 1) + "\x01");
    QTest::newRow("gzip stream") << Entry({}, "t.cds", quint32(data.size()), Gzip(data));
    // Dropping the 2-byte zlib header and the 4-byte trailer leaves a bare deflate stream.
    QTest::newRow("raw deflate") << Entry({}, "t.cds", quint32(data.size()), z.mid(2, z.size() - 6));
    QTest::newRow("size lies low") << Entry({}, "t.cds", quint32(data.size() - 1), z);
    QTest::newRow("size lies high") << Entry({}, "t.cds", quint32(data.size() + 1), z);
    QTest::newRow("junk after stream") << Entry({}, "t.cds", quint32(data.size()), z + "xx");
    QTest::newRow("stray byte at end") << QByteArray(1, '\x05');
    // 12 bytes are 1 (path length) + 1 (name length) + 5 ("t.cds") + 4 (size) + 1, so the cut
    // falls inside the compressed-length field.
    QTest::newRow("cut header") << Entry("t.cds", data).left(12);
}

void TestUnArchive::hostileArchiveChangesNothing()
{
    QFETCH(QByteArray, hostile);
    TTestEnv env;
    const QString dst = env.Root() + "data/";
    QDir().mkpath(dst);
    WriteFile(dst + "Compte3.cds", "old table");
    WriteFile(dst + "Vesk3.ini", "old settings");
    const auto before = Snapshot(dst);
    // The root is snapshotted too, so a write beside data/ (for example "../x") would show up; the
    // archive itself is left out of the comparison.
    const auto beforeRoot = Snapshot(env.Root());
    const QString archive = env.Root() + "h.bck";
    // A sound entry first: a hostile archive must not even half-restore.
    WriteFile(archive, Entry("Compte3.cds", "new table") + hostile);
    QString error;
    TArchiveLimits limits;
    limits.MaxEntrySize = 1 << 20;
    QVERIFY(!ExtractArchive(archive, dst, {}, &error, limits));
    QVERIFY(!error.isEmpty());
    QCOMPARE(Snapshot(dst), before);
    auto afterRoot = Snapshot(env.Root());
    afterRoot.remove("h.bck");
    QCOMPARE(afterRoot, beforeRoot);
    QVERIFY(!QFile::exists(env.Root() + "x"));
}

void TestUnArchive::inflateStopsAtTheCap()
{
    TTestEnv env;
    // 64 MB of zeros in about 64 KB, declared honestly: refused by the cap
    // before a byte is written; declared small: stopped as soon as it lies.
    const QByteArray bomb = Zlib(QByteArray(64 << 20, '\0'), 9);
    const QString archive = env.Root() + "bomb.bck";
    WriteFile(archive, Entry({}, "b.cds", 64u << 20, bomb));
    TArchiveReader r;
    QVERIFY(r.Open(archive));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The declared 64 MiB is above the cap, so the entry is refused before any output.
    QVERIFY(!r.ReadEntry(0, out, 1 << 20));
    QCOMPARE(out.size(), 0);
    // Declared as 1000 bytes, the same stream must stop once it passes that size; out is still
    // empty from the refusal above.
    WriteFile(archive, Entry({}, "b.cds", 1000, bomb));
    QVERIFY(r.Open(archive));
    QVERIFY(!r.ReadEntry(0, out, 1 << 20));
    QVERIFY(out.size() <= 1000);

    // The total cap counts every extracted entry.
    WriteFile(archive, Entry("a", QByteArray(600, 'a')) + Entry("b", QByteArray(600, 'b')));
    TArchiveLimits limits;
    limits.MaxTotalSize = 1000;
    QVERIFY(!ExtractArchive(archive, env.Root() + "d/", {}, nullptr, limits));
    // Even the first entry, which fit, is absent: the extraction is refused whole.
    QVERIFY(!QFile::exists(env.Root() + "d/a"));
}

void TestUnArchive::filterSkipsAndRejects()
{
    TTestEnv env;
    const QString archive = env.Root() + "f.bck";
    WriteFile(archive, Entry("V=5.0_Compte=3#Compte/joint", "marker") + Entry("Vesk3.ini", "s")
                           + Entry("autre.txt", "o"));
    const QString dst = env.Root() + "data/";
    // The marker is never extracted, whatever its name holds.
    auto filter = [](const TArchiveEntry& e) {
        if (e.Name.startsWith("V="))
            return TArchiveAction::Skip;
        return e.Name == "Vesk3.ini" ? TArchiveAction::Extract : TArchiveAction::Reject;
    };
    QVERIFY(!ExtractArchive(archive, dst, filter));
    QVERIFY(!QFile::exists(dst + "Vesk3.ini"));
    // Without autre.txt nothing is rejected: the marker is skipped and Vesk3.ini kept.
    WriteFile(archive, Entry("V=5.0_Compte=3#Compte/joint", "marker") + Entry("Vesk3.ini", "s"));
    TArchiveExtraction x;
    QVERIFY(x.Stage(archive, dst, filter));
    // Names lists only what was staged; skipped entries are left out.
    QCOMPARE(x.Names(), QStringList{"Vesk3.ini"});
    QVERIFY(!QFile::exists(dst + "Vesk3.ini")); // staged only
    QVERIFY(x.Commit());
    // After Commit only the file is left; the staging folder is gone.
    QCOMPARE(Snapshot(dst).keys(), QStringList{"Vesk3.ini"});
}

void TestUnArchive::commitReplacesFiles()
{
    TTestEnv env;
    const QString dst = env.Root() + "data/";
    QDir().mkpath(dst);
    WriteFile(dst + "Compte3.cds", "old");
    WriteFile(dst + "Compte3.bak", "keep");
    const QString archive = env.Root() + "r.bck";
    WriteFile(archive, Entry("Compte3.cds", "new"));
    {
        TArchiveExtraction x;
        QVERIFY(x.Stage(archive, dst, {}));
        // Dropped without Commit: nothing changes, the staging folder goes.
    }
    // Two entries mean the staging folder was removed when x was destroyed.
    QCOMPARE(Snapshot(dst).size(), 2);
    QCOMPARE(ReadFile(dst + "Compte3.cds"), QByteArray("old"));
    QVERIFY(ExtractArchive(archive, dst, {}));
    QCOMPARE(ReadFile(dst + "Compte3.cds"), QByteArray("new"));
    // Files that the archive does not hold stay put: extraction replaces only the files it brings.
    QCOMPARE(ReadFile(dst + "Compte3.bak"), QByteArray("keep"));
}

// Builds a main without a GUI application that runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestUnArchive)
#include "tst_unArchive.moc"
