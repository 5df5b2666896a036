/*
 * Qt unit tests for TListVirement, a list of transfer records stored in an account's INI file
 * under DirData. Each test builds a TTestEnv first and fills a list, often through AddVirement. It
 * then checks counts, the change flag, or what SaveToFile writes and LoadFromFile reads back. The
 * file name comes from FNomCompte, so that field is set before saving or loading, as "Compte2"
 * maps to Compte2.ini here.
 */
#include "VeskTest.h"

#include "IniFile.h"
#include "unDefinitionVirement.h"
#include "unException.h"
#include "unGlobals.h"
#include "unText.h"

#include <QFile>
#include <QTest>

namespace {
// Appends one transfer and fills all five fields. The credit side is fixed to "Virement" and "De "
// plus the debit rubric, so "Loyer" gives LibelleA "De Loyer", which saveLoad checks after the
// round trip.
TVirement* AddVirement(TListVirement& l, const QString& rd, const QString& ld, int compteA)
{
    TVirement* v = l.Virement(l.Add());
    v->RubriqueD = rd;
    v->LibelleD = ld;
    v->CompteA = compteA;
    v->RubriqueA = "Virement";
    v->LibelleA = "De " + rd;
    return v;
}
} // namespace

class TestTListVirement : public QObject {
    Q_OBJECT
private slots:
    void addDeleteClear();
    void saveLoad();
    void missingKeys();
    void writtenOnlyWhenChanged();
    void deletingTheOnlyTransferWritesTotalZero();
};

void TestTListVirement::addDeleteClear()
{
    TTestEnv env;
    TListVirement l;
    QVERIFY(!l.Change());
    QCOMPARE(l.Add(), 0);
    QCOMPARE(l.Add(), 1);
    QVERIFY(l.Change());
    // With entries 0 and 1 present, -1 and 2 sit just outside each end, so both bounds of Delete's
    // index check are exercised.
    for (int bad : {-1, 2}) {
        try {
            l.Delete(bad);
            QFAIL("no error");
        } catch (const EVeskError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Numéro de Virement introuvable"));
        }
    }
    QCOMPARE(l.NbVirement(), 2);
    l.Virement(1)->LibelleD = "second";
    // Deleting index 0 shifts the later entry down, so the one labelled "second" is now at index
    // 0.
    l.Delete(0);
    QCOMPARE(l.Virement(0)->LibelleD, QStringLiteral("second"));
    l.Clear();
    QCOMPARE(l.NbVirement(), 0);
}

void TestTListVirement::saveLoad()
{
    TTestEnv env;
    // The pre-existing Rubrique section checks that saving replaces only the Virement section and
    // keeps the rest of the file.
    QVERIFY(WriteFileAtomic(DirData + "Compte2.ini", "[Rubrique]\r\nAlimentation=-\r\n"));
    TListVirement l;
    l.FNomCompte = "Compte2";
    AddVirement(l, "Épargne", "Livret", 4);
    AddVirement(l, "Loyer", "Juin", 7);
    l.SaveToFile();
    QVERIFY(!l.Change());

    const TIniFile ini(DirData + "Compte2.ini");
    QCOMPARE(ini.ReadString("Rubrique", "Alimentation", ""), QStringLiteral("-")); // other sections kept
    // Keys are numbered from 1 with Total first, and each transfer writes its five fields in the
    // same fixed order.
    QCOMPARE(ini.ReadSection("Virement"),
             (QStringList{"Total", "RubriqueD1", "LibelleD1", "CompteA1", "RubriqueA1", "LibelleA1", "RubriqueD2",
                          "LibelleD2", "CompteA2", "RubriqueA2", "LibelleA2"}));

    TListVirement r;
    r.FNomCompte = "Compte2";
    r.Add(); // cleared by the load
    r.LoadFromFile();
    QVERIFY(!r.Change());
    QCOMPARE(r.NbVirement(), 2);
    QCOMPARE(r.Virement(0)->RubriqueD, QStringLiteral("Épargne"));
    QCOMPARE(r.Virement(0)->CompteA, 4);
    QCOMPARE(r.Virement(1)->LibelleA, QStringLiteral("De Loyer"));
    QCOMPARE(r.Virement(1)->CompteA, 7);
}

void TestTListVirement::missingKeys()
{
    TTestEnv env;
    // Total claims 2 entries, but only RubriqueD1 and an unreadable CompteA2 exist. A missing or
    // unparsable CompteA loads as -1, and missing strings load as empty.
    QVERIFY(WriteFileAtomic(DirData + "Compte3.ini", "[Virement]\r\nTotal=2\r\nRubriqueD1=A\r\nCompteA2=x\r\n"));
    TListVirement l;
    l.FNomCompte = "Compte3";
    l.LoadFromFile();
    QCOMPARE(l.NbVirement(), 2);
    QCOMPARE(l.Virement(0)->RubriqueD, QStringLiteral("A"));
    QCOMPARE(l.Virement(0)->CompteA, -1);
    QCOMPARE(l.Virement(1)->CompteA, -1);
    QVERIFY(l.Virement(1)->LibelleA.isEmpty());
}

void TestTListVirement::writtenOnlyWhenChanged()
{
    TTestEnv env;
    TListVirement l;
    l.FNomCompte = "Compte5";
    AddVirement(l, "A", "B", 1);
    l.SaveToFile();
    l.LoadFromFile();
    // Removing the file and saving an unchanged list shows that SaveToFile writes nothing while
    // Change is false. After SetChange(true) it writes again.
    QVERIFY(QFile::remove(DirData + "Compte5.ini"));
    l.SaveToFile();
    QVERIFY(!QFile::exists(DirData + "Compte5.ini"));
    l.Virement(0)->LibelleA = "changé";
    l.SetChange(true);
    l.SaveToFile();
    QVERIFY(QFile::exists(DirData + "Compte5.ini"));
}

void TestTListVirement::deletingTheOnlyTransferWritesTotalZero()
{
    TTestEnv env;
    TListVirement l;
    l.FNomCompte = "Compte6";
    AddVirement(l, "A", "B", 1);
    l.SaveToFile();
    // After the only entry is deleted, the save must still write Total=0, so that a reload yields
    // an empty list rather than the old entry.
    l.Delete(0);
    l.SaveToFile();
    const TIniFile ini(DirData + "Compte6.ini");
    QCOMPARE(ini.ReadInteger("Virement", "Total", -1), 0);
    TListVirement r;
    r.FNomCompte = "Compte6";
    r.LoadFromFile();
    QCOMPARE(r.NbVirement(), 0);
}

QTEST_MAIN(TestTListVirement)
#include "tst_TListVirement.moc"
