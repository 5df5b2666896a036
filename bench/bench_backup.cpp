// Backup and restore of a 100,000-operation account: compressing its four
// files into an archive, and the restore's checked extraction (staging every
// entry, then moving the files into the data folder).
#include "shell/unArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kOperations = 100000;

// An operations table shaped like the real ones: one SQLite file with the
// columns of an operation, filled with plausible values.
void MakeTable(const QString& path, int rows, quint32 seed)
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; BEGIN;"
                 "CREATE TABLE records(IdData INTEGER PRIMARY KEY, IdCompte INTEGER, Pointe TEXT,"
                 " BanquePointage TEXT, Date REAL, BanqueDate REAL, Rubrique TEXT, Libelle TEXT,"
                 " BanqueLibelle TEXT, Transac TEXT, Montant REAL, Solde REAL, RD TEXT, Comment TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    static const char* rubriques[] = {"Alimentation", "Auto / Moto", "Habitation", "Loisirs", "Santé",
                                      "Salaire", "Impôts", "Banque", "Habillement", "Divers"};
    static const char* libelles[] = {"Carrefour", "Essence", "Loyer", "Cinéma", "Pharmacie", "Virement salaire",
                                     "Impôt sur le revenu", "Frais bancaires", "Vêtements", "Retrait DAB"};
    static const char* kinds[] = {"CB", "Chèque", "Prélèvement", "Virement", "Retrait"};
    QRandomGenerator rng(seed);
    double solde = 1000;
    for (int i = 1; i <= rows; ++i) {
        const int r = int(rng.bounded(10));
        const double montant = double(rng.bounded(50000)) / 100.0;
        const bool credit = r == 5;
        solde += credit ? montant : -montant;
        const QByteArray banque = "PRLV SEPA " + QByteArray(libelles[r]).toUpper() + " " + QByteArray::number(rng.bounded(1000000));
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, 3);
        sqlite3_bind_text(st, 3, rng.bounded(10) < 9 ? "P" : "C", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "P", -1, SQLITE_STATIC);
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

void WriteText(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

struct TAccountFiles {
    QTemporaryDir Dir;
    QStringList Files;
    qint64 Bytes = 0;

    TAccountFiles()
    {
        const QString d = Dir.path() + QLatin1Char('/');
        QByteArray marker = "V=5.0_Compte=3#Compte joint\r\n";
        QByteArray settings = "[Compte3]\r\nNom=Compte joint\r\n";
        for (int i = 0; i < 60; ++i)
            settings += "Cle" + QByteArray::number(i) + "=" + QByteArray::number(i * 37) + "\r\n";
        QByteArray refs = "[Rubriques]\r\n";
        for (int i = 0; i < 400; ++i)
            refs += "Libelle" + QByteArray::number(i) + "=Catégorie " + QByteArray::number(i % 40) + "|CB\r\n";
        WriteText(d + "V=5.0_Compte=3#Compte joint", marker);
        WriteText(d + "Vesk3.ini", settings);
        WriteText(d + "Compte3.ini", refs);
        MakeTable(d + "Compte3.cds", kOperations, 42);
        MakeTable(d + "Echeance3.cds", 40, 7);
        Files = QStringList{"V=5.0_Compte=3#Compte joint", "Vesk3.ini", "Compte3.ini", "Compte3.cds", "Echeance3.cds"};
        for (QString& f : Files) {
            f = d + f;
            Bytes += QFileInfo(f).size();
        }
    }
};

TAccountFiles& Account()
{
    static TAccountFiles a;
    return a;
}

void BM_Backup(benchmark::State& state)
{
    TAccountFiles& a = Account();
    QTemporaryDir out;
    const QString archive = out.filePath("Compte joint03_2011.bck");
    for (auto _ : state) {
        if (!CompressFiles(archive, a.Files))
            state.SkipWithError("backup failed");
    }
    state.SetBytesProcessed(state.iterations() * a.Bytes);
    state.counters["account_MB"] = double(a.Bytes) / 1e6;
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / 1e6;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State& state)
{
    TAccountFiles& a = Account();
    QTemporaryDir work;
    const QString archive = work.filePath("a.bck");
    CompressFiles(archive, a.Files);
    const QString data = work.filePath("Data");
    QDir().mkpath(data);
    auto filter = [](const TArchiveEntry& e) {
        return e.Name.startsWith("V=") ? TArchiveAction::Skip : TArchiveAction::Extract;
    };
    for (auto _ : state) {
        QString error;
        if (!ExtractArchive(archive, data, filter, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.SetBytesProcessed(state.iterations() * a.Bytes);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
