// Migration of older data folders: versions, field-name repair keeping the
// identifiers, schedule count, transaction kind "Commentaire".
#include "VeskTest.h"

#include "IniFile.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "MyClientDataSet.h"
#include "dmTransfert.h"
#include "unSchemas.h"

#include <QFile>
#include <QTest>

namespace {
// Field names as an older version stored them: in "Libellé" the accented letter became a question
// mark, and in "Crédit" it became the Unicode replacement character. The migration is expected to
// turn both back into the correct names.
const QString KOldLibelle = QStringLiteral("Libell?");
const QString KOldCredit = QStringLiteral("Cr") + QChar(0xFFFD) + QStringLiteral("dit");

// Field definitions as an older version wrote them: the accented letter of
// "Libellé" and "Crédit" lost.
void OldNames(TMyClientDataSet& t)
{
    // The definitions are copied before the list is cleared, then re-added in their original
    // order, so field positions stay the same and only the two names change.
    QList<TFieldDef> defs = t.FieldDefs();
    t.ClearFieldDefs();
    // Each definition is taken by value, so the rename changes only the copy that is added back.
    for (TFieldDef d : defs) {
        if (d.Name == QStringLiteral("Libellé"))
            d.Name = KOldLibelle;
        else if (d.Name == QStringLiteral("Crédit"))
            d.Name = KOldCredit;
        // The Calculated flag is carried over, so "Crédit" stays a calculated field under its
        // damaged name; identifiersKeptWithGaps later checks that it is still calculated after
        // repair.
        t.AddFieldDef(d.Name, d.DataType, d.Size, d.Calculated);
    }
}

// Records numbered 1 .. `count`; those in `drop` deleted again.
void WriteTable(TMyClientDataSet& t, const QString& path, int count, const QList<int>& drop)
{
    // On the freshly created table the auto-increment field numbers the appended records from 1,
    // so record i gets identifier i; the `drop` list relies on that.
    t.CreateDataSet();
    for (int i = 1; i <= count; ++i) {
        t.Append();
        t.FieldByName("IdCompte")->SetAsInteger(1);
        // The day is the record number, so `count` must stay at 31 or below; the tests use at most
        // 7.
        t.FieldByName("Date")->SetAsDate(QDate(2005, 1, i));
        // The value is written under the damaged name, since OldNames renamed the definition and
        // "Libellé" no longer exists here.
        t.FieldByName(KOldLibelle)->SetAsString(QStringLiteral("Lib%1").arg(i));
        // Montant is 10 × i, so record 5 holds 50, as identifiersKeptWithGaps checks.
        t.FieldByName("Montant")->SetAsFloat(i * 10);
        t.FieldByName("RD")->SetAsString("-");
        t.Post();
    }
    // Deletions come after all the appends, so the counter has already reached `count`. With count
    // 7 and drop {3, 4, 6, 7}, records 1, 2 and 5 remain, but the next number is still 8.
    for (int id : drop) {
        QVERIFY(t.Locate(t.GetAutoIncField(), id));
        t.Delete();
    }
    // The table is saved and closed so that the migration finds the file on disk and opens it
    // itself.
    t.SaveToFile(path, false);
    t.Close();
}

void WriteOldMois(const QString& path, int count, const QList<int>& drop)
{
    TMyClientDataSet t;
    t.Backup = false;
    DefineMoisFields(t);
    OldNames(t);
    WriteTable(t, path, count, drop);
}

// Writes a schedule table in the old layout, which has no "Nombre" field; by default nothing is
// deleted.
void WriteOldEcheance(const QString& path, int count, const QList<int>& drop = {})
{
    TMyClientDataSet t;
    t.Backup = false;
    DefineEcheanceFields(t, false);
    OldNames(t);
    WriteTable(t, path, count, drop);
}

void WriteTransactions(int n, const QStringList& kinds)
{
    // Writes the layout the migration reads: in section "Transactions", a "Total" count followed
    // by Trans1 … TransN, numbered from 1.
    TIniFile ini(DirData + QStringLiteral("Compte%1.ini").arg(n));
    ini.WriteInteger("Transactions", "Total", int(kinds.size()));
    for (int i = 0; i < kinds.size(); ++i)
        ini.WriteString("Transactions", QStringLiteral("Trans%1").arg(i + 1), kinds[i]);
    // UpdateFile writes the values to disk; the test fails here if that does not succeed.
    QVERIFY(ini.UpdateFile());
}

QStringList Transactions(int n)
{
    const TIniFile ini(DirData + QStringLiteral("Compte%1.ini").arg(n));
    QStringList r;
    // A file or key that is absent gives a total of 0, so an account without an ini file yields an
    // empty list.
    const int total = ini.ReadInteger("Transactions", "Total", 0);
    for (int i = 1; i <= total; ++i)
        r << ini.ReadString("Transactions", QStringLiteral("Trans%1").arg(i), QString());
    return r;
}

// Identifiers and the named text field of a table file, in identifier order.
QStringList Content(const QString& path, const QString& field)
{
    TMyClientDataSet t;
    t.Backup = false;
    t.LoadFromFile(true, path);
    // Sorting on the auto-increment field gives identifier order whatever the table's default
    // index is; Fields(0) is then read as that identifier.
    t.SetIndexFieldNames(t.GetAutoIncField());
    QStringList r;
    for (t.First(); !t.Eof(); t.Next())
        r << QStringLiteral("%1:%2").arg(t.Fields(0)->AsInteger()).arg(t.FindField(field) ? t.FieldByName(field)->AsString() : "?");
    return r;
}

QStringList FieldNames(const QString& path)
{
    TMyClientDataSet t;
    t.Backup = false;
    t.LoadFromFile(true, path);
    QStringList r;
    for (const TFieldDef& d : t.FieldDefs())
        r << d.Name;
    return r;
}
} // namespace

class TestDmTransfert : public QObject {
    Q_OBJECT
private slots:
    // "converted" means CheckVersion returns true and the version becomes "5.0". "commentaire"
    // means "Commentaire" is appended to each account's kinds. "nombre" means the schedule gains
    // "Nombre" and leaves a .bak file. "repaired" means the damaged names are restored. The rows
    // show the thresholds: 4.5 and 4.51 get every step, 4.6 skips Commentaire, 4.8 only repairs
    // names, and 5.0 does nothing. Versions below 4.5, words, and a comma decimal are all refused
    // with the warning.
    void checkVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("converted");
        QTest::addColumn<bool>("commentaire");
        QTest::addColumn<bool>("nombre");
        QTest::addColumn<bool>("repaired");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        const QStringList tooOld{"Version trop ancienne"};
        QTest::newRow("4.5") << "4.5" << true << true << true << true << none;
        QTest::newRow("4.51") << "4.51" << true << true << true << true << none;
        QTest::newRow("4.6") << "4.6" << true << false << true << true << none;
        QTest::newRow("4.8") << "4.8" << true << false << false << true << none;
        QTest::newRow("5.0") << "5.0" << false << false << false << false << none;
        QTest::newRow("3.9") << "3.9" << false << false << false << false << tooOld;
        QTest::newRow("text") << "quatre" << false << false << false << false << tooOld;
        QTest::newRow("decimal comma") << "4,5" << false << false << false << false << tooOld;
    }
    void checkVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, converted);
        QFETCH(bool, commentaire);
        QFETCH(bool, nombre);
        QFETCH(bool, repaired);
        QFETCH(QStringList, messages);
        TTestEnv env;
        TListCompte list;
        list.Add(1, "Courant");
        // Account 2 has no table files at all; its ini file must still be converted without the
        // run failing.
        list.Add(2, "Livret"); // no schedule file, no operations
        list.Vesk().FVersion = version;
        WriteOldMois(DirData + "Compte1.cds", 3, {});
        WriteOldEcheance(DirData + "Echeance1.cds", 3);
        WriteTransactions(1, {"Carte", "Chèque", "Virement"});
        WriteTransactions(2, {"Prélèvement"});

        TdtmTransfert migration;
        // chopped(1) drops the trailing separator, yet DirData comes out identical, so SetDirAppli
        // supplies the separator itself.
        migration.SetDirAppli(DirAppli.chopped(1)); // a root given without its separator
        QCOMPARE(migration.DirData(), DirData);
        QCOMPARE(migration.CheckVersion(list), converted);
        // When nothing is converted the version is left untouched, including for "5.0", where
        // CheckVersion returns false.
        QCOMPARE(list.Vesk().FVersion, converted ? QStringLiteral("5.0") : version);
        QCOMPARE(env.Prompt.Texts(), messages);

        const QStringList one{"Carte", "Chèque", "Virement"};
        const QStringList two{"Prélèvement"};
        QCOMPARE(Transactions(1), commentaire ? one + QStringList{"Commentaire"} : one);
        QCOMPARE(Transactions(2), commentaire ? two + QStringList{"Commentaire"} : two);
        const QStringList echeance = FieldNames(DirData + "Echeance1.cds");
        QCOMPARE(echeance.contains("Nombre"), nombre);
        // A backup of the schedule exists exactly when "Nombre" was added.
        QCOMPARE(QFile::exists(DirData + "Echeance1.bak"), nombre);
        for (const QString& file : {QStringLiteral("Compte1.cds"), QStringLiteral("Echeance1.cds")}) {
            const QStringList names = FieldNames(DirData + file);
            // Both the account table and the schedule are checked, since both were written with
            // damaged names.
            QCOMPARE(names.contains("Libellé"), repaired);
            QCOMPARE(names.contains(KOldLibelle), !repaired);
            QCOMPARE(names.contains("Crédit"), repaired);
        }
        // The file is read under whichever name it has; identifiers 1 to 3 and their texts must
        // survive in both cases.
        QCOMPARE(Content(DirData + "Compte1.cds", repaired ? "Libellé" : KOldLibelle), (QStringList{"1:Lib1", "2:Lib2", "3:Lib3"}));
    }

    void identifiersKeptWithGaps()
    {
        TTestEnv env;
        const QString file = DirData + "Compte1.cds";
        WriteOldMois(file, 7, {3, 4, 6, 7}); // 1, 2, 5 left; 6 and 7 used up
        TdtmTransfert migration;
        migration.SetDirAppli(DirAppli);
        migration.ReFormatField(file);
        QCOMPARE(Content(file, "Libellé"), (QStringList{"1:Lib1", "2:Lib2", "5:Lib5"}));
        QVERIFY(!QFile::exists(DirData + "Compte1.bak")); // replaced, no backup

        TMyClientDataSet t;
        t.LoadFromFile(true, file);
        QCOMPARE(t.RecordCount(), 3);
        // "Crédit" gets its correct name back and stays calculated.
        QVERIFY(t.FieldDefs()[t.FieldIndex("Crédit")].Calculated);
        QVERIFY(t.Locate("IdData", 5));
        QCOMPARE(t.FieldByName("Montant")->AsFloat(), 50.0);
        QCOMPARE(t.FieldByName("Date")->AsDate(), QDate(2005, 1, 5));
        t.Append(); // freed numbers are never handed out again
        QCOMPARE(t.FieldByName("IdData")->AsInteger(), 8);
        t.Cancel();
        t.Close();
        // The module is ready for the next file.
        QCOMPARE(migration.cdsNew->FieldDefs().size(), 0);
        QVERIFY(!migration.cdsNew->Active());
    }

    // There is no auto-increment field here, so Content, which sorts on that field, is not used;
    // only the names and the record count are checked.
    void tableWithoutAutoIncrement()
    {
        TTestEnv env;
        const QString file = DirData + "Liste.cds";
        {
            TMyClientDataSet t;
            t.Backup = false;
            t.AddFieldDef("Nom", TFieldType::ftString, 20);
            t.AddFieldDef(QStringLiteral("R") + QChar(0xFFFD) + QStringLiteral("f"), TFieldType::ftInteger);
            t.CreateDataSet();
            for (int i = 0; i < 3; ++i) {
                t.Append();
                t.Fields(0)->SetAsString(QStringLiteral("n%1").arg(i));
                t.Fields(1)->SetAsInteger(i);
                t.Post();
            }
            t.SaveToFile(file, false);
        }
        TdtmTransfert migration;
        migration.SetDirAppli(DirAppli);
        migration.ReFormatField(file);
        // Only the damaged name changes; "Nom" is left as it was.
        QCOMPARE(FieldNames(file), (QStringList{"Nom", "Réf"}));
        TMyClientDataSet t;
        t.LoadFromFile(true, file);
        QCOMPARE(t.RecordCount(), 3);
    }

    void schedulesCountedAndIdentifiersKept()
    {
        TTestEnv env;
        const QString file = DirData + "Echeance4.cds";
        WriteOldEcheance(file, 4, {2}); // 1, 3, 4
        TdtmTransfert migration;
        migration.SetDirAppli(DirAppli);
        migration.UpdateEcheanceNombre(4);
        // Every schedule that survives gets Nombre 0, and the gap left by deleted identifier 2 is
        // kept.
        QCOMPARE(Content(file, "Nombre"), (QStringList{"1:0", "3:0", "4:0"}));
        QCOMPARE(Content(file, "Libellé"), (QStringList{"1:Lib1", "3:Lib3", "4:Lib4"}));
        QVERIFY(QFile::exists(DirData + "Echeance4.bak"));
        // The backup keeps the old layout, without "Nombre".
        QVERIFY(!FieldNames(DirData + "Echeance4.bak").contains("Nombre"));
    }

    void emptyScheduleDeleted()
    {
        TTestEnv env;
        WriteOldEcheance(DirData + "Echeance3.cds", 0);
        TdtmTransfert migration;
        migration.SetDirAppli(DirAppli);
        // A schedule file with no records is removed rather than converted.
        migration.UpdateEcheanceNombre(3);
        QVERIFY(!QFile::exists(DirData + "Echeance3.cds"));
        migration.UpdateEcheanceNombre(9); // no file: nothing to do
    }

    // A field of a type the migration does not know stops the conversion:
    // the warning, the version stays, and a second run does not add
    // "Commentaire" twice.
    void unknownTypeStopsConversion()
    {
        TTestEnv env;
        TListCompte list;
        list.Add(1, "Courant");
        list.Vesk().FVersion = "4.5";
        WriteTransactions(1, {"Carte"});
        {
            TMyClientDataSet t;
            t.Backup = false;
            t.AddFieldDef("IdData", TFieldType::ftAutoInc);
            // The wide-string field is the type the migration is expected to refuse.
            t.AddFieldDef("Texte", TFieldType::ftWideString, 10);
            t.CreateDataSet();
            t.EmptyDataSet();
            // This file belongs to no account, yet the run is expected to stop on it.
            t.SaveToFile(DirData + "Autre.cds", false);
        }
        TdtmTransfert migration;
        migration.SetDirAppli(DirAppli);
        QVERIFY(!migration.CheckVersion(list));
        QCOMPARE(env.Prompt.Texts(), QStringList{"Les données proviennent d'une ancienne version et\n"
                                                 "n'ont pu être correctement converties. Contactez-moi !"});
        QCOMPARE(env.Prompt.Requests[0].kind, TPromptRequest::Warning);
        QCOMPARE(list.Vesk().FVersion, QStringLiteral("4.5"));
        // cdsNew is closed even when the conversion fails.
        QVERIFY(!migration.cdsNew->Active());

        QFile::remove(DirData + "Autre.cds");
        // Once the offending file is gone the second run succeeds, and account 1 ends with exactly
        // one "Commentaire".
        QVERIFY(migration.CheckVersion(list));
        QCOMPARE(Transactions(1), (QStringList{"Carte", "Commentaire"}));
    }
};

QTEST_GUILESS_MAIN(TestDmTransfert)
#include "tst_dmTransfert.moc"
