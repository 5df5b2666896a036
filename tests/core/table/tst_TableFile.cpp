// Table files: every field type through a save and a load, damaged files
// (a chunk, the text table, the schema) recovered from the backup and kept
// aside, what is not damage (a newer version, a lock, no permission) left
// untouched, the first file layout still read, the saved order of the
// current index, calculated fields computed on demand after a load, and the
// look-up by the auto-increment field.
#include "VeskTest.h"

#include "unFileSteps.h"
#include "unGlobals.h"
#include "MyClientDataSet.h"
#include "unSchemas.h"

#include <QFile>
#include <QTest>
#include <memory>
#include <sqlite3.h>
#include <cerrno>
#include <unistd.h>

namespace {
// Reads the whole file, or gives an empty array when it cannot be opened, so a missing file and an
// unreadable one both compare as empty.
QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs one or more SQL statements straight on a table file through sqlite3. Opening a path that
// does not exist creates an empty database, which is how firstLayoutIsRead builds its file from
// nothing. A failed QCOMPARE or QVERIFY here returns only from this helper, not from the calling
// test.
void Sql(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The text is copied before sqlite3_free releases the buffer it points into.
    const QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close(db);
    // Checked after sqlite3_close so that the handle is closed whether or not the statements
    // succeeded.
    QVERIFY2(rc == SQLITE_OK, qPrintable(msg));
}

// A table with one field of every type.
std::unique_ptr<TMyClientDataSet> NewAllTypes()
{
    // Field order matters: field 0 is the auto-increment identifier, and the values from Row fill
    // fields 1 to 11 in this order.
    auto t = std::make_unique<TMyClientDataSet>();
    using FT = TFieldType;
    t->AddFieldDef(QStringLiteral("IdData"), FT::ftAutoInc);
    t->AddFieldDef(QStringLiteral("Entier"), FT::ftInteger);
    t->AddFieldDef(QStringLiteral("Libellé"), FT::ftString, 40);
    t->AddFieldDef(QStringLiteral("Date"), FT::ftDate);
    t->AddFieldDef(QStringLiteral("Coché"), FT::ftBoolean);
    t->AddFieldDef(QStringLiteral("Montant"), FT::ftFloat);
    t->AddFieldDef(QStringLiteral("Comment"), FT::ftMemo);
    t->AddFieldDef(QStringLiteral("Petit"), FT::ftSmallint);
    t->AddFieldDef(QStringLiteral("Heure"), FT::ftTime);
    t->AddFieldDef(QStringLiteral("Horodatage"), FT::ftDateTime);
    t->AddFieldDef(QStringLiteral("Image"), FT::ftBlob);
    t->AddFieldDef(QStringLiteral("Large"), FT::ftWideString, 10);
    // IXDate sorts by date, then by identifier. roundTripEveryType relies on this order when it
    // walks the loaded records.
    t->AddIndex(QStringLiteral("IXDate"), QStringLiteral("Date;IdData"));
    return t;
}

QVariantList Row(const QDate& d)
{
    // Eleven values, one for each field after IdData: index 1 is Libellé, 3 is Coché and 4 is
    // Montant. The texts carry accents, guillemets, a newline and the euro sign. The blob is built
    // with an explicit length of 3, so its leading zero byte is kept.
    return {-42, QStringLiteral("Électricité « été »"), d, true, -1234.56,
            QStringLiteral("ligne 1\nligne 2 : ça coûte 5 €"), 7, QTime(13, 45, 30),
            QDateTime(QDate(2010, 12, 31), QTime(23, 59, 58)), QByteArray("\x00\x01\xff", 3), QStringLiteral("ÀÉÎõü")};
}

void Fill(TMyClientDataSet& t, const QVariantList& values)
{
    // Fields(i + 1) skips IdData, which is left for Post to number.
    t.Append();
    for (int i = 0; i < values.size(); ++i)
        t.Fields(i + 1)->SetValue(values[i]);
    t.Post();
}

// A saved account of n operations with a backup of one operation.
void WriteAccount(const QString& file, int n)
{
    // The first pass saves a file of one operation. The second pass reopens it, adds n - 1
    // operations and saves again, so the tests that load from the backup expect exactly one
    // record. RD is "+" when i % 3 == 0. For n = 30, that gives i = 0 of the first pass plus i =
    // 0, 3, …, 27 of the second: 11 credits and 19 debits. The largest debit is i = 28, with 28.5.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
        t->FileName = file;
        t->Open();
        const int count = pass == 0 ? 1 : n - 1;
        for (int i = 0; i < count; ++i) {
            t->Append();
            t->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 1, 1).addDays((i * 37) % 300));
            t->FieldByName(QStringLiteral("Rubrique"))->SetAsString(i % 2 ? QStringLiteral("Santé") : QStringLiteral("Loisirs"));
            t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(i + 0.5);
            t->FieldByName(QStringLiteral("RD"))->SetAsString(i % 3 ? QStringLiteral("-") : QStringLiteral("+"));
            t->Post();
        }
        t->Close();
    }
}
} // namespace

// Each slot ending in _data supplies the rows that Qt Test feeds to the slot of the same name
// without the suffix.
class TestTableFile : public QObject {
    Q_OBJECT
private slots:
    void roundTripEveryType();
    void damagedFileUsesBackup_data();
    void damagedFileUsesBackup();
    void notDamageChangesNothing_data();
    void notDamageChangesNothing();
    void missingFileUsesBackup();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void firstLayoutIsRead();
    void savedOrder();
    void calcFieldsAfterLoad();
    void locateById();
};

void TestTableFile::roundTripEveryType()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Types.cds");
    {
        auto t = NewAllTypes();
        // The table is built in memory from the field and index definitions, with no file behind
        // it yet.
        t->CreateDataSet();
        t->SetIndexName(QStringLiteral("IXDate"));
        Fill(*t, Row(QDate(2011, 3, 1)));
        t->Append(); // every field empty but the identifier
        t->Post();
        // The third record posted is the current one, so the Edit below changes it. The expected
        // list later in this test mirrors those changes.
        Fill(*t, Row(QDate(2001, 1, 1)));
        t->Edit();
        t->FieldByName(QStringLiteral("Libellé"))->SetAsString(QStringLiteral("O'Neil"));
        t->FieldByName(QStringLiteral("Coché"))->SetAsBoolean(false);
        t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(0);
        t->Post();
        t->SaveToFile(file);
    }
    auto t = NewAllTypes();
    t->SetIndexName(QStringLiteral("IXDate"));
    t->LoadFromFile(true, file);
    // The definitions must come back with the same name, type and size in the same position,
    // checked against a fresh table.
    const auto defs = NewAllTypes()->FieldDefs();
    QCOMPARE(t->FieldDefs().size(), defs.size());
    for (int i = 0; i < defs.size(); ++i) {
        QCOMPARE(t->FieldDefs()[i].Name, defs[i].Name);
        QCOMPARE(t->FieldDefs()[i].DataType, defs[i].DataType);
        QCOMPARE(t->FieldDefs()[i].Size, defs[i].Size);
    }
    QCOMPARE(t->IndexDefs().size(), 1);
    QCOMPARE(t->RecordCount(), 3);
    // Three records were appended, so the counter read back from the file is 3.
    QCOMPARE(t->AutoValue(), 3);
    // IXDate: the empty date first, then 2001, then 2011.
    t->First();
    // The record with identifier 2 has a null date, which sorts before both dated records. Every
    // field after IdData must then be null.
    QCOMPARE(t->FieldByName(QStringLiteral("IdData"))->AsInteger(), 2);
    for (int i = 1; i < t->FieldCount(); ++i)
        QVERIFY2(t->Fields(i)->IsNull(), qPrintable(t->Fields(i)->FieldName()));
    t->Next();
    QVariantList expected = Row(QDate(2001, 1, 1));
    expected[1] = QStringLiteral("O'Neil");
    expected[3] = false;
    expected[4] = 0.0;
    // Walks the 2001 record, with its edited values, and then the 2011 record in index order.
    for (const QVariantList& row : {expected, Row(QDate(2011, 3, 1))}) {
        for (int i = 0; i < row.size(); ++i)
            QCOMPARE(t->Fields(i + 1)->Value(), row[i]);
        t->Next();
    }
}

void TestTableFile::damagedFileUsesBackup_data()
{
    QTest::addColumn<QString>("damage");
    // substr is 1-based: it keeps bytes 1 to 300, puts 0x7E in place of byte 301 and resumes at
    // 302, so the chunk keeps its length but not its content.
    QTest::newRow("chunk byte changed") << QStringLiteral("UPDATE chunks SET data = substr(data, 1, 300) || x'7E' || substr(data, 302) WHERE id = 1");
    QTest::newRow("chunk cut short") << QStringLiteral("UPDATE chunks SET data = substr(data, 1, length(data) - 1) WHERE id = 2");
    QTest::newRow("chunk missing") << QStringLiteral("DELETE FROM chunks WHERE id = 2");
    QTest::newRow("chunk count wrong") << QStringLiteral("UPDATE chunks SET count = count - 1 WHERE id = 1");
    QTest::newRow("text table changed") << QStringLiteral("UPDATE texts SET data = substr(data, 1, 9) || x'7E' || substr(data, 11)");
    QTest::newRow("no version") << QStringLiteral("DELETE FROM meta WHERE key = 'version'");
    // An empty statement selects the branch below, which writes text over the file's first bytes
    // instead of running SQL.
    QTest::newRow("not a database") << QStringLiteral("");
    QTest::newRow("no text table") << QStringLiteral("DROP TABLE texts");
    // Puts a first-layout records table in place of the chunk table while the rest of the file
    // stays as it was. That mix must count as damage.
    QTest::newRow("older layout") << QStringLiteral("DROP TABLE chunks; CREATE TABLE records(id INTEGER PRIMARY KEY, c0)");
}

void TestTableFile::damagedFileUsesBackup()
{
    QFETCH(QString, damage);
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte7.cds");
    WriteAccount(file, 2500); // three chunks; the backup holds one operation
    if (damage.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // ReadWrite without truncation overwrites the start of the file, including the SQLite
        // header, and leaves the rest in place.
        f.write("ceci n'est pas une base");
    } else {
        Sql(file, damage);
    }
    // Snapshot taken before the load, to check later that the copy kept aside is byte for byte the
    // damaged file.
    const QByteArray damaged = Bytes(file);
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->FileName = file;
    t->LoadFromFile(true);
    // The engine says nothing itself: the store tells the user.
    QVERIFY(env.Prompt.Texts().isEmpty());
    // The single record comes from the one-operation backup written by WriteAccount. Afterwards no
    // Compte7.bak is left beside the file.
    QVERIFY(t->LastLoad().FromBackup);
    QCOMPARE(t->RecordCount(), 1);
    QVERIFY(!QFile::exists(DirData + QStringLiteral("Compte7.bak")));
    // The damaged file is kept aside as it was, never deleted.
    QCOMPARE(t->LastLoad().DamagedKeptAs, file + QStringLiteral(".damaged"));
    QCOMPARE(Bytes(file + QStringLiteral(".damaged")), damaged);
}

// A newer format, another program's lock or a missing permission is not
// damage: the load fails with its reason and neither the file nor its
// backup moves.
void TestTableFile::notDamageChangesNothing_data()
{
    QTest::addColumn<int>("fault");
    // The enum values travel as int because that is the column type declared for Qt Test.
    QTest::newRow("newer version") << int(TTableFileFault::UnknownVersion);
    QTest::newRow("locked") << int(TTableFileFault::Locked);
    QTest::newRow("no permission") << int(TTableFileFault::Denied);
}

void TestTableFile::notDamageChangesNothing()
{
    QFETCH(int, fault);
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte7.cds");
    const QString bak = DirData + QStringLiteral("Compte7.bak");
    WriteAccount(file, 1500);
    sqlite3* holder = nullptr;
    if (fault == int(TTableFileFault::UnknownVersion))
        Sql(file, QStringLiteral("UPDATE meta SET value = 3 WHERE key = 'version'"));
    else if (fault == int(TTableFileFault::Denied)) {
        // The super-user can read the file despite its mode, so the denial cannot be produced.
        if (geteuid() == 0)
            QSKIP("permissions do not bind the super-user");
        // With only the owner's write bit set, the file cannot be opened for reading.
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    } else {
        // A second connection takes an exclusive lock and holds it until the sqlite3_close after
        // the load.
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // An unreadable file yields no snapshot, and the comparison after the load is then skipped.
    const QByteArray before = fault == int(TTableFileFault::Denied) ? QByteArray() : Bytes(file);
    const QByteArray bakBefore = Bytes(bak);
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->FileName = file;
    try {
        t->LoadFromFile(true);
        // Reached only if the load did not throw, which counts as a failure.
        QFAIL("loaded");
    } catch (const ETableFileError& e) {
        QCOMPARE(int(e.Fault), fault);
        QVERIFY(!e.Message().isEmpty());
    }
    if (holder)
        sqlite3_close(holder);
    // Read access is given back in every case, so that Bytes can read the file for the checks
    // below.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!before.isEmpty())
        QCOMPARE(Bytes(file), before);
    QCOMPARE(Bytes(bak), bakBefore);
    QVERIFY(!QFile::exists(file + QStringLiteral(".damaged")));
    QVERIFY(env.Prompt.Texts().isEmpty());
    // A failed load leaves the table closed.
    QVERIFY(!t->Active());
}

void TestTableFile::missingFileUsesBackup()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte7.cds");
    // The file holds 30 operations and its backup holds one. The file is then deleted, so the
    // backup is the only source.
    WriteAccount(file, 30);
    QVERIFY(QFile::remove(file));
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->LoadFromFile(true, file);
    QVERIFY(t->LastLoad().FromBackup);
    QVERIFY(t->LastLoad().DamagedKeptAs.isEmpty());
    QCOMPARE(t->RecordCount(), 1);
    // The file exists again after the load, and nothing was kept aside because there was no
    // damaged file to keep.
    QVERIFY(QFile::exists(file));
}

void TestTableFile::failedSaveLeavesNothing_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("why");
    QTest::newRow("disk full") << ENOSPC << QStringLiteral("le disque est plein");
    // A reached quota gives the same French reason as a full disk.
    QTest::newRow("quota reached") << EDQUOT << QStringLiteral("le disque est plein");
    QTest::newRow("disk error") << EIO << QStringLiteral("erreur de lecture ou d'écriture sur le disque");
}

// A save that fails on the way says why in French, leaves the table file as
// it was and removes its partial new file at once: on a full disk it would
// hold the room that is missing.
void TestTableFile::failedSaveLeavesNothing()
{
    QFETCH(int, err);
    QFETCH(QString, why);
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte7.cds");
    WriteAccount(file, 30);
    const QByteArray before = Bytes(file);
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->LoadFromFile(true, file);
    // 3000 long rows make the new file large enough to take several writes.
    for (int i = 0; i < 3000; ++i) {
        t->Append();
        t->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 2, 1).addDays(i % 200));
        t->FieldByName(QStringLiteral("Libellé"))->SetAsString(QStringLiteral("Opération %1 assez longue").arg(i));
        t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(i + 0.25);
        t->FieldByName(QStringLiteral("RD"))->SetAsString(QStringLiteral("-"));
        t->Post();
    }
    // Returns the error number for every write to a path ending in .new, and 0 for every other
    // step. This simulates a disk failure on the new file only.
    SetFileStepWatcher([err](TFileStep step, const QString& path) {
        return step == TFileStep::Write && path.endsWith(QLatin1String(".new")) ? err : 0;
    });
    QString message;
    try {
        t->SaveToFile(file, true);
    } catch (const EDataSetError& e) {
        message = e.Message();
    }
    // The watcher is cleared so that the save further down meets no failure.
    SetFileStepWatcher({});
    QVERIFY2(message.endsWith(why), qPrintable(message));
    // The message must carry only the French reason, not the word "database".
    QVERIFY2(!message.contains(QLatin1String("database")), qPrintable(message));
    QVERIFY(!QFile::exists(file + QStringLiteral(".new")));
    QCOMPARE(Bytes(file), before);
    // The next save, with room again, writes everything.
    t->SaveToFile(file, true);
    std::unique_ptr<TMyClientDataSet> back(CreateTaMois(nullptr));
    back->LoadFromFile(true, file);
    // 30 operations from the file plus the 3000 appended.
    QCOMPARE(back->RecordCount(), 3030);
}

// A file of the first layout (one row per record) is read as it is and
// written in the current layout at its next save, the old file going to
// the backup.
void TestTableFile::firstLayoutIsRead()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Ancien.cds");
    Sql(file, QStringLiteral(
                  "CREATE TABLE meta(key TEXT PRIMARY KEY, value);"
                  "INSERT INTO meta VALUES ('format', 'VeskTable'), ('version', 1), ('autoinc', 7);"
                  "CREATE TABLE fields(pos INTEGER PRIMARY KEY, name TEXT, type TEXT, size INTEGER, calculated INTEGER);"
                  "INSERT INTO fields VALUES (0, 'IdData', '%1', 0, 0), (1, 'Libellé', '%2', 40, 0),"
                  " (2, 'Date', '%3', 0, 0), (3, 'Montant', '%4', 0, 0), (4, 'Coché', '%5', 0, 0);"
                  "CREATE TABLE indexes(pos INTEGER PRIMARY KEY, name TEXT, fields TEXT, descfields TEXT, options INTEGER);"
                  "INSERT INTO indexes VALUES (0, 'IXDate', 'Date;IdData', '', 0);"
                  "CREATE TABLE records(id INTEGER PRIMARY KEY, c0, c1, c2, c3, c4);"
                  "INSERT INTO records VALUES (1, 1, 'Électricité', %6, -12.5, 1), (2, 7, NULL, %7, 3, 0);")
                  .arg(FieldTypeName(TFieldType::ftAutoInc), FieldTypeName(TFieldType::ftString),
                       FieldTypeName(TFieldType::ftDate), FieldTypeName(TFieldType::ftFloat),
                       FieldTypeName(TFieldType::ftBoolean))
                  .arg(QDate(2010, 5, 1).toJulianDay())
                  .arg(QDate(2009, 1, 2).toJulianDay()));
    TMyClientDataSet t;
    t.LoadFromFile(true, file);
    QCOMPARE(t.LastLoad().Version, 1);
    QVERIFY(!t.LastLoad().FromBackup);
    QCOMPARE(t.RecordCount(), 2);
    t.SetIndexName(QStringLiteral("IXDate"));
    t.First();
    // In IXDate the 2009 record, the one with a NULL label, comes first.
    QCOMPARE(t.FieldByName(QStringLiteral("Date"))->AsDate(), QDate(2009, 1, 2));
    QVERIFY(t.FieldByName(QStringLiteral("Libellé"))->IsNull());
    t.Next();
    QCOMPARE(t.FieldByName(QStringLiteral("Libellé"))->AsString(), QStringLiteral("Électricité"));
    QCOMPARE(t.FieldByName(QStringLiteral("Montant"))->AsFloat(), -12.5);
    QCOMPARE(t.FieldByName(QStringLiteral("Coché"))->AsBoolean(), true);
    // Numbering goes on after the largest number.
    t.Append();
    t.FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 1, 1));
    t.Post();
    // The largest identifier in the file and the stored counter are both 7, so the next record
    // gets 8.
    QCOMPARE(t.FieldByName(QStringLiteral("IdData"))->AsInteger(), 8);
    t.SaveToFile(file);
    TMyClientDataSet u;
    u.LoadFromFile(true, file);
    // The save rewrote the file in the current layout, version 2, and moved the first-layout file
    // to Ancien.bak.
    QCOMPARE(u.LastLoad().Version, 2);
    QCOMPARE(u.RecordCount(), 3);
    QVERIFY(QFile::exists(DirData + QStringLiteral("Ancien.bak")));
}

void TestTableFile::savedOrder()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte8.cds");
    WriteAccount(file, 500);
    // Collects (date, identifier) pairs in the current order. std::is_sorted on these pairs checks
    // the order by date, then by identifier.
    auto dates = [](TMyClientDataSet& t) {
        QList<QPair<QDate, int>> l;
        for (t.First(); !t.Eof(); t.Next())
            l << qMakePair(t.FieldByName(QStringLiteral("Date"))->AsDate(), t.FieldByName(QStringLiteral("IdData"))->AsInteger());
        return l;
    };
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->LoadFromFile(true, file);
    const auto loaded = dates(*t);
    QCOMPARE(loaded.size(), 500);
    QVERIFY(std::is_sorted(loaded.begin(), loaded.end()));
    // A saved order that does not match the records is ignored.
    Sql(file, QStringLiteral("UPDATE orders SET data = (SELECT substr(data, 5) || substr(data, 1, 4) FROM orders)"));
    std::unique_ptr<TMyClientDataSet> u(CreateTaMois(nullptr));
    u->LoadFromFile(true, file);
    QCOMPARE(dates(*u), loaded);
    QVERIFY(env.Prompt.Texts().isEmpty());
}

void TestTableFile::calcFieldsAfterLoad()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte9.cds");
    WriteAccount(file, 30);
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->LoadFromFile(true, file);
    // Filter and index on calculated fields see computed values.
    t->SetFilter(QStringLiteral("[Crédit] > 0"));
    t->SetFiltered(true);
    // Of WriteAccount's 30 operations, 11 are credits.
    QCOMPARE(t->RecordCount(), 11);
    t->SetFiltered(false);
    // Débit is also given as a descending field, so the largest debit, 28.5 (i = 28 of the second
    // pass), comes first.
    t->AddIndex(QStringLiteral("IXDebit"), QStringLiteral("Débit"), 0, QStringLiteral("Débit"));
    t->SetIndexName(QStringLiteral("IXDebit"));
    t->First();
    QCOMPARE(t->FieldByName(QStringLiteral("Débit"))->AsFloat(), 28.5);
    int credits = 0, debits = 0;
    for (t->First(); !t->Eof(); t->Next()) {
        const bool plus = t->FieldByName(QStringLiteral("RD"))->AsString() == QLatin1String("+");
        const double m = t->FieldByName(QStringLiteral("Montant"))->AsFloat();
        // Each record fills exactly one of the two calculated fields with its amount, chosen by
        // RD, and leaves the other null.
        QCOMPARE(t->FieldByName(plus ? QStringLiteral("Crédit") : QStringLiteral("Débit"))->AsFloat(), m);
        QVERIFY(t->FieldByName(plus ? QStringLiteral("Débit") : QStringLiteral("Crédit"))->IsNull());
        ++(plus ? credits : debits);
    }
    QCOMPARE(credits, 11);
    QCOMPARE(debits, 19);
}

void TestTableFile::locateById()
{
    TTestEnv env;
    const QString file = DirData + QStringLiteral("Compte10.cds");
    WriteAccount(file, 50);
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->LoadFromFile(true, file);
    const QString id = QStringLiteral("IdData");
    auto at = [&] { return t->FieldByName(id)->AsInteger(); };
    // WriteAccount numbered the 50 records from 1 to 50, so 51 does not exist yet.
    QVERIFY(t->Locate(id, 17));
    QCOMPARE(at(), 17);
    QVERIFY(!t->Locate(id, 51));
    // The identifier given as text matches the integer value.
    QVERIFY(t->Locate(id, QStringLiteral("23"))); // the value as text
    QCOMPARE(at(), 23);
    t->Delete();
    QVERIFY(!t->Locate(id, 23));
    // The new record gets 51, not the deleted 23.
    t->Append();
    t->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 2, 2));
    t->Post();
    QVERIFY(t->Locate(id, 51));
    QCOMPARE(t->FieldByName(QStringLiteral("Date"))->AsDate(), QDate(2011, 2, 2));
    // A changed identifier is found under its new value only.
    QVERIFY(t->Locate(id, 10));
    t->Edit();
    t->FieldByName(id)->SetAsInteger(100);
    t->Post();
    QVERIFY(!t->Locate(id, 10));
    QVERIFY(t->Locate(id, 100));
    // Filtered out: not found.
    t->SetFilter(QStringLiteral("IdData < 40"));
    t->SetFiltered(true);
    // 45 exists but is outside the filter, so it is not found.
    QVERIFY(!t->Locate(id, 45));
    QVERIFY(t->Locate(id, 5));
    QCOMPARE(at(), 5);
    t->SetFiltered(false);
    // Two records with one identifier: the first in the current order.
    QVERIFY(t->Locate(id, 20));
    t->Edit();
    t->FieldByName(id)->SetAsInteger(21);
    t->Post();
    QVERIFY(t->Locate(id, 21));
    const QDate first = t->FieldByName(QStringLiteral("Date"))->AsDate();
    int found = 0;
    QDate earliest;
    // The found++ == 0 test records the date of the first 21 met while walking the current order.
    // Locate must have landed on that same record.
    for (t->First(); !t->Eof(); t->Next())
        if (at() == 21 && found++ == 0)
            earliest = t->FieldByName(QStringLiteral("Date"))->AsDate();
    QCOMPARE(found, 2);
    QCOMPARE(first, earliest);
}

// Builds main with a QCoreApplication, without a GUI. The included moc output is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTableFile)
#include "tst_TableFile.moc"
