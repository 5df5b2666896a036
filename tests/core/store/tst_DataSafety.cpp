// What the store does with files that cannot be used as they are: a damaged
// table recovered from its backup and kept aside, a lock or a newer format
// refused with nothing changed, a table gone missing beside its backup, one
// removed on purpose, damaged schedules without backup, balances that
// disagree with the table, and the stops between the writes of a save and of
// a mailbox take-over.
#include "VeskTest.h"
#include "StoreFixture.h"

#include "unDefinition.h"
#include "unFileSteps.h"
#include "unGlobals.h"
#include "unUpdateCompte.h"
#include "dmDataBase.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>
#include <sqlite3.h>

namespace {
const QString KRecoveryStart = QStringLiteral("Erreur lors de la lecture des données.\rLe programme essaie avec le fichier de sauvegarde ...");

QString Data(const char* name) { return DirData + QLatin1String(name); }

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

bool Sql(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class TNoBackup : public TUpdateCompteHost {
public:
    void AutoBackup(TCompte*) override {}
};
} // namespace

class TestDataSafety : public QObject, protected TStoreFixture {
    Q_OBJECT
private:
    TCompte* Compte() const { return FList->Compte(0); }
    TMyClientDataSet* Mois() const { return FStore->Ta_Mois; }

    void AddOp(const QDate& date, const QString& pointe, double montant, const QString& rd = QStringLiteral("-"))
    {
        Mois()->Append();
        Mois()->FieldByName("IdCompte")->SetAsInteger(1);
        Mois()->FieldByName("Date")->SetAsDate(date);
        Mois()->FieldByName("Pointe")->SetAsString(pointe);
        Mois()->FieldByName("Montant")->SetAsFloat(montant);
        Mois()->FieldByName("RD")->SetAsString(rd);
        Mois()->FieldByName("Rubrique")->SetAsString("Divers");
        Mois()->Post();
        const double s = rd == "+" ? montant : -montant;
        if (pointe != "X")
            Compte()->Solde += Eur(s);
        if (pointe == "C" || pointe == "P")
            Compte()->SoldeI += Eur(s);
        FStore->UpdateSolde(Mois()->FieldByName("IdData")->AsInteger());
    }
    // Account 1 with an opening balance of 100.00 and `n` operations, saved
    // `saves` times (one operation more each time) and closed.
    void SavedAccount(int n, int saves = 2)
    {
        Compte()->Solde = Compte()->SoldeI = Eur(100);
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
        for (int s = 0; s < saves; ++s) {
            for (int i = 0; i < (s == 0 ? n - saves + 1 : 1); ++i)
                AddOp(QDate(2011, 3, 1).addDays(i % 14), "C", 1.25 + i);
            FStore->SaveDataCompte(Compte(), false);
        }
        FStore->SaveDataCompte(Compte(), true);
    }
    // A fresh start: a new store and the account as its settings file says.
private slots:
    void init()
    {
        SetUpStore();
    }
    void cleanup() { TearDownStore(); }

    // A damaged table is replaced by its backup, said once, and kept aside.
    void damagedTableRecoveredAndKeptAside()
    {
        SavedAccount(5);
        WriteBytes(Data("Compte1.cds"), "abîmé");
        Restart();
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
        QCOMPARE(Mois()->RecordCount(), 5); // the backup: one operation less
        const QStringList texts = FEnv->Prompt.Texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith(KRecoveryStart), qPrintable(texts[0]));
        QVERIFY(texts[0].contains("Compte1.cds.damaged"));
        // The balances follow the table that was read, and the user is told.
        QVERIFY(texts[1].contains("recalculés"));
        QCOMPARE(Bytes(Data("Compte1.cds.damaged")), QByteArray("abîmé"));
    }

    // A lock, a newer format: the account does not open and nothing moves.
    void notDamageLeavesFilesAlone_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("says");
        QTest::newRow("newer version") << false << "version plus récente";
        QTest::newRow("locked") << true << "verrouillé";
    }
    void notDamageLeavesFilesAlone()
    {
        QFETCH(bool, locked);
        QFETCH(QString, says);
        SavedAccount(5);
        sqlite3* holder = nullptr;
        if (locked) {
            sqlite3_open(QFile::encodeName(Data("Compte1.cds")).constData(), &holder);
            QCOMPARE(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            QVERIFY(Sql(Data("Compte1.cds"), "UPDATE meta SET value = 9 WHERE key = 'version'"));
        }
        const QByteArray table = Bytes(Data("Compte1.cds")), bak = Bytes(Data("Compte1.bak"));
        Restart();
        QVERIFY(!LoadCompteData(*FStore, 0, true));
        if (holder)
            sqlite3_close(holder);
        const QStringList texts = FEnv->Prompt.Texts();
        QVERIFY2(!texts.isEmpty() && texts[0].contains(says), qPrintable(texts.join('|')));
        QVERIFY(!texts.join('|').contains("supprimer ce compte"));
        QCOMPARE(Bytes(Data("Compte1.cds")), table);
        QCOMPARE(Bytes(Data("Compte1.bak")), bak);
        QVERIFY(!QFile::exists(Data("Compte1.cds.damaged")));
    }

    // The table gone, its backup there: the backup comes back, never a new
    // empty account whose saves would push the backup out.
    void missingTableComesBackFromBackup()
    {
        SavedAccount(6);
        QVERIFY(QFile::remove(Data("Compte1.cds")));
        Restart();
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
        QCOMPARE(Mois()->RecordCount(), 6);
        QVERIFY(FEnv->Prompt.Texts().value(0).startsWith(KRecoveryStart));
        QVERIFY(QFile::exists(Data("Compte1.cds")));
    }

    // Removed by the program itself (only the opening balance left): the
    // operations the user deleted stay deleted, also after a restart.
    void removedOnPurposeStaysEmpty()
    {
        SavedAccount(4);
        Restart();
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
        while (Mois()->RecordCount() > 1) {
            Mois()->Last();
            if (Mois()->FieldByName("IdData")->AsInteger() == 1)
                Mois()->First();
            Compte()->Solde += Mois()->FieldByName("Montant")->AsMoney();
            Compte()->SoldeI += Mois()->FieldByName("Montant")->AsMoney();
            Mois()->Delete();
        }
        FStore->SaveDataCompte(Compte(), true);
        QVERIFY(!QFile::exists(Data("Compte1.cds")));
        QVERIFY(QFile::exists(Data("Compte1.bak")));
        Restart();
        QVERIFY(Compte()->TableVide);
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
        QCOMPARE(Mois()->RecordCount(), 1);
        QVERIFY(FEnv->Prompt.Texts().isEmpty());
        // A new operation makes it a table again.
        AddOp(QDate(2011, 3, 3), "C", 2);
        FStore->SaveDataCompte(Compte(), true);
        Restart();
        QVERIFY(!Compte()->TableVide);
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
        QCOMPARE(Mois()->RecordCount(), 2);
    }

    // Damaged schedules without backup: kept aside, the account opens
    // without schedules and the user knows what was lost.
    void damagedSchedulesWithoutBackup()
    {
        SavedAccount(3);
        WriteBytes(Data("Echeance1.cds"), "pas une table");
        Restart();
        QVERIFY(LoadCompteData(*FStore, 0, true));
        QVERIFY(FStore->Ta_Echeance->Active());
        QCOMPARE(FStore->Ta_Echeance->RecordCount(), 0);
        QCOMPARE(Mois()->RecordCount(), 4);
        const QString text = FEnv->Prompt.Texts().join('|');
        QVERIFY2(text.contains("opérations programmées") && text.contains("Echeance1.cds.damaged"), qPrintable(text));
        QVERIFY(!text.contains("supprimer ce compte"));
        QCOMPARE(Bytes(Data("Echeance1.cds.damaged")), QByteArray("pas une table"));
    }

    // Balances in the settings that disagree with the table are repaired
    // from it, once, and the repair is saved.
    void balancesRepairedFromTable_data()
    {
        QTest::addColumn<double>("solde");
        QTest::addColumn<double>("soldeI");
        QTest::newRow("real balance") << 1.0 << 0.0;
        QTest::newRow("instant balance") << 0.0 << -0.01;
        QTest::newRow("both") << 250.0 << 3.0;
    }
    void balancesRepairedFromTable()
    {
        QFETCH(double, solde);
        QFETCH(double, soldeI);
        SavedAccount(4);
        const TMoney rightSolde = Compte()->Solde, rightSoldeI = Compte()->SoldeI;
        Compte()->Solde += Eur(solde);
        Compte()->SoldeI += Eur(soldeI);
        Compte()->SaveToFile();
        Restart();
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
        QCOMPARE(FEnv->Prompt.Texts().size(), 1);
        QCOMPARE(Compte()->Solde.Cents(), rightSolde.Cents());
        QCOMPARE(Compte()->SoldeI.Cents(), rightSoldeI.Cents());
        Restart();
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
        QVERIFY2(FEnv->Prompt.Texts().isEmpty(), qPrintable(FEnv->Prompt.Texts().join('|')));
    }

    void repairSaysWhatHappened_data()
    {
        QTest::addColumn<bool>("stop");     // a stop between the table's save and the settings'
        QTest::addColumn<bool>("diskFull"); // the settings cannot be written at the load
        QTest::newRow("balances changed by hand") << false << false;
        QTest::newRow("stop between the two writes") << true << false;
        QTest::newRow("stop, then the disk full") << true << true;
        QTest::newRow("changed by hand, disk full") << false << true;
    }
    // The repair at the load names a stop only when there was one, and a
    // full disk does not keep the account from opening: the load says so
    // and what to do, never to restore (which would lose the newer table).
    void repairSaysWhatHappened()
    {
        QFETCH(bool, stop);
        QFETCH(bool, diskFull);
        SavedAccount(4);
        const TMoney right = Compte()->Solde;
        if (stop) {
            const QByteArray settings = Bytes(Compte()->SettingsPath());
            QVERIFY(FStore->LoadDataCompte(Compte(), true));
            AddOp(QDate(2011, 3, 20), "C", 10);
            FStore->SaveDataCompte(Compte(), true);
            WriteBytes(Compte()->SettingsPath(), settings);
        } else {
            Compte()->Solde += Eur(120.5);
            Compte()->SaveToFile();
        }
        Restart();
        const QString path = Compte()->SettingsPath();
        if (diskFull)
            SetFileStepWatcher([path](TFileStep step, const QString& p) { return step == TFileStep::Write && p == path ? ENOSPC : 0; });
        const bool loaded = FStore->LoadDataCompte(Compte(), true);
        SetFileStepWatcher({});
        QVERIFY(loaded);
        QCOMPARE(Compte()->Solde.Cents(), (stop ? right - Eur(10) : right).Cents());
        const QStringList texts = FEnv->Prompt.Texts();
        QCOMPARE(texts.size(), diskFull ? 2 : 1);
        QCOMPARE(texts[0].contains(QStringLiteral("arrêt")), stop);
        QVERIFY2(texts[0].contains(QStringLiteral("recalculés")), qPrintable(texts[0]));
        if (diskFull) {
            QVERIFY2(texts[1].startsWith(QStringLiteral("Le disque est plein")) && texts[1].contains(QStringLiteral("Libérez"))
                         && !texts[1].contains(QStringLiteral("restauration")),
                     qPrintable(texts[1]));
        }
    }

    // A stop after the table was saved and before the settings file was: the
    // next load takes the month reached and the balances from the table, and
    // a catch-up run again adds nothing twice.
    void stopBetweenTableAndSettings()
    {
        Compte()->Solde = Compte()->SoldeI = Eur(100);
        Compte()->Annee = 2011;
        Compte()->Mois = 1;
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(FStore->LoadDataCompte(Compte(), false));
        TMyClientDataSet* e = FStore->Ta_Echeance;
        e->Append();
        e->FieldByName("Date")->SetAsDate(QDate(2011, 1, 5));
        e->FieldByName("Periode")->SetAsInteger(1);
        e->FieldByName("Nombre")->SetAsInteger(2);
        e->FieldByName("Montant")->SetAsFloat(40);
        e->FieldByName("RD")->SetAsString("-");
        e->FieldByName("Rubrique")->SetAsString("Logement");
        e->Post();
        FStore->SaveDataCompte(Compte(), true);
        const QByteArray settings = Bytes(Compte()->SettingsPath());
        const QByteArray schedules = Bytes(Data("Echeance1.cds"));

        TNoBackup host;
        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &host));
        // The stop: the settings file is the one from before the catch-up
        // (and the schedules too).
        WriteBytes(Compte()->SettingsPath(), settings);
        WriteBytes(Data("Echeance1.cds"), schedules);
        Restart();
        QCOMPARE(Compte()->Mois, 1);
        QVERIFY(UpdateCompte(*FStore, 0, 2011, 3, &host));
        Restart();
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(FStore->LoadDataCompte(Compte(), false));
        QCOMPARE(Compte()->Mois, 3);
        QCOMPARE(Mois()->RecordCount(), 3); // opening, February, March
        QCOMPARE(Compte()->Solde.Cents(), 2000);
        QCOMPARE(FStore->Ta_Echeance->RecordCount(), 0); // two occurrences, done
    }

    // The mailbox is deleted only once the table holding its transfers is on
    // disk; a stop on either side of the table save takes it over once.
    void mailboxTakenOverOnce_data()
    {
        QTest::addColumn<bool>("tableSaved");
        QTest::newRow("stop before the table is saved") << false;
        QTest::newRow("stop after the table is saved") << true;
    }
    void mailboxTakenOverOnce()
    {
        QFETCH(bool, tableSaved);
        SavedAccount(2);
        WriteBytes(Data("VirCompte1.dat"), "Famille\x11" "Cadeau\x11" "01/03/2011\x11" "25\r\n");
        Restart();
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
        QVERIFY(FStore->MiseAJourVirement(Compte()));
        QCOMPARE(Mois()->RecordCount(), 4);
        if (tableSaved)
            Mois()->SaveToFile(); // the settings and the mailbox not yet
        Mois()->FileName.clear(); // the stop: nothing more reaches the disk
        Restart();
        QVERIFY(LoadCompteData(*FStore, 0, true));
        QCOMPARE(Mois()->RecordCount(), 4);
        QCOMPARE(Compte()->Solde.Cents(), 12250);
        QVERIFY(QDir(DirData).entryList({"VirCompte1*"}).isEmpty());
        Restart();
        QVERIFY(LoadCompteData(*FStore, 0, true));
        QCOMPARE(Mois()->RecordCount(), 4);
        QVERIFY(FEnv->Prompt.Texts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDataSafety)
#include "tst_DataSafety.moc"
