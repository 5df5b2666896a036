/*
 * Checks how InitDataFolders chooses between the program folder and a per-user folder under the
 * local root, how TakeOverVirtualStore moves a redirected copy of the program folder into the user
 * folder, and how CreateUserFolders and FindFiles handle existing, blocked and absent paths. Each
 * test builds its files under env.Root() and then reads back the globals DirProgram, DirAppli and
 * DirData. These globals are shared state set by the calls, so a failed initialisation must leave
 * them as they were.
 */
#include "VeskTest.h"

#include "unGlobals.h"
#include "unStartUp.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Creates every missing parent folder first, so a test can name a file deep in a tree that does
// not exist yet. A failed open is reported by QVERIFY, which returns from this helper only, not
// from the calling test.
void Touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Returns an empty array when the file cannot be opened, so a content comparison also fails on a
// missing file.
QByteArray Content(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

class TestUnStartUp : public QObject {
    Q_OBJECT
private slots:
    void resolution_data();
    void resolution();
    void existingUserFolderWins();
    void userFolderCannotBeCreated();
    void virtualStoreTakeOver();
    void noVirtualStore();
    void createUserFolders();
    void findFilesMasks();
};

// iniBeside counts the .ini files put in the Data folder beside the program, and -1 means there is
// no Data folder at all. The rows show that two such files make the install portable while one
// does not.
void TestUnStartUp::resolution_data()
{
    QTest::addColumn<int>("iniBeside");
    QTest::addColumn<bool>("portable");
    QTest::newRow("first start, no Data beside") << -1 << false;
    QTest::newRow("one ini beside") << 1 << false;
    QTest::newRow("two ini beside") << 2 << true;
}

void TestUnStartUp::resolution()
{
    QFETCH(int, iniBeside);
    QFETCH(bool, portable);
    TTestEnv env;
    const QString program = env.Root() + QStringLiteral("Program Files/Vesk");
    const QString local = env.Root() + QStringLiteral("local");
    QDir().mkpath(program);
    // With -1 the Data folder is not created; with 0 or more it exists, even if empty.
    if (iniBeside >= 0)
        QDir().mkpath(program + QStringLiteral("/Data"));
    for (int i = 0; i < iniBeside; ++i)
        Touch(program + QStringLiteral("/Data/Vesk%1.ini").arg(i));
    Touch(program + QStringLiteral("/Data/Compte1.cds")); // never counted

    QString error;
    // The call succeeds in all three rows. Each global checked below ends with a slash.
    QVERIFY(InitDataFolders(program, local, &error));
    QCOMPARE(DirProgram, program + QLatin1Char('/'));
    // In portable mode no user folder is made under the local root. Otherwise its Data subfolder
    // is created as well.
    if (portable) {
        QCOMPARE(DirAppli, program + QLatin1Char('/'));
        QVERIFY(!QFileInfo::exists(local + QStringLiteral("/Vesk")));
    } else {
        QCOMPARE(DirAppli, local + QStringLiteral("/Vesk/"));
        QVERIFY(QFileInfo(local + QStringLiteral("/Vesk/Data")).isDir());
    }
    // DirData is the Data subfolder of whichever folder was chosen for DirAppli.
    QCOMPARE(DirData, DirAppli + QStringLiteral("Data/"));
}

void TestUnStartUp::existingUserFolderWins()
{
    TTestEnv env;
    const QString program = env.Root() + QStringLiteral("prog");
    Touch(program + QStringLiteral("/Data/a.ini"));
    Touch(program + QStringLiteral("/Data/b.ini"));
    QDir().mkpath(env.Root() + QStringLiteral("local/Vesk"));
    // Two .ini files beside the program would make it portable, but an existing local/Vesk folder
    // is chosen first.
    QVERIFY(InitDataFolders(program, env.Root() + QStringLiteral("local")));
    QCOMPARE(DirAppli, env.Root() + QStringLiteral("local/Vesk/"));
}

void TestUnStartUp::userFolderCannotBeCreated()
{
    TTestEnv env;
    Touch(env.Root() + QStringLiteral("blocked")); // a file where a folder should go
    const QString before = DirAppli;
    QString error;
    // The local root is a file, so no user folder can be made under it. The call fails with a
    // French message and must leave DirAppli untouched.
    QVERIFY(!InitDataFolders(env.Root() + QStringLiteral("prog"), env.Root() + QStringLiteral("blocked"), &error));
    QVERIFY2(error.startsWith(QStringLiteral("Impossible de créer le dossier")), qPrintable(error));
    QCOMPARE(DirAppli, before);
}

void TestUnStartUp::virtualStoreTakeOver()
{
    TTestEnv env;
    const QString local = env.Root() + QStringLiteral("local");
    // VirtualStoreFolder only builds a path from the local root; nothing at that path exists yet.
    const QString store = VirtualStoreFolder(local);
    QCOMPARE(store, local + QStringLiteral("/VirtualStore/Program Files/Vesk"));
    const QString user = local + QStringLiteral("/Vesk");
    Touch(store + QStringLiteral("/Vesk.ini"), "new settings");
    Touch(store + QStringLiteral("/Display.ini"));
    Touch(store + QStringLiteral("/vesk.log"));
    Touch(store + QStringLiteral("/Data/Vesk1.ini"));
    Touch(store + QStringLiteral("/Data/Compte1.cds"), "ops");
    Touch(store + QStringLiteral("/Data/Compte1.cds.bak"));
    Touch(store + QStringLiteral("/Data/VirCompte1.dat"));
    Touch(store + QStringLiteral("/Backup/Compte1.bck"));
    Touch(store + QStringLiteral("/Relevés/mars.ofx"), "ofx");
    Touch(store + QStringLiteral("/Export/mars.csv"));
    // The user folder exists already with an older settings file.
    Touch(user + QStringLiteral("/Vesk.ini"), "old settings");

    // Settings and data files replace those already in the user folder, while logs, .bak copies
    // and the Backup and Export folders are not carried over. The store folder itself is removed,
    // but its parent stays.
    TakeOverVirtualStore(local);

    QCOMPARE(Content(user + QStringLiteral("/Vesk.ini")), QByteArray("new settings"));
    QVERIFY(QFile::exists(user + QStringLiteral("/Display.ini")));
    QVERIFY(!QFile::exists(user + QStringLiteral("/vesk.log")));
    QVERIFY(QFile::exists(user + QStringLiteral("/Data/Vesk1.ini")));
    QCOMPARE(Content(user + QStringLiteral("/Data/Compte1.cds")), QByteArray("ops"));
    QVERIFY(!QFile::exists(user + QStringLiteral("/Data/Compte1.cds.bak")));
    QVERIFY(QFile::exists(user + QStringLiteral("/Data/VirCompte1.dat")));
    QCOMPARE(Content(user + QStringLiteral("/Relevés/mars.ofx")), QByteArray("ofx"));
    QVERIFY(!QFileInfo::exists(user + QStringLiteral("/Backup")));
    QVERIFY(!QFileInfo::exists(user + QStringLiteral("/Export")));
    QVERIFY(!QFileInfo::exists(store));
    QVERIFY(QFileInfo(local + QStringLiteral("/VirtualStore/Program Files")).isDir());
}

void TestUnStartUp::noVirtualStore()
{
    TTestEnv env;
    const QString local = env.Root() + QStringLiteral("local");
    // Without a store folder the call does nothing and creates no user folder.
    TakeOverVirtualStore(local);
    QVERIFY(!QFileInfo::exists(local + QStringLiteral("/Vesk")));
}

void TestUnStartUp::createUserFolders()
{
    TTestEnv env;
    // The globals are set by hand, since CreateUserFolders works only from DirAppli and DirData.
    DirAppli = env.Root() + QStringLiteral("neuf/");
    DirData = DirAppli + QStringLiteral("Data/");
    QVERIFY(CreateUserFolders());
    for (const char* sub : {"Data", "Backup", "Relevés", "Export"})
        QVERIFY2(QFileInfo(DirAppli + QString::fromUtf8(sub)).isDir(), sub);
    QVERIFY(CreateUserFolders()); // existing folders are fine

    // A file with the folder's name blocks the creation, and the error then names that path.
    Touch(env.Root() + QStringLiteral("fichier"));
    DirAppli = env.Root() + QStringLiteral("fichier/");
    DirData = DirAppli + QStringLiteral("Data/");
    QString error;
    QVERIFY(!CreateUserFolders(&error));
    QVERIFY(error.contains(QStringLiteral("fichier")));
}

void TestUnStartUp::findFilesMasks()
{
    TTestEnv env;
    const QString dir = env.Root() + QStringLiteral("f");
    Touch(dir + QStringLiteral("/a.ini"));
    Touch(dir + QStringLiteral("/b.cds"));
    Touch(dir + QStringLiteral("/c.txt"));
    // A folder whose name matches a mask is left out, and files are listed by name only, without
    // their folder. An absent folder gives an empty list rather than an error.
    Touch(dir + QStringLiteral("/sub.ini/d.ini"));
    QCOMPARE(FindFiles(dir, QStringLiteral("*.ini;*.cds")), QStringList({"a.ini", "b.cds"}));
    QCOMPARE(FindFiles(dir + QStringLiteral("/absent"), QStringLiteral("*")), QStringList());
}

QTEST_MAIN(TestUnStartUp)
#include "tst_unStartUp.moc"
