// Backup and restore of a 100,000-operation account: the automatic backup
// (four files compressed into an archive) and the whole restore command
// (archive checked and staged, files replaced, account list saved).
#include "TPrompt.h"
#include "unArchive.h"
#include "unBackup.h"
#include "unDefinition.h"
#include "unGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Row count of the main operations table built for account 3; the throughput figures of both
// benchmarks are measured against this account.
constexpr int kOperations = 100000;

// An operations table shaped like the real ones: one SQLite file with the
// columns of an operation, filled with plausible values.
void MakeTable(const QString& path, int rows, quint32 seed)
{
    // Any earlier file is removed first because the script's CREATE TABLE has no IF NOT EXISTS, so
    // a leftover file would stop the script at that statement.
    QFile::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // With the journal off and a single transaction that is committed only after the last row, the
    // 100,000 inserts are written once instead of once each.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; BEGIN;"
                 "CREATE TABLE records(IdData INTEGER PRIMARY KEY, IdCompte INTEGER, Pointe TEXT,"
                 " BanquePointage TEXT, Date REAL, BanqueDate REAL, Rubrique TEXT, Libelle TEXT,"
                 " BanqueLibelle TEXT, Transac TEXT, Montant REAL, Solde REAL, RD TEXT, Comment TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // One prepared statement serves every row: each pass binds all fourteen columns, steps, then
    // resets.
    sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    static const char* rubriques[] = {"Alimentation", "Auto / Moto", "Habitation", "Loisirs", "Santé",
                                      "Salaire", "Impôts", "Banque", "Habillement", "Divers"};
    static const char* libelles[] = {"Carrefour", "Essence", "Loyer", "Cinéma", "Pharmacie", "Virement salaire",
                                     "Impôt sur le revenu", "Frais bancaires", "Vêtements", "Retrait DAB"};
    static const char* kinds[] = {"CB", "Chèque", "Prélèvement", "Virement", "Retrait"};
    // A seeded generator makes the same seed give the same table on every run.
    QRandomGenerator rng(seed);
    double solde = 1000;
    for (int i = 1; i <= rows; ++i) {
        // The same index r picks both the category and the label, so they match; r == 5 is the
        // salary pair, the only credit. Amounts run from 0.00 to 499.99.
        const int r = int(rng.bounded(10));
        const double montant = double(rng.bounded(50000)) / 100.0;
        const bool credit = r == 5;
        solde += credit ? montant : -montant;
        // This text lives only for one pass of the loop, so column 9 is bound with
        // SQLITE_TRANSIENT, which copies it. The literals use SQLITE_STATIC.
        const QByteArray banque = "PRLV SEPA " + QByteArray(libelles[r]).toUpper() + " " + QByteArray::number(rng.bounded(1000000));
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, 3);
        sqlite3_bind_text(st, 3, rng.bounded(10) < 9 ? "P" : "C", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "P", -1, SQLITE_STATIC);
        // The date grows by a tenth per row (row 10 gives 36001), and the bank date is always one
        // day later.
        sqlite3_bind_double(st, 5, 36000 + i / 10.0);
        sqlite3_bind_double(st, 6, 36000 + i / 10.0 + 1);
        sqlite3_bind_text(st, 7, rubriques[r], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, libelles[r], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 9, banque.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 10, kinds[rng.bounded(5)], -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 11, montant);
        sqlite3_bind_double(st, 12, solde);
        sqlite3_bind_text(st, 13, credit ? "+" : "-", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 14, rng.bounded(20) == 0 ? "Remboursement attendu" : "", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// If the file cannot be opened, nothing is written and no error is reported.
void WriteText(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// A data folder holding account 3 "Compte joint" with its four files.
struct TAccount {
    QTemporaryDir Dir;
    TListCompte List;
    // Sum of the sizes of the files BackupCompteFiles(3) lists, used as bytes processed per
    // iteration.
    qint64 Bytes = 0;

    TAccount()
    {
        // These assignments point the program's folder globals at the temporary directory, so the
        // backup and restore code only touches it.
        DirProgram = Dir.path() + "/program/";
        DirAppli = Dir.path() + "/appli/";
        DirData = DirAppli + "Data/";
        QDir().mkpath(DirData);
        QDir().mkpath(DirAppli + "Backup");
        List.Add(3, "Compte joint");
        // The backup folder is set before SaveToFile, so the saved account carries it.
        List.Compte(0)->Backup = DirAppli + "Backup";
        List.Compte(0)->SaveToFile();
        QByteArray refs = "[Rubriques]\r\n";
        // The loop writes 400 label lines whose categories cycle through 40 values (i % 40).
        for (int i = 0; i < 400; ++i)
            refs += "Libelle" + QByteArray::number(i) + "=Catégorie " + QByteArray::number(i % 40) + "|CB\r\n";
        WriteText(DirData + "Compte3.ini", refs);
        MakeTable(DirData + "Compte3.cds", kOperations, 42);
        MakeTable(DirData + "Echeance3.cds", 40, 7);
        // The size is summed only after every file is written, so it covers what the backup reads.
        for (const QString& f : BackupCompteFiles(3))
            Bytes += QFileInfo(f).size();
    }
};

TAccount& Account()
{
    // The account is built once, on first use, and shared by both benchmarks. Setup stays out of
    // the timed loops, and the restore reads the folder the backup wrote.
    static TAccount a;
    return a;
}

// Answers the restore's file chooser and confirmation.
class TBenchPrompt : public TPrompt {
public:
    QString Archive;

protected:
    // File choosers get the archive path, every yes/no question is answered yes, and any other
    // request gets an empty QVariant.
    QVariant Ask(const TPromptRequest& r) override
    {
        if (r.kind == TPromptRequest::OpenFile || r.kind == TPromptRequest::SaveFile)
            return Archive;
        if (r.kind == TPromptRequest::YesNo)
            return true;
        return {};
    }
};

// Every hook of the restore is a no-op, and LoadCompte reports success.
class TBenchHost : public TRestoreHost {
public:
    void SaveSaisie() override {}
    void CloseSaisie(bool, bool) override {}
    void EnableMenuCompte(bool) override {}
    void HideFramesCompte() override {}
    void RefreshFramesCompte(bool, bool) override {}
    bool LoadCompte(int, bool) override { return true; }
    void SelectCompte(int, int, int) override {}
};

// The monthly automatic backup.
void BM_Backup(benchmark::State& state)
{
    TAccount& a = Account();
    // The archive path is taken once so its size can be read after the loop.
    const QString archive = AutoBackupPath(*a.List.Compte(0));
    for (auto _ : state)
        BackupCompte(a.List.Compte(0), false);
    state.SetBytesProcessed(state.iterations() * a.Bytes);
    state.counters["account_MB"] = double(a.Bytes) / 1e6;
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / 1e6;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);

// The restore command on that archive, confirmation answered.
void BM_Restore(benchmark::State& state)
{
    TAccount& a = Account();
    // One backup runs before the loop, so the archive exists even when this benchmark is run
    // alone.
    BackupCompte(a.List.Compte(0), false);
    TBenchPrompt prompt;
    prompt.Archive = AutoBackupPath(*a.List.Compte(0));
    // The prompt is installed before the loop and cleared again before the local prompt is
    // destroyed.
    SetPrompt(&prompt);
    TBenchHost host;
    for (auto _ : state) {
        if (!RestoreCompte(host, a.List, nullptr))
            state.SkipWithError("restore failed");
    }
    SetPrompt(nullptr);
    state.SetBytesProcessed(state.iterations() * a.Bytes);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
