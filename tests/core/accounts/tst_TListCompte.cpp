#include "VeskTest.h"

#include "IniFile.h"
#include "unCesar.h"
#include "unDefinitionCompte.h"
#include "unDefinitionListCompte.h"
#include "unDefinitionVesk.h"
#include "unException.h"
#include "unGlobals.h"
#include "unText.h"

#include <QDir>
#include <QFile>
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
    CurrentCompte = l.Current();
    l.Delete(0);
    QCOMPARE(l.Id(), 1); // it moved up one place
    QCOMPARE(l.Current()->Nom(), QStringLiteral("C"));
    QCOMPARE(CurrentCompte, l.Current());
    l.Delete(1);
    QCOMPARE(l.IdCompte(), -1);
    QCOMPARE(l.Vesk().FIdCompte, -1);
    QVERIFY(!l.Current());
    QVERIFY(!CurrentCompte); // never left pointing at a freed account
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

QTEST_MAIN(TestTListCompte)
#include "tst_TListCompte.moc"
