#include "VeskTest.h"

#include "IniFile.h"
#include "unCesar.h"
#include "unDefinitionCompte.h"
#include "unDefinitionListCompte.h"
#include "unDefinitionVesk.h"
#include "unException.h"
#include "unFileSteps.h"
#include "unGlobals.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTest>

namespace {

void Touch(const QString& path, const QByteArray& data = "x") { QVERIFY(WriteFileAtomic(path, data)); }

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList AccountFiles(int n)
{
    const QString s = QString::number(n);
    return {"Vesk" + s + ".ini", "Compte" + s + ".ini", "Compte" + s + ".cds", "Compte" + s + ".bak",
            "Echeance" + s + ".cds", "Echeance" + s + ".bak", "VirCompte" + s + ".dat"};
}

int NewAccount(TListCompte& l, const QString& name) { return l.Add(l.Vesk().FCpCompte + 1, name); }

} // namespace

class TestTListCompte : public QObject {
    Q_OBJECT
private slots:
    void addGivesNextNumber();
    void deleteBadIndex_data();
    void deleteBadIndex();
    void highestNumberReusedOnlyAfterDeletingIt();
    void numbersOfFilesInDataNotGivenAgain_data();
    void numbersOfFilesInDataNotGivenAgain();
    void deleteCompteFileKeepsOtherAccounts();
    void setIdCompte();
    void deleteKeepsCurrentAccount();
    void changeNomCompte();
    void saveAndLoadList();
    void saveWithoutAccounts();
    void version45ScramblesOnce();
    void version3MovesFilesIntoData();
    void deleteRemovesEveryLeftover();
    void deleteIsOnTheListAtOnce();
    void newNumberSkipsNumbersWithFiles();
    void damagedVeskIni_data();
    void damagedVeskIni();
    void damagedSettingsFileKeptListed_data();
    void damagedSettingsFileKeptListed();
    void unreadableSettingsStopAndChangeNothing();
    void fullDiskWritingVeskIni();
    void fullDiskForReal();
};

void TestTListCompte::addGivesNextNumber()
{
    TTestEnv env;
    TListCompte l;
    QCOMPARE(NewAccount(l, "Courant"), 0);
    QCOMPARE(NewAccount(l, "Livret"), 1);
    QCOMPARE(l.NbCompte(), 2);
    QCOMPARE(l.Vesk().FNbCompte, 2);
    QCOMPARE(l.Vesk().FCpCompte, 2);
    QCOMPARE(l.Compte(1)->InternalNumber(), 2);
    QCOMPARE(l.Compte(1)->FileName(), QStringLiteral("Vesk2"));
    QCOMPARE(l.Compte(1)->Nom(), QStringLiteral("Livret"));
    QCOMPARE(l.ListNomCompte().Names(), (QStringList{"Courant", "Livret"}));
    QCOMPARE(l.ListNomCompte().Objects(1)->id, 2);
    QCOMPARE(l.GetIndex(2), 1);
    QCOMPARE(l.GetIndex(3), -1);
    QCOMPARE(l.Id(), -1);
    QVERIFY(!l.Current());
}

void TestTListCompte::deleteBadIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("count") << 2;
    QTest::newRow("beyond") << 7;
}

void TestTListCompte::deleteBadIndex()
{
    QFETCH(int, index);
    TTestEnv env;
    TListCompte l;
    NewAccount(l, "A");
    NewAccount(l, "B");
    try {
        l.Delete(index);
        QFAIL("no error");
    } catch (const EVeskError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Numéro de Compte introuvable"));
    }
    QCOMPARE(l.NbCompte(), 2);
    QCOMPARE(l.Vesk().FCpCompte, 2);
    QCOMPARE(l.ListNomCompte().Count(), 2);
}

void TestTListCompte::highestNumberReusedOnlyAfterDeletingIt()
{
    TTestEnv env;
    TListCompte l;
    NewAccount(l, "A"); // 1
    NewAccount(l, "B"); // 2
    NewAccount(l, "C"); // 3
    l.Delete(l.GetIndex(2));
    QCOMPARE(l.Vesk().FCpCompte, 3);
    QCOMPARE(l.Compte(NewAccount(l, "D"))->InternalNumber(), 4);
    l.Delete(l.GetIndex(4));
    QCOMPARE(l.Vesk().FCpCompte, 3);
    QCOMPARE(l.Vesk().FNbCompte, 2);
    QCOMPARE(l.Compte(NewAccount(l, "E"))->InternalNumber(), 4);
    QCOMPARE(l.ListNomCompte().Names(), (QStringList{"A", "C", "E"}));
    QCOMPARE(l.ListNomCompte().Objects(1)->id, 3);
}

// A lost or damaged Vesk.ini forgets the accounts and the counter: a new
// account must not take the number, and so the files, of one still on disk.
void TestTListCompte::numbersOfFilesInDataNotGivenAgain_data()
{
    QTest::addColumn<QByteArray>("vesk");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("next");
    QTest::newRow("no Vesk.ini") << QByteArray() << QStringList{"Vesk3.ini", "Compte3.cds", "Compte0.ini"} << 4;
    QTest::newRow("damaged Vesk.ini") << QByteArray("\x01\x02garbage") << QStringList{"Compte7.bak", "Echeance2.cds"} << 8;
    QTest::newRow("mailbox left") << QByteArray("[Data]\r\nNbCompte=0\r\nCpCompte=1\r\n") << QStringList{"VirCompte5.dat"} << 6;
    QTest::newRow("other files") << QByteArray("[Data]\r\nNbCompte=0\r\nCpCompte=2\r\n")
                                 << QStringList{"Display.ini", "Compte.cds", "Vesk12a.txt"} << 3;
}

void TestTListCompte::numbersOfFilesInDataNotGivenAgain()
{
    QFETCH(QByteArray, vesk);
    QFETCH(QStringList, files);
    QFETCH(int, next);
    TTestEnv env;
    if (!vesk.isEmpty())
        Touch(DirAppli + "Vesk.ini", vesk);
    QDir().mkpath(DirData);
    for (const QString& f : files)
        Touch(DirData + f);
    TListCompte l;
    l.LoadFromFile();
    QCOMPARE(l.NbCompte(), 0);
    QCOMPARE(l.Compte(NewAccount(l, "Nouveau"))->InternalNumber(), next);
}

void TestTListCompte::deleteCompteFileKeepsOtherAccounts()
{
    TTestEnv env;
    for (int n : {1, 12})
        for (const QString& f : AccountFiles(n))
            Touch(DirData + f);
    Touch(DirData + "Compte1_ancien.cds");
    Touch(DirData + "Compte0.ini");
    TListCompte l;
    l.Add(1, "Un");
    l.Add(12, "Douze");
    l.Delete(0);
    QStringList remaining = QDir(DirData).entryList(QDir::Files);
    QStringList expected = AccountFiles(12) << "Compte0.ini";
    remaining.sort();
    expected.sort();
    QCOMPARE(remaining, expected);
    TListCompte::DeleteCompteFile(5); // nothing to delete: silent
}

void TestTListCompte::setIdCompte()
{
    TTestEnv env;
    TListCompte l;
    l.Add(3, "A");
    l.Add(8, "B");
    l.SetIdCompte(8);
    QCOMPARE(l.Id(), 1);
    QCOMPARE(l.Current(), l.Compte(1));
    QCOMPARE(l.Vesk().FIdCompte, 8);
    l.SetIdCompte(99);
    QCOMPARE(l.IdCompte(), 99);
    QCOMPARE(l.Vesk().FIdCompte, 99);
    QCOMPARE(l.Id(), -1);
    QVERIFY(!l.Current());
    l.SetIdCompte(3);
    l.SetIdCompte(-1);
    QCOMPARE(l.IdCompte(), -1);
    QCOMPARE(l.Id(), -1);
    QVERIFY(!l.Current());
}

void TestTListCompte::deleteKeepsCurrentAccount()
{
    TTestEnv env;
    TListCompte l;
    NewAccount(l, "A");
    NewAccount(l, "B");
    NewAccount(l, "C");
    l.SetIdCompte(3);
    l.Delete(0);
    QCOMPARE(l.Id(), 1); // it moved up one place
    QCOMPARE(l.Current()->Nom(), QStringLiteral("C"));
    l.Delete(1);
    QCOMPARE(l.IdCompte(), -1);
    QCOMPARE(l.Vesk().FIdCompte, -1);
    QVERIFY(!l.Current()); // never left pointing at a freed account
}

void TestTListCompte::changeNomCompte()
{
    TTestEnv env;
    TListCompte l;
    NewAccount(l, "A");
    l.ChangeNomCompte(-1, "X");
    l.ChangeNomCompte(1, "X");
    QCOMPARE(l.Compte(0)->Nom(), QStringLiteral("A"));
    l.ChangeNomCompte(0, "Épargne");
    QCOMPARE(l.Compte(0)->Nom(), QStringLiteral("Épargne"));
    QCOMPARE(l.ListNomCompte().Strings(0), QStringLiteral("Épargne"));
    QCOMPARE(l.ListNomCompte().IndexOfId(1), 0);
    QCOMPARE(l.ListNomCompte().NomOfId(1), QStringLiteral("Épargne"));
    QCOMPARE(l.ListNomCompte().NomOfId(2), QString());
}

void TestTListCompte::saveAndLoadList()
{
    TTestEnv env;
    {
        TListCompte l;
        l.Add(1, "Courant");
        l.Add(12, "Livret A");
        l.Vesk().FCpCompte = 12;
        l.Compte(1)->Solde = Eur(1500.75);
        l.Compte(1)->AddCarte();
        l.Compte(1)->Carte[0]->Nom = "Visa";
        l.SetIdCompte(12);
        l.Vesk().FProxyName = "proxy";
        l.SaveToFile(true, true);
    }
    const TIniFile ini(DirAppli + "Vesk.ini");
    QCOMPARE(ini.ReadInteger("Data", "Numero0", -1), 1);
    QCOMPARE(ini.ReadInteger("Data", "Numero1", -1), 12);
    QCOMPARE(ini.ReadInteger("Data", "NbCompte", -1), 2);

    TListCompte r;
    r.LoadFromFile();
    QCOMPARE(r.NbCompte(), 2);
    QCOMPARE(r.Compte(0)->InternalNumber(), 1);
    QCOMPARE(r.Compte(1)->InternalNumber(), 12);
    QCOMPARE(r.ListNomCompte().Names(), (QStringList{"Courant", "Livret A"}));
    QCOMPARE(r.ListNomCompte().Objects(1)->id, 12);
    QCOMPARE(r.Compte(1)->Solde, Eur(1500.75));
    QCOMPARE(r.Compte(1)->Carte[0]->Nom, QStringLiteral("Visa"));
    QCOMPARE(r.Vesk().FNbCompte, 2);
    QCOMPARE(r.Vesk().FCpCompte, 12);
    QCOMPARE(r.Vesk().FProxyName, QStringLiteral("proxy"));
    QCOMPARE(r.IdCompte(), 12);
    QCOMPARE(r.Current(), r.Compte(1));
    // Nothing clear is left in the data folder.
    for (const QString& f : QDir(DirData).entryList({"Vesk*"}, QDir::Files))
        QVERIFY2(!IsClearIniText(ReadBytes(DirData + f)), qPrintable(f));
    QVERIFY(QDir(DirData).entryList({"*.dec"}, QDir::Files).isEmpty());
}

void TestTListCompte::saveWithoutAccounts()
{
    TTestEnv env;
    Touch(DirAppli + "Vesk.ini", "[Data]\r\nNbCompte=1\r\nNumero0=5\r\n[Vesk]\r\nAncienne=1\r\n");
    TListCompte l;
    l.Add(5, "Cinq");
    l.SaveToFile(false, false);
    TIniFile ini(DirAppli + "Vesk.ini");
    QCOMPARE(ini.ReadInteger("Data", "Numero0", -1), 5);
    QCOMPARE(ini.ReadString("Vesk", "Ancienne", ""), QStringLiteral("1"));
    QVERIFY(!QFile::exists(DirData + "Vesk5.ini"));
    l.SaveToFile(false, true);
    ini = TIniFile(DirAppli + "Vesk.ini");
    QVERIFY(!ini.ValueExists("Data", "Numero0"));
    QVERIFY(!ini.ValueExists("Vesk", "Ancienne"));
    QCOMPARE(ini.ReadString("Vesk", "Program", ""), QStringLiteral("Vesk"));
}

void TestTListCompte::version45ScramblesOnce()
{
    TTestEnv env;
    Touch(DirAppli + "Vesk.ini",
          "[Vesk]\r\nVersion=4.5\r\n[Data]\r\nNbCompte=2\r\nIdCompte=7\r\nCpCompte=7\r\nNumero0=3\r\nNumero1=7\r\n");
    const QByteArray clear3 = "[Compte3]\r\nNom=Courant\r\nSolde=10,5\r\n";
    const QByteArray clear7 = "[Compte7]\r\nNom=Livret \xE9pargne\r\n"; // Windows-1252
    Touch(DirData + "Vesk3.ini", clear3);
    Touch(DirData + "Vesk7.ini", clear7);
    Touch(DirData + "Compte3.ini", "[Virement]\r\nTotal=0\r\n");

    for (int pass = 0; pass < 2; ++pass) {
        TListCompte l;
        l.LoadFromFile();
        QCOMPARE(l.NbCompte(), 2);
        QCOMPARE(l.Compte(0)->Nom(), QStringLiteral("Courant"));
        QCOMPARE(l.Compte(0)->Solde, Eur(10.5));
        QCOMPARE(l.Compte(1)->Nom(), QStringLiteral("Livret épargne"));
        QCOMPARE(l.Current(), l.Compte(1));
        QCOMPARE(CesarDecode(ReadBytes(DirData + "Vesk3.ini"), CesarShift), clear3);
        QCOMPARE(CesarDecode(ReadBytes(DirData + "Vesk7.ini"), CesarShift), clear7);
    }
    // Reference-code files stay clear.
    QCOMPARE(ReadBytes(DirData + "Compte3.ini"), QByteArray("[Virement]\r\nTotal=0\r\n"));
}

void TestTListCompte::version3MovesFilesIntoData()
{
    TTestEnv env;
    Touch(DirAppli + "Vesk.ini", "[Vesk]\r\nVersion=3.2\r\n[Data]\r\nNbCompte=1\r\nNumero0=1\r\n");
    Touch(DirAppli + "Vesk1.ini", "[Compte1]\r\nNom=Ancien\r\n");
    Touch(DirAppli + "Compte1.ini", "ancien");
    Touch(DirData + "Compte1.ini", "present");
    TListCompte l;
    l.LoadFromFile();
    QCOMPARE(l.Compte(0)->Nom(), QStringLiteral("Ancien"));
    QVERIFY(!QFile::exists(DirAppli + "Vesk1.ini"));
    QVERIFY(!IsClearIniText(ReadBytes(DirData + "Vesk1.ini"))); // moved, then scrambled
    QCOMPARE(ReadBytes(DirData + "Compte1.ini"), QByteArray("present"));
    QCOMPARE(ReadBytes(DirAppli + "Compte1.ini"), QByteArray("ancien"));
    QVERIFY(QFile::exists(DirAppli + "Vesk.ini"));
}

// Leftovers of a stopped save ("Compte3.cds.new"), temporary files and
// copies kept aside belong to the account too: a later account given the
// same number would otherwise read them as its own.
void TestTListCompte::deleteRemovesEveryLeftover()
{
    TTestEnv env;
    const QStringList own{"Vesk3.ini", "Compte3.ini", "Compte3.cds", "Compte3.bak", "Compte3.cds.new",
                          "Echeance3.cds", "Echeance3.cds.new", "Echeance3.bak", "VirCompte3.dat",
                          "Vesk3.ini.Ab12Cd", "Compte3.cds.damaged", "compte3.CDS.NEW"};
    const QStringList others{"Vesk31.ini", "Compte31.cds.new", "Echeance30.cds", "Compte3a.txt", "Compte.cds",
                             "Compte0.ini", "Display.ini"};
    for (const QString& f : own + others)
        Touch(DirData + f);
    TListCompte l;
    l.Add(3, "Trois");
    l.Add(31, "Trente et un");
    l.Delete(0);
    QStringList remaining = QDir(DirData).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = others;
    remaining.sort();
    expected.sort();
    QCOMPARE(remaining, expected);
}

// A deletion in the accounts editor is on the disk at once: the list read
// by the next start (after a kill) no longer names the account.
void TestTListCompte::deleteIsOnTheListAtOnce()
{
    TTestEnv env;
    {
        TListCompte l;
        l.Add(1, "Courant");
        l.Add(2, "Livret");
        l.Vesk().FCpCompte = 2;
        l.SaveToFile(true, true);
        l.Delete(l.GetIndex(1));
    }
    TListCompte r;
    r.LoadFromFile();
    QCOMPARE(r.NbCompte(), 1);
    QCOMPARE(r.Compte(0)->InternalNumber(), 2);
    QCOMPARE(r.ListNomCompte().Names(), QStringList{"Livret"});
}

// A transfer written into the mailbox of an account deleted meanwhile (or
// any other file the number still has) must never reach the next account.
void TestTListCompte::newNumberSkipsNumbersWithFiles()
{
    TTestEnv env;
    TListCompte l;
    NewAccount(l, "A"); // 1
    NewAccount(l, "B"); // 2
    NewAccount(l, "C"); // 3
    l.Delete(l.GetIndex(3));
    QCOMPARE(l.NewNumber(), 3); // the highest number may come back when nothing of it is left
    Touch(DirData + "VirCompte3.dat", "Epargne\x11Versement\x11" "12/03/2011\x11" "150\r\n");
    Touch(DirData + "Echeance4.cds.new");
    QCOMPARE(l.NewNumber(), 5);
    const int index = l.Add(l.NewNumber(), "D");
    QCOMPARE(l.Compte(index)->InternalNumber(), 5);
    QCOMPARE(l.NewNumber(), 6);
    // An account restored with a number above the counter is skipped too.
    l.Add(9, "Restauré");
    QCOMPARE(l.NewNumber(), 10);
}

void TestTListCompte::damagedVeskIni_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<bool>("bigFile");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QStringList>("names");  // the accounts the program starts with
    QTest::addColumn<bool>("proxyKept");     // settings read before the damage kept
    QTest::addColumn<QByteArray>("cutAfter"); // the file as written, cut short after these bytes
    const QStringList inOrder{"Livret", "Courant"};   // order of the list
    const QStringList byNumber{"Courant", "Livret"};  // rebuilt from the data folder
    // Cut short: the list ([Data], written first) loses its end or all of it.
    QTest::newRow("cut inside the list") << QByteArray() << false << "la liste des comptes y est incomplète (2 annoncés, 1 trouvés)"
                                         << byNumber << false << QByteArray("Numero0=5\r\n");
    QTest::newRow("cut after its first bytes") << QByteArray() << false << "incomplète (2 annoncés, 0 trouvés)"
                                               << byNumber << false << QByteArray("NbCompte=2\r\n");
    QTest::newRow("cut before the count") << QByteArray() << false << "le nombre de comptes n'y figure plus"
                                          << byNumber << false << QByteArray("[Data]\r\n");
    QTest::newRow("binary") << QByteArray("\x00\x13\xfe garbage \x01\x02", 15) << false << "n'est pas du texte"
                            << byNumber << false << QByteArray();
    QTest::newRow("text without sections") << QByteArray("NbCompte=0\r\nautre chose\r\n") << false
                                           << "ni la section [Vesk] ni la section [Data]" << byNumber << false << QByteArray();
    QTest::newRow("emptied") << QByteArray("\r\n") << false << "il est vide" << byNumber << false << QByteArray();
    QTest::newRow("far too big") << QByteArray() << true << "trop volumineux" << byNumber << false << QByteArray();
    QTest::newRow("unreadable colour")
        << QByteArray("[Data]\r\nNbCompte=2\r\nIdCompte=5\r\nCpCompte=5\r\nNumero0=5\r\nNumero1=1\r\n"
                      "[Vesk]\r\nProxyName=proxy\r\nLigneP=rose\r\n")
        << false << "rose" << inOrder << true << QByteArray();
}

// A damaged Vesk.ini never reads as an empty account list: it is kept aside
// untouched, the user is told, and the program starts with the accounts it
// can find.
void TestTListCompte::damagedVeskIni()
{
    QFETCH(QByteArray, damage);
    QFETCH(bool, bigFile);
    QFETCH(QString, why);
    QFETCH(QStringList, names);
    QFETCH(bool, proxyKept);
    QFETCH(QByteArray, cutAfter);
    TTestEnv env;
    {
        TListCompte l;
        l.Add(5, "Livret");
        l.Add(1, "Courant");
        l.Vesk().FProxyName = "proxy";
        l.SaveToFile(true, true);
    }
    const QString vesk = DirAppli + "Vesk.ini";
    if (bigFile) {
        QFile f(vesk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(TIniFile::MaxFileSize * 2));
        f.close();
    } else if (!cutAfter.isEmpty()) {
        const QByteArray written = ReadBytes(vesk);
        const qsizetype at = written.indexOf(cutAfter);
        QVERIFY(at >= 0);
        Touch(vesk, written.left(at + cutAfter.size()));
    } else {
        Touch(vesk, damage);
    }
    const QByteArray damagedBytes = bigFile ? QByteArray() : ReadBytes(vesk);

    TListCompte l;
    l.LoadFromFile();
    QCOMPARE(l.ListNomCompte().Names(), names);
    QCOMPARE(l.Vesk().FProxyName, proxyKept ? QStringLiteral("proxy") : QString());
    QCOMPARE(env.Prompt.Requests.size(), 1);
    const QString text = env.Prompt.Requests.first().text;
    QCOMPARE(env.Prompt.Requests.first().kind, TPromptRequest::Warning);
    QVERIFY2(text.contains(vesk) && text.contains("endommagé") && text.contains(why), qPrintable(text));
    QVERIFY2(text.contains(vesk + ".damaged"), qPrintable(text));
    // Said where the file as it was is kept: Vesk.ini itself is rewritten.
    QVERIFY2(!text.contains("tel quel") && text.contains("est réécrit"), qPrintable(text));
    QCOMPARE(text.contains("reconstituée"), !proxyKept);
    // No account made up from a missing number, no file made for one.
    QVERIFY(!QFile::exists(DirData + "Vesk0.ini"));
    if (bigFile)
        QCOMPARE(QFileInfo(vesk + ".damaged").size(), TIniFile::MaxFileSize * 2);
    else
        QCOMPARE(ReadBytes(vesk + ".damaged"), damagedBytes);
    // The list is written back at once: the next start is a normal one.
    env.Prompt.Reset();
    TListCompte again;
    again.LoadFromFile();
    QCOMPARE(again.ListNomCompte().Names(), names);
    QVERIFY(env.Prompt.Requests.isEmpty());
    // Never a number handed out: the last one (CpCompte) when it could be read.
    const int next = damagedBytes.contains("CpCompte=6") ? 7 : 6;
    QCOMPARE(again.Compte(NewAccount(again, "Nouveau"))->InternalNumber(), next);
    // A second damage keeps the first copy; the same one seen again is not
    // copied twice.
    if (!bigFile) {
        Touch(vesk, damagedBytes);
        TListCompte same;
        same.LoadFromFile();
        QVERIFY(!QFile::exists(vesk + ".damaged2"));
    }
    Touch(vesk, "\x01");
    TListCompte third;
    third.LoadFromFile();
    QVERIFY(QFile::exists(vesk + ".damaged2"));
    QCOMPARE(third.NbCompte(), 2);
}

void TestTListCompte::damagedSettingsFileKeptListed_data()
{
    QTest::addColumn<QByteArray>("clear"); // written scrambled unless it is the raw bytes below
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why");
    QTest::newRow("no account section") << QByteArray() << QByteArray("\x93\x07\xff\x10 bruit") << "Vesk5.ini"
                                        << "les paramètres du compte n'y sont pas";
    QTest::newRow("unreadable colour") << QByteArray("[Compte5]\r\nNom=Livret\r\nColorFond=rose\r\n") << QByteArray()
                                       << "Vesk5.ini" << "rose";
    QTest::newRow("reference codes far too big") << QByteArray() << QByteArray() << "Compte5.ini" << "trop volumineux";
}

// A damaged settings file of one account (too big, garbled) no longer stops
// the start-up: that account stays in the list marked unreadable with the
// reason (its files kept and never written over, the damaged one copied
// aside), the others start, its number is never given again, and a readable
// file put back (a restore) brings it back.
void TestTListCompte::damagedSettingsFileKeptListed()
{
    QFETCH(QByteArray, clear);
    QFETCH(QByteArray, raw);
    QFETCH(QString, file);
    QFETCH(QString, why);
    TTestEnv env;
    {
        TListCompte l;
        l.Add(1, "Courant");
        l.Add(5, "Livret");
        l.Add(7, "Joint");
        l.SetIdCompte(5);
        l.SaveToFile(true, true);
    }
    Touch(DirData + "Compte5.cds", "opérations du livret");
    if (file == "Compte5.ini") {
        QFile f(DirData + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(TIniFile::MaxFileSize + 1));
    } else {
        Touch(DirData + file, clear.isEmpty() ? raw : CesarEncode(clear, CesarShift));
    }
    const QByteArray damaged = ReadBytes(DirData + file);

    TListCompte l;
    l.LoadFromFile();
    QCOMPARE(l.ListNomCompte().Names(), (QStringList{"Courant", "Compte n° 5 (illisible)", "Joint"}));
    QVERIFY2(l.Compte(1)->Illisible.contains(why), qPrintable(l.Compte(1)->Illisible));
    QVERIFY(l.Compte(0)->Illisible.isEmpty() && l.Compte(2)->Illisible.isEmpty());
    QCOMPARE(env.Prompt.Requests.size(), 1);
    const QString text = env.Prompt.Requests.first().text;
    QVERIFY2(text.contains("n° 5") && text.contains(why) && text.contains(DirData + file + ".damaged")
                 && text.contains("marqué illisible"),
             qPrintable(text));
    QCOMPARE(ReadBytes(DirData + file + ".damaged"), damaged);
    QCOMPARE(ReadBytes(DirData + file), damaged); // untouched
    QCOMPARE(ReadBytes(DirData + "Compte5.cds"), QByteArray("opérations du livret"));
    QVERIFY(l.NewNumber() > 7);
    // Saving everything writes nothing over it.
    l.SaveToFile(true, false);
    QCOMPARE(ReadBytes(DirData + file), damaged);
    // Every start says it again, without a second copy.
    env.Prompt.Reset();
    TListCompte again;
    again.LoadFromFile();
    QCOMPARE(again.ListNomCompte().Names(), (QStringList{"Courant", "Compte n° 5 (illisible)", "Joint"}));
    QCOMPARE(env.Prompt.Requests.size(), 1);
    QVERIFY(!QFile::exists(DirData + file + ".damaged2"));
    // A readable file back, as a restore puts it: the account is back.
    QFile::remove(DirData + file);
    {
        TListCompte l2;
        l2.Add(5, "Livret");
        l2.Compte(0)->SaveToFile();
    }
    again.Compte(1)->LoadFromFile();
    QVERIFY(again.Compte(1)->Illisible.isEmpty());
    QCOMPARE(again.Compte(1)->Nom(), QStringLiteral("Livret"));
}

// Unreadable is not damaged: the start-up stops with the system's reason
// and nothing is written or copied.
void TestTListCompte::unreadableSettingsStopAndChangeNothing()
{
    TTestEnv env;
    {
        TListCompte l;
        l.Add(1, "Courant");
        l.Add(5, "Livret");
        l.SaveToFile(true, true);
    }
    QVERIFY(QFile::remove(DirData + "Vesk5.ini"));
    QVERIFY(QDir().mkpath(DirData + "Vesk5.ini"));
    const QByteArray vesk = ReadBytes(DirAppli + "Vesk.ini");
    TListCompte l;
    QVERIFY_THROWS_EXCEPTION(EVeskError, l.LoadFromFile());
    QCOMPARE(ReadBytes(DirAppli + "Vesk.ini"), vesk);
    QVERIFY(QDir(DirData).entryList({"*.damaged*"}, QDir::Files).isEmpty());
}

// A full disk while Vesk.ini is written: the user reads that the disk is
// full and that nothing was changed, and nothing was.
void TestTListCompte::fullDiskWritingVeskIni()
{
    TTestEnv env;
    TListCompte l;
    l.Add(1, "Courant");
    l.SaveToFile(true, true);
    const QByteArray before = ReadBytes(DirAppli + "Vesk.ini");
    l.Add(2, "Livret");
    SetFileStepWatcher([](TFileStep step, const QString& path) {
        return step == TFileStep::Write && path.endsWith("Vesk.ini") ? ENOSPC : 0;
    });
    try {
        l.SaveToFile(false, false);
        SetFileStepWatcher({});
        QFAIL("saved");
    } catch (const EVeskError& e) {
        SetFileStepWatcher({});
        QVERIFY2(e.Message().startsWith("Le disque est plein") && e.Message().contains("Rien n'a été modifié")
                     && e.Message().contains(DirAppli + "Vesk.ini"),
                 qPrintable(e.Message()));
    }
    QCOMPARE(ReadBytes(DirAppli + "Vesk.ini"), before);
    QCOMPARE(QDir(DirAppli).entryList(QDir::Files | QDir::Hidden), QStringList{"Vesk.ini"});
    // Failing while the bytes reach the disk says the same.
    SetFileStepWatcher([](TFileStep step, const QString&) { return step == TFileStep::Sync ? EDQUOT : 0; });
    QVERIFY_THROWS_EXCEPTION(EVeskError, l.SaveToFile(false, false));
    SetFileStepWatcher({});
    QCOMPARE(ReadBytes(DirAppli + "Vesk.ini"), before);
}

// The same on a real full file system, when one is given
// (VESK_FULL_DISK_DIR: an empty folder on a small file system, a tmpfs of a
// few kilobytes for example).
void TestTListCompte::fullDiskForReal()
{
    const QString dir = qEnvironmentVariable("VESK_FULL_DISK_DIR");
    if (dir.isEmpty())
        QSKIP("VESK_FULL_DISK_DIR not set");
    TTestEnv env;
    DirAppli = dir + "/appli/";
    DirData = DirAppli + "Data/";
    QVERIFY(QDir().mkpath(DirData));
    TListCompte l;
    l.Add(1, "Courant");
    l.SaveToFile(false, true);
    const QByteArray before = ReadBytes(DirAppli + "Vesk.ini");
    {
        // Fill what is left.
        QFile filler(dir + "/remplissage");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    for (int i = 0; i < 200; ++i)
        l.Add(i + 2, QStringLiteral("Compte au nom assez long pour remplir le fichier %1").arg(i));
    QString message;
    try {
        l.SaveToFile(false, false);
    } catch (const EVeskError& e) {
        message = e.Message();
    }
    QFile::remove(dir + "/remplissage");
    QVERIFY2(message.startsWith("Le disque est plein") && message.contains("Rien n'a été modifié"), qPrintable(message));
    QCOMPARE(ReadBytes(DirAppli + "Vesk.ini"), before);
    QCOMPARE(QDir(DirAppli).entryList(QDir::Files | QDir::Hidden), QStringList{"Vesk.ini"});
    QDir(DirAppli).removeRecursively();
}

QTEST_MAIN(TestTListCompte)
#include "tst_TListCompte.moc"
