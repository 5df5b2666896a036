/*
 * A Qt Test suite for the account backup and restore commands. BackupCompte writes an archive
 * whose first entry is a marker named "V=5.0_Compte=<number>#<name>", followed by the account's
 * files. RestoreCompte reads such an archive back and drives the window through a TRestoreHost.
 * TFixture builds a two-account installation inside a TTestEnv and queues prompt answers in the
 * order the commands ask for them: first the file chosen, then each yes/no reply. It also records
 * every host call as text. Tests compare snapshots of the data folder, the account's files and the
 * recorded calls, to show that refused or failed restores leave everything as it was. Helpers
 * assemble archive entries byte by byte so that malformed archives can be fed in.
 */
#include "VeskTest.h"

#include "unArchive.h"
#include "unBackup.h"
#include "unCesar.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unJoursFeries.h"
#include "unSchemas.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <memory>

namespace {

// Records each restore callback with its arguments as text, so tests can compare the exact order
// of calls. Bool arguments print as 1 or 0, so CloseSaisie(true,false) becomes "CloseSaisie(1,0)".
class TFakeHost : public TRestoreHost {
public:
    QStringList Calls;
    // Sets the value LoadCompte returns, so failedLoadIsReported can simulate an account that does
    // not load.
    bool LoadResult = true;
    void SaveSaisie() override { Calls << "SaveSaisie"; }
    void CloseSaisie(bool c, bool r) override { Calls << QString("CloseSaisie(%1,%2)").arg(c).arg(r); }
    void EnableMenuCompte(bool v) override { Calls << QString("EnableMenuCompte(%1)").arg(v); }
    void HideFramesCompte() override { Calls << "HideFramesCompte"; }
    void RefreshFramesCompte(bool s, bool d) override { Calls << QString("RefreshFramesCompte(%1,%2)").arg(s).arg(d); }
    bool LoadCompte(int i, bool c) override
    {
        Calls << QString("LoadCompte(%1,%2)").arg(i).arg(c);
        return LoadResult;
    }
    void SelectCompte(int n, int a, int m) override { Calls << QString("SelectCompte(%1,%2,%3)").arg(n).arg(a).arg(m); }
};

// Returns the marker "<absent>" when the file cannot be opened, so a missing file never compares
// equal to an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Maps every entry of one folder level, hidden ones included, to its bytes, or to "<dir>" for a
// subfolder. It does not descend into subfolders, so equality checks names and top-level contents
// only.
QMap<QString, QByteArray> Snapshot(const QString& dir)
{
    QMap<QString, QByteArray> r;
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        r.insert(fi.fileName(), fi.isDir() ? QByteArray("<dir>") : ReadFile(fi.filePath()));
    return r;
}

// Four bytes, least significant first: 1 gives 01 00 00 00.
QByteArray U32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// One entry of size `size` whose stream is whatever the test gives.
QByteArray RawEntry(const QByteArray& name, const QByteArray& stream, quint32 size)
{
    QByteArray e;
    // Entry layout: a zero byte, a one-byte name length, the name, the declared uncompressed size,
    // the stream length, then the stream. The name length is stored as a single char, so names
    // used here must stay under 256 bytes.
    e.append(char(0)).append(char(name.size())).append(name).append(U32(size)).append(U32(quint32(stream.size())));
    return e + stream;
}

// An installation with accounts 1 "Courant" and 3 "Compte joint", whose four
// files of account 3 hold known bytes.
struct TFixture {
    TTestEnv Env;
    TListCompte List;
    TFakeHost Host;
    QString Archive;

    const TCompte* Current = nullptr; // the account open in the window

    TFixture()
    {
        List.Add(1, "Courant");
        List.Add(3, "Compte joint");
        // FCpCompte starts at 3 here. restoreCreatesUnknownAccount checks that a restore brings it
        // back to at least 3, so that a later new account does not take number 3.
        List.Vesk().FCpCompte = 3;
        Compte()->Backup = Env.Root() + "sauvegardes";
        // The folder must exist, or the automatic backup name falls back to DirAppli "Backup/"
        // (see automaticBackupName).
        QDir().mkpath(Compte()->Backup);
        List.Compte(0)->SaveToFile();
        Compte()->SaveToFile();
        WriteFileAtomic(DirData + "Compte3.ini", "[Rubriques]\r\nAlimentation=-\r\n");
        // Distinct known bytes in each file let Files3 prove that a restore brought back exactly
        // the archived contents.
        WriteFileAtomic(DirData + "Compte3.cds", QByteArray(20000, 'o') + "opérations");
        WriteFileAtomic(DirData + "Echeance3.cds", "échéances");
        Archive = Compte()->Backup + "/Compte joint.bck";
    }
    // Looks account 3 up again on every call, so the pointer stays right after the account is
    // deleted or re-created by a restore.
    TCompte* Compte() const { return List.Compte(List.GetIndex(3)); }
    // Covers every file BackupCompteFiles(3) names, with missing ones as "<absent>", so a
    // comparison also catches files that appear or vanish.
    QMap<QString, QByteArray> Files3() const
    {
        QMap<QString, QByteArray> r;
        for (const QString& f : BackupCompteFiles(3))
            r.insert(QFileInfo(f).fileName(), ReadFile(f));
        return r;
    }
    // Makes a manual backup to Archive, checks its success message, then clears the prompts and
    // host calls so a test sees only what the restore does afterwards.
    void Backup()
    {
        Env.Prompt.Answer(Archive);
        QVERIFY(BackupCompte(Compte(), true, &Host));
        QCOMPARE(Env.Prompt.LastText(), QStringLiteral("Sauvegarde du compte terminée"));
        Env.Prompt.Reset();
        Host.Calls.clear();
    }
    // Runs the restore command on `archive`, answering `answers` to its questions.
    bool Restore(const QString& archive, QList<bool> answers)
    {
        // The archive path answers the file chooser, and each bool then answers the next yes/no
        // question in turn. An empty QString acts as a cancelled chooser (see
        // answeringNoChangesNothing).
        Env.Prompt.Answer(archive);
        for (bool a : answers)
            Env.Prompt.Answer(a);
        return RestoreCompte(Host, List, Current);
    }
    // Keeps only yes/no questions, leaving out file choosers and plain messages, so tests can
    // compare the exact confirmations asked.
    QStringList Questions() const
    {
        QStringList r;
        for (const auto& q : Env.Prompt.Requests)
            if (q.kind == TPromptRequest::YesNo)
                r << q.text;
        return r;
    }
};

// The confirmation asked when the archive's number and name both match an existing account.
const QString kEcraser = QStringLiteral(
    "Restauration du compte : Compte joint. Cette opération va écraser toutes les opérations qui ont été "
    "effectuées depuis votre dernière sauvegarde. On continue ?");

} // namespace

// Each private slot is one test run by QTEST_MAIN. A slot ending in _data supplies the rows of the
// slot of the same name.
class TestUnBackup : public QObject {
    Q_OBJECT
private slots:
    void backupThenRestoreSameAccount();
    void restoreCreatesUnknownAccount();
    void restoreOverAnotherAccount();
    void answeringNoChangesNothing();
    void markerForms_data();
    void markerForms();
    void automaticBackupName_data();
    void automaticBackupName();
    void emptyScheduleNotStored();
    void scheduleBankDayRuleRestored();
    void restoreKeepsPendingTransfers();
    void failedReplacementDeletesNothing();
    void badArchiveChangesNothing_data();
    void badArchiveChangesNothing();
    void backupFailures();
    void oldArchiveAsks();
    void failedLoadIsReported();
    void undecodableSettingsLeaveNoPhantom();
    void oddNamesBackedUp_data();
    void oddNamesBackedUp();
    void sameNamesKeepTheirOwnArchive();
    void failedSwitchLeavesNoMix();
};

void TestUnBackup::backupThenRestoreSameAccount()
{
    TFixture f;
    const auto saved = f.Files3();
    f.Env.Prompt.Answer(f.Archive);
    QVERIFY(BackupCompte(f.Compte(), true, &f.Host));
    // A manual backup asks the host only to save the entry in progress.
    QCOMPARE(f.Host.Calls, QStringList{"SaveSaisie"});
    const TPromptRequest& ask = f.Env.Prompt.Requests.first();
    QCOMPARE(ask.kind, TPromptRequest::SaveFile);
    // The proposed name is the account name without extension, inside the account's backup folder;
    // the filter supplies ".bck".
    QCOMPARE(ask.value.toString(), f.Compte()->Backup + "/Compte joint");
    QCOMPARE(ask.filter, QStringLiteral("Sauvegarde Vesk (*.bck)"));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Sauvegarde du compte terminée"));
    // The marker is staged as a file under DirAppli "Backup/" and must be gone once the archive is
    // written.
    QVERIFY(!QFile::exists(DirAppli + "Backup/V=5.0_Compte=3#Compte joint"));
    TArchiveReader r;
    QVERIFY(r.Open(f.Archive));
    // The marker comes first, then the settings file Vesk3.ini, then the account's three data
    // files.
    QCOMPARE(r.Names(), (QStringList{"V=5.0_Compte=3#Compte joint", "Vesk3.ini", "Compte3.ini", "Compte3.cds",
                                     "Echeance3.cds"}));

    // Work done after the backup, then the restore brings the backup back.
    WriteFileAtomic(DirData + "Compte3.cds", "changé");
    // Compte3.bak is not in the archive, so its absence after the restore shows the restore
    // removed it.
    WriteFileAtomic(DirData + "Compte3.bak", "ancien");
    f.Compte()->Solde = Eur(99);
    f.Compte()->SaveToFile();
    // Account 1's settings are captured to show that restoring account 3 leaves other accounts
    // untouched.
    const auto other = ReadFile(DirData + "Vesk1.ini");
    f.Env.Prompt.Reset();
    f.Host.Calls.clear();
    // Restoring the account open in the window makes the host close the entry, hide the frames and
    // reload, as checked below.
    f.Current = f.Compte();
    QVERIFY(f.Restore(f.Archive, {true}));
    QCOMPARE(f.Questions(), QStringList{kEcraser});
    // The restore's file chooser opens in the account's backup folder.
    QCOMPARE(f.Env.Prompt.Requests.first().value.toString(), f.Compte()->Backup);
    QCOMPARE(f.Files3(), saved);
    QVERIFY(!QFile::exists(DirData + "Compte3.bak"));
    QCOMPARE(ReadFile(DirData + "Vesk1.ini"), other);
    // The balance comes back from the archived settings, as it was before Eur(99) was saved.
    QCOMPARE(f.Compte()->Solde, Eur(0.0));
    // The reload happens between hiding and re-enabling the menu; the menu comes back only once
    // LoadCompte succeeds (see failedLoadIsReported).
    QCOMPARE(f.Host.Calls, (QStringList{"CloseSaisie(1,0)", "EnableMenuCompte(0)", "HideFramesCompte",
                                        "RefreshFramesCompte(0,1)", "LoadCompte(1,1)", "EnableMenuCompte(1)",
                                        "SelectCompte(3,2011,3)"}));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Restauration terminée"));
    QCOMPARE(f.List.IdCompte(), 3);
    // Neither the marker nor a staging folder is left in the data folder.
    QCOMPARE(Snapshot(DirData).keys(), (QStringList{"Compte3.cds", "Compte3.ini", "Echeance3.cds", "Vesk1.ini",
                                                    "Vesk3.ini"}));
}

void TestUnBackup::restoreCreatesUnknownAccount()
{
    TFixture f;
    f.Backup();
    const auto saved = f.Files3();
    // Deleting account 3 removes its files and lowers FCpCompte to 2, as the next two checks
    // confirm.
    f.List.Delete(f.List.GetIndex(3));
    QCOMPARE(f.List.Vesk().FCpCompte, 2);
    QVERIFY(!QFile::exists(DirData + "Compte3.cds"));
    QVERIFY(f.Restore(f.Archive, {true}));
    // For an unknown number, the question is only the account line, with no overwrite warning.
    QCOMPARE(f.Questions(), QStringList{"Restauration du compte : Compte joint. "});
    QCOMPARE(f.List.GetIndex(3), 1);
    QCOMPARE(f.List.ListNomCompte().Names(), (QStringList{"Courant", "Compte joint"}));
    QCOMPARE(f.Files3(), saved);
    QVERIFY(f.List.Vesk().FCpCompte >= 3);
    // A new account added after the restore lands at index 2 with a number above 3, so the
    // restored number is not reused.
    QCOMPARE(f.List.Add(f.List.Vesk().FCpCompte + 1, "Nouveau"), 2);
    QVERIFY(f.List.Compte(2)->InternalNumber() > 3);
    // The list was saved with the restored account.
    TListCompte reloaded;
    reloaded.LoadFromFile();
    QCOMPARE(reloaded.GetIndex(3), 1);
    QCOMPARE(reloaded.Compte(1)->Nom(), QStringLiteral("Compte joint"));
}

void TestUnBackup::restoreOverAnotherAccount()
{
    TFixture f;
    f.Backup();
    const auto saved = f.Files3();
    // Renames account 3 to Livret, so that the archive's number now belongs to a differently named
    // account and the warning names both.
    f.List.ChangeNomCompte(1, "Livret");
    f.Compte()->SaveToFile();
    WriteFileAtomic(DirData + "Compte3.cds", "livret");
    QVERIFY(f.Restore(f.Archive, {true}));
    QCOMPARE(f.Questions(), QStringList{QStringLiteral(
        "Attention, le numéro interne de cette archive indique que celle-ci correspond au compte : Compte joint, or "
        "actuellement ce numéro est attribué au compte : Livret. Souhaitez-vous quand même faire la restauration et "
        "perdre les données du compte : Livret ?")});
    QCOMPARE(f.Files3(), saved);
    QCOMPARE(f.Compte()->Nom(), QStringLiteral("Compte joint"));
    // The pickers' list takes the restored name at once.
    QCOMPARE(f.List.ListNomCompte().Names().at(1), QStringLiteral("Compte joint"));
}

void TestUnBackup::answeringNoChangesNothing()
{
    TFixture f;
    f.Backup();
    WriteFileAtomic(DirData + "Compte3.cds", "changé");
    const auto before = Snapshot(DirData);
    // Answering No returns false, leaves the data folder byte for byte as it was, and never calls
    // the host.
    QVERIFY(!f.Restore(f.Archive, {false}));
    QCOMPARE(Snapshot(DirData), before);
    QVERIFY(f.Host.Calls.isEmpty());
    // Cancelling the file chooser ends the command too.
    f.Env.Prompt.Reset();
    QVERIFY(!f.Restore(QString(), {}));
    // Only the file chooser was shown before the cancel ended the command.
    QCOMPARE(f.Env.Prompt.Requests.size(), 1);
}

// Restore accepts the marker with a version prefix and without one.
void TestUnBackup::markerForms_data()
{
    QTest::addColumn<QString>("marker");
    QTest::newRow("with version") << "V=4.9_Compte=3#Compte joint";
    QTest::newRow("without version") << "Compte=3#Compte joint";
}

void TestUnBackup::markerForms()
{
    QFETCH(QString, marker);
    TFixture f;
    const auto saved = f.Files3();
    const QString markerPath = f.Env.Root() + marker;
    WriteFileAtomic(markerPath, "liste");
    QStringList files{markerPath};
    files << BackupCompteFiles(3);
    // The archive is built by hand with the marker first, followed by the account's files from
    // BackupCompteFiles(3).
    QVERIFY(CompressFiles(f.Archive, files));
    WriteFileAtomic(DirData + "Compte3.cds", "changé");
    QVERIFY(f.Restore(f.Archive, {true}));
    QCOMPARE(f.Questions(), QStringList{kEcraser});
    QCOMPARE(f.Files3(), saved);
    // The marker entry is not left in the data folder after the restore.
    QVERIFY(!QFile::exists(DirData + marker));
}

// The automatic name is the account name, a two-digit month, "_", the year and ".bck": the 3rd of
// January 2012 gives "Compte joint01_2012.bck".
void TestUnBackup::automaticBackupName_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QString>("name");
    QTest::newRow("january") << QDate(2012, 1, 3) << true << "Compte joint01_2012.bck";
    QTest::newRow("may") << QDate(2011, 5, 31) << true << "Compte joint05_2011.bck";
    QTest::newRow("december, no folder") << QDate(2011, 12, 1) << false << "Compte joint12_2011.bck";
}

void TestUnBackup::automaticBackupName()
{
    QFETCH(QDate, today);
    QFETCH(bool, folderExists);
    QFETCH(QString, name);
    TFixture f;
    f.Env.SetNow(QDateTime(today, QTime(9, 0)));
    if (!folderExists)
        f.Compte()->Backup = f.Env.Root() + "absent";
    const QString expected = (folderExists ? f.Compte()->Backup + "/" : DirAppli + "Backup/") + name;
    QCOMPARE(AutoBackupPath(*f.Compte()), expected);
    // A file already at the automatic path is replaced without any question, as the empty prompt
    // list shows.
    WriteFileAtomic(expected, "ancienne archive");
    QVERIFY(BackupCompte(f.Compte(), false));
    QVERIFY(f.Env.Prompt.Requests.isEmpty());
    TArchiveReader r;
    QVERIFY(r.Open(expected)); // replaced
    // Five entries: the marker plus the four account files.
    QCOMPARE(r.Names().size(), 5);
    // DirAppli "Backup/" ends up holding only the fallback archive, and no marker is left in it.
    QCOMPARE(QDir(DirAppli + "Backup").entryList(QDir::Files), folderExists ? QStringList() : QStringList{name});
}

void TestUnBackup::emptyScheduleNotStored()
{
    TFixture f;
    // An empty schedule file is left out of the archive.
    WriteFileAtomic(DirData + "Echeance3.cds", {});
    f.Backup();
    TArchiveReader r;
    QVERIFY(r.Open(f.Archive));
    QVERIFY(!r.Names().contains("Echeance3.cds"));
    QVERIFY(f.Restore(f.Archive, {true}));
    // The empty file that was on disk is gone after the restore, so account files absent from the
    // archive are removed.
    QVERIFY(!QFile::exists(DirData + "Echeance3.cds"));
    QVERIFY(QFile::exists(DirData + "Compte3.cds"));
}

// A schedule table with its bank-day rule comes back from a backup as it was.
void TestUnBackup::scheduleBankDayRuleRestored()
{
    TFixture f;
    {
        // Builds a one-row schedule with a bank-day rule inside a block, so the table is destroyed
        // before the backup reads the file.
        std::unique_ptr<TMyClientDataSet> t(CreateTaEcheance(nullptr, nullptr));
        t->CreateDataSet();
        t->Append();
        t->FieldByName("IdCompte")->SetAsInteger(3);
        t->FieldByName("Date")->SetAsDate(QDate(2011, 5, 1));
        t->FieldByName("Periode")->SetAsInteger(1);
        t->FieldByName("Decalage")->SetAsInteger(int(TDecalage::Suivant));
        t->FieldByName("Montant")->SetAsFloat(30);
        t->FieldByName("RD")->SetAsString("-");
        t->Post();
        QFile::remove(DirData + "Echeance3.cds");
        t->SaveToFile(DirData + "Echeance3.cds");
    }
    f.Backup();
    WriteFileAtomic(DirData + "Echeance3.cds", "changé");
    QVERIFY(f.Restore(f.Archive, {true}));
    TMyClientDataSet t;
    // Reading the restored file back shows that the rule survived the backup and restore round
    // trip.
    t.LoadFromFile(true, DirData + "Echeance3.cds");
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.FieldByName("Decalage")->AsInteger(), int(TDecalage::Suivant));
}

// Transfers other accounts sent and this one has not taken over yet are in
// no backup of it: a restore must not drop them.
void TestUnBackup::restoreKeepsPendingTransfers()
{
    TFixture f;
    f.Backup();
    const QByteArray line = "Virement\x11" "Epargne\x11" "12/03/2011\x11" "150\r\n";
    // Written after the backup, so it is not in the archive; it must still be there byte for byte
    // after the restore.
    WriteFileAtomic(DirData + "VirCompte3.dat", line);
    QVERIFY(f.Restore(f.Archive, {true}));
    QCOMPARE(ReadFile(DirData + "VirCompte3.dat"), line);
}

// When the restored files cannot be put in place the account's own files
// stay: nothing is deleted before every file has its replacement.
void TestUnBackup::failedReplacementDeletesNothing()
{
    TFixture f;
    f.Backup();
    WriteFileAtomic(DirData + "Compte3.cds", "changé");
    // A folder in the way of the operations table stops the replacement.
    QVERIFY(QFile::rename(DirData + "Compte3.cds", DirData + "Compte3.keep"));
    QVERIFY(QDir().mkpath(DirData + "Compte3.cds/occupé"));
    QVERIFY(!f.Restore(f.Archive, {true}));
    // The error names the file that could not be replaced, and no success message follows.
    QVERIFY(f.Env.Prompt.Texts().join('\n').contains("Impossible de remplacer Compte3.cds"));
    QVERIFY(!f.Env.Prompt.Texts().contains("Restauration terminée"));
    QCOMPARE(ReadFile(DirData + "Echeance3.cds"), QByteArray("échéances"));
    // The blocking folder is still there, so nothing was deleted along the way.
    QVERIFY(QFileInfo(DirData + "Compte3.cds/occupé").isDir());
}

void TestUnBackup::badArchiveChangesNothing_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<bool>("asks"); // the confirmation comes before the archive is read whole
    QTest::addColumn<QString>("message");
    const QString incompatible = "Fichier de restauration incompatible.";
    // A valid marker entry: declared size 1, with qCompress's 4-byte length prefix stripped so
    // that only the zlib stream remains.
    const QByteArray marker = RawEntry("V=5.0_Compte=3#Compte joint", qCompress("x").mid(4), 1);
    // Builds a well-formed entry whose declared size is the real uncompressed size.
    auto entry = [](const QByteArray& name, const QByteArray& data) {
        return RawEntry(name, qCompress(data).mid(4), quint32(data.size()));
    };
    QTest::newRow("not an archive") << QByteArray("Ceci n'est pas une archive.") << false << incompatible;
    QTest::newRow("empty file") << QByteArray() << false << incompatible;
    QTest::newRow("no marker") << entry("Compte3.cds", "x") << false << incompatible;
    // The number is checked before any question, with the integer parser's own message.
    QTest::newRow("number not decimal") << entry("Compte=3a#Compte joint", "x") + entry("Compte3.cds", "x")
                                        << false << "'3a' n'est pas une valeur entière correcte.";
    // An entry name leading out of the data folder is refused after the confirmation.
    QTest::newRow("parent folder") << marker + entry("Compte3.ini", "i") + entry("../Compte3.cds", "x") << true
                                   << incompatible;
    QTest::newRow("other account's file") << marker + entry("Compte3.ini", "i") + entry("Compte1.ini", "x")
                                          << true << incompatible;
    // A stream that does not decompress is refused.
    QTest::newRow("damaged stream") << marker + entry("Compte3.ini", "i") + RawEntry("Compte3.cds", "\x78\x9cxyz", 5)
                                    << true << incompatible;
    // The declared size of 3 does not match the 6 bytes the stream holds.
    QTest::newRow("lying size") << marker + entry("Compte3.ini", "i")
                                       + RawEntry("Compte3.cds", qCompress("abcdef").mid(4), 3)
                                << true << incompatible;
    // Cutting the last 3 bytes is caught before the confirmation, unlike the damaged stream.
    QTest::newRow("truncated") << (marker + entry("Compte3.ini", "i") + entry("Compte3.cds", "abcdef")).chopped(3)
                               << false << incompatible;
    // The settings file is what names the account and holds its balances.
    QTest::newRow("settings not decodable")
        << marker + entry("Vesk3.ini", "\x93\x07\xff\x10 bruit") + entry("Compte3.ini", "i") + entry("Compte3.cds", "x")
        << true << incompatible;
    // Settings encoded properly but naming account 1 inside an archive marked for account 3.
    QTest::newRow("settings of another account")
        << marker + entry("Vesk3.ini", CesarEncode("[Compte1]\r\nNom=Courant\r\n", CesarShift)) + entry("Compte3.cds", "x")
        << true << incompatible;
    QTest::newRow("settings with unreadable colour")
        << marker + entry("Vesk3.ini", CesarEncode("[Compte3]\r\nNom=Joint\r\nColorFond=rose\r\n", CesarShift))
               + entry("Compte3.cds", "x")
        << true << incompatible;
    QTest::newRow("no settings file") << marker + entry("Compte3.ini", "i") + entry("Compte3.cds", "x") << true
                                      << incompatible;
}

void TestUnBackup::badArchiveChangesNothing()
{
    QFETCH(QByteArray, archive);
    QFETCH(bool, asks);
    QFETCH(QString, message);
    TFixture f;
    const QString path = f.Env.Root() + "mauvaise.bck";
    QVERIFY(WriteFileAtomic(path, archive));
    const auto before = Snapshot(DirData);
    const auto list = f.List.ListNomCompte().Names();
    // A yes answer is queued only for the rows where the confirmation is reached.
    QVERIFY(!f.Restore(path, asks ? QList<bool>{true} : QList<bool>{}));
    QCOMPARE(f.Env.Prompt.LastText(), message);
    // Every refusal ends with an error prompt, and the folder, the name list and the host stay
    // untouched.
    QCOMPARE(f.Env.Prompt.Requests.last().kind, TPromptRequest::Error);
    QCOMPARE(Snapshot(DirData), before);
    QCOMPARE(f.List.ListNomCompte().Names(), list);
    QVERIFY(f.Host.Calls.isEmpty());
    // Nothing is extracted next to the data either.
    QVERIFY(!QFile::exists(f.Env.Root() + "appli/Compte3.cds"));
}

void TestUnBackup::backupFailures()
{
    TFixture f;
    const QString marker = DirAppli + "Backup/V=5.0_Compte=3#Compte joint";
    // Cancelled: nothing written, no marker.
    f.Env.Prompt.Answer(QString());
    // A cancelled chooser returns false and writes neither the archive nor the marker.
    QVERIFY(!BackupCompte(f.Compte(), true));
    QVERIFY(!QFile::exists(f.Archive));
    QVERIFY(!QFile::exists(marker));
    // A file the account never wrote (a fresh account has no schedule
    // table, and no operations table until it has operations) is left out.
    QFile::remove(DirData + "Compte3.ini");
    f.Env.Prompt.Answer(f.Archive);
    QVERIFY(BackupCompte(f.Compte(), true));
    QVERIFY(QFile::remove(f.Archive));
    QVERIFY(!QFile::exists(marker));
    // An archive that cannot be written: the backup fails and leaves nothing.
    QVERIFY(QDir().mkpath(f.Archive));
    f.Env.Prompt.Answer(f.Archive);
    QVERIFY(!BackupCompte(f.Compte(), true));
    QCOMPARE(f.Env.Prompt.LastText(),
             QStringLiteral("La sauvegarde a échoué, vérifiez l'espace disque disponible."));
    QVERIFY(!QFile::exists(marker));
    QVERIFY(QDir().rmdir(f.Archive));
    // Automatic: the error reaches the caller.
    const QString automatic = AutoBackupPath(*f.Compte());
    QVERIFY(QDir().mkpath(automatic));
    // An automatic backup does not show that message; it throws EVeskError to its caller.
    QVERIFY_THROWS_EXCEPTION(EVeskError, BackupCompte(f.Compte(), false));
    QVERIFY(!QFile::exists(marker));
    QVERIFY(QDir().rmdir(automatic));
    // A chosen name without extension receives ".bck".
    f.Compte()->SetName("Compte joint");
    f.Env.Prompt.Answer(f.Env.Root() + "sans-extension");
    QVERIFY(BackupCompte(f.Compte(), true));
    // ".bck" is appended to a chosen name that has no extension.
    QVERIFY(QFile::exists(f.Env.Root() + "sans-extension.bck"));
}

void TestUnBackup::oldArchiveAsks()
{
    TFixture f;
    f.Backup();
    QFile a(f.Archive);
    QVERIFY(a.open(QIODevice::ReadWrite));
    // Setting the archive's modification time well before the test clock makes it count as too
    // old.
    QVERIFY(a.setFileTime(QDateTime(QDate(2010, 1, 31), QTime(12, 0)), QFileDevice::FileModificationTime));
    a.close();
    const auto before = Snapshot(DirData);
    // Answering No to the age question stops before any file changes.
    QVERIFY(!f.Restore(f.Archive, {false}));
    QCOMPARE(f.Questions(), QStringList{QStringLiteral(
        "Cette archive semble trop ancienne, ses données ne sont peut-être plus exploitables par le programme. "
        "Souhaitez-vous poursuivre la restauration ?")});
    QCOMPARE(Snapshot(DirData), before);
    f.Env.Prompt.Reset();
    // Two yes answers: the age question first, then the overwrite confirmation.
    QVERIFY(f.Restore(f.Archive, {true, true}));
    QCOMPARE(f.Questions().size(), 2);
}

void TestUnBackup::failedLoadIsReported()
{
    TFixture f;
    f.Backup();
    f.Host.LoadResult = false;
    QVERIFY(!f.Restore(f.Archive, {true}));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("La restauration n'a pu être effectuée ..."));
    // After a failed load the menu stays disabled and the failure message is the last prompt.
    QVERIFY(!f.Host.Calls.contains("EnableMenuCompte(1)"));
}

// Restoring an archive whose settings file cannot be decoded on an
// installation that does not know the account: refused, and no account
// without a name appears, now or at the next start.
void TestUnBackup::undecodableSettingsLeaveNoPhantom()
{
    TFixture f;
    f.List.Delete(f.List.GetIndex(3));
    // The list is saved without account 3, so the restore would have to create the account.
    f.List.SaveToFile(true, true);
    const QString path = f.Env.Root() + "endommagée.bck";
    const QString marker = f.Env.Root() + "V=5.0_Compte=3#Compte joint";
    WriteFileAtomic(marker, "liste");
    WriteFileAtomic(f.Env.Root() + "Vesk3.ini", "\x93\x07\xff\x10 bruit");
    WriteFileAtomic(f.Env.Root() + "Compte3.cds", "opérations");
    // The hand-built archive has the marker, settings that cannot be decoded, and operations, but
    // no Compte3.ini.
    QVERIFY(CompressFiles(path, {marker, f.Env.Root() + "Vesk3.ini", f.Env.Root() + "Compte3.cds"}));
    const auto before = Snapshot(DirData);
    const QByteArray vesk = ReadFile(DirAppli + "Vesk.ini");
    QVERIFY(!f.Restore(path, {true}));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Fichier de restauration incompatible."));
    QVERIFY(!f.Env.Prompt.Texts().contains("Restauration terminée"));
    QCOMPARE(Snapshot(DirData), before);
    // The global settings file is unchanged too, so no half-created account is left on disk.
    QCOMPARE(ReadFile(DirAppli + "Vesk.ini"), vesk);
    QCOMPARE(f.List.ListNomCompte().Names(), QStringList{"Courant"});
    TListCompte next;
    // A list reloaded from disk, as at the next start, still shows only "Courant".
    next.LoadFromFile();
    QCOMPARE(next.ListNomCompte().Names(), QStringList{"Courant"});
}

void TestUnBackup::oddNamesBackedUp_data()
{
    QTest::addColumn<QString>("name");
    // Characters a file name cannot hold, including control characters, become "_". The name ".."
    // becomes "_.", and a 300-character name is cut to 122 characters before the month suffix.
    QTest::addColumn<QString>("file"); // the monthly archive, March 2011
    QTest::newRow("colon") << "Compte: joint" << "Compte_ joint03_2011.bck";
    QTest::newRow("backslash") << "C:\\Banque\\Épargne" << "C__Banque_Épargne03_2011.bck";
    QTest::newRow("slash") << "Joint/Livret" << "Joint_Livret03_2011.bck";
    QTest::newRow("dots") << ".." << "_.03_2011.bck";
    QTest::newRow("control characters") << "Tab\tLigne\x7f" << "Tab_Ligne_03_2011.bck";
    QTest::newRow("what removable disks refuse") << "a*b?c\"d<e>f|g" << "a_b_c_d_e_f_g03_2011.bck";
    QTest::newRow("too long for a file name") << QString(300, QChar(0xE9)) << QString(122, QChar(0xE9)) + "03_2011.bck";
}

// Any account name can be backed up, by hand and every month, and the
// archive gives the name back exactly.
void TestUnBackup::oddNamesBackedUp()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    TFixture f;
    f.Compte()->SetName(name);
    // The name is changed both on the account and in the list, then saved.
    f.List.ChangeNomCompte(f.List.GetIndex(3), name);
    f.Compte()->SaveToFile();
    QCOMPARE(AutoBackupPath(*f.Compte()), f.Compte()->Backup + "/" + file);
    QVERIFY(BackupCompte(f.Compte(), false));
    QVERIFY(f.Env.Prompt.Requests.isEmpty());
    TArchiveReader r;
    QVERIFY(r.Open(f.Compte()->Backup + "/" + file));
    // The marker may be shorter than "V=5.0_Compte=3#" plus the full name, so only its own length
    // is compared.
    QCOMPARE(r.Names().first(), (QStringLiteral("V=5.0_Compte=3#") + name).left(r.Names().first().size()));
    // By hand: the proposed name is made the same way.
    f.Env.Prompt.Answer(f.Archive);
    QVERIFY(BackupCompte(f.Compte(), true));
    // chopped(11) removes "03_2011.bck", leaving the same cleaned base name that the manual
    // chooser must propose.
    QVERIFY(f.Env.Prompt.Requests.first().value.toString().startsWith(f.Compte()->Backup + "/" + file.chopped(11)));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Sauvegarde du compte terminée"));
    // Restored on an installation that lost the account: the name comes back.
    f.List.Delete(f.List.GetIndex(3));
    f.Env.Prompt.Reset();
    QVERIFY(f.Restore(f.Archive, {true}));
    // The name comes back exactly from the archived settings, even though the file name was
    // cleaned.
    QCOMPARE(f.List.Compte(f.List.GetIndex(3))->Nom(), name);
}

// Two accounts of the same name (or whose names differ only by replaced
// characters) each keep their own monthly archive.
void TestUnBackup::sameNamesKeepTheirOwnArchive()
{
    TFixture f;
    f.List.Add(5, "Compte joint");
    // "A:b" and "A/b" both clean to "A_b", so they clash like the two accounts named "Compte
    // joint".
    f.List.Add(7, "A:b");
    f.List.Add(8, "A/b");
    for (int n : {5, 7, 8}) {
        TCompte* c = f.List.Compte(f.List.GetIndex(n));
        c->Backup = f.Compte()->Backup;
        c->SaveToFile();
        WriteFileAtomic(DirData + QStringLiteral("Compte%1.cds").arg(n), QByteArray::number(n));
    }
    auto owner = [](const QString& path) {
        TArchiveReader r;
        return r.Open(path) ? r.Names().first() : QString("<absent>");
    };
    const QString dir = f.Compte()->Backup + "/";
    // The second pass shows that each account finds and overwrites its own archive, not another
    // account's. A clashing account gets " (<number>)" before the month.
    for (int pass = 0; pass < 2; ++pass) {
        for (int n : {3, 5, 7, 8})
            QVERIFY(BackupCompte(f.List.Compte(f.List.GetIndex(n)), false));
        QCOMPARE(owner(dir + "Compte joint03_2011.bck"), QStringLiteral("V=5.0_Compte=3#Compte joint"));
        QCOMPARE(owner(dir + "Compte joint (5)03_2011.bck"), QStringLiteral("V=5.0_Compte=5#Compte joint"));
        QCOMPARE(owner(dir + "A_b03_2011.bck"), QStringLiteral("V=5.0_Compte=7#A:b"));
        QCOMPARE(owner(dir + "A_b (8)03_2011.bck"), QStringLiteral("V=5.0_Compte=8#A/b"));
        // Exactly four archives exist, so no pass created an extra file.
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 4);
    }
    // A file of that name that is no archive of another account is replaced.
    WriteFileAtomic(dir + "Compte joint (5)03_2011.bck", "pas une archive");
    // A file that does not open as an archive does not count as another account's, so the plain
    // name is used and the file is replaced.
    QCOMPARE(AutoBackupPath(*f.List.Compte(f.List.GetIndex(5))), dir + "Compte joint (5)03_2011.bck");
}

// The restored files are put in place all together or not at all: a
// failure on the last one leaves every file of the account as it was.
void TestUnBackup::failedSwitchLeavesNoMix()
{
    TFixture f;
    f.Backup();
    WriteFileAtomic(DirData + "Compte3.cds", "changé");
    f.Compte()->Solde = Eur(99);
    f.Compte()->SaveToFile();
    QVERIFY(QFile::remove(DirData + "Echeance3.cds"));
    // A folder blocks the last file to be put in place, after the others could already have been.
    QVERIFY(QDir().mkpath(DirData + "Echeance3.cds/occupé"));
    const auto before = f.Files3();
    const auto all = Snapshot(DirData);
    QVERIFY(!f.Restore(f.Archive, {true}));
    QVERIFY2(f.Env.Prompt.Texts().join('\n').contains("Impossible de remplacer Echeance3.cds"),
             qPrintable(f.Env.Prompt.Texts().join('\n')));
    // The changed operations and settings are still on disk, and Snapshot shows no staging files
    // left behind.
    QCOMPARE(f.Files3(), before);
    QCOMPARE(Snapshot(DirData), all);
    TListCompte next;
    // Reloading the list from disk does not bring back a mix of archived and current files.
    next.LoadFromFile();
    QCOMPARE(f.Files3(), before);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestUnBackup)
#include "tst_unBackup.moc"
