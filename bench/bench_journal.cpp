// Edits made durable by the change journal, on the account of 100,000
// operations: record, correct and delete up to the entry flushed to the disk,
// one undo or redo, the load of a table with 1,000 journal entries to replay
// against the load without, and the rename of a category used by 10,000
// operations. Times are wall-clock (the flush waits for the disk):
//   build/bench/bench_journal --benchmark_counters_tabular=true
#include "BenchAccount.h"
#include "BenchAccountStore.h"

#include "unSaisie.h"
#include "unGlobals.h"
#include "dmDataBase.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
const int KOperations = 100000;

struct TBenchJournal : TBenchAccountStore {
    TBenchJournal() : TBenchAccountStore(KOperations) { Load(); }
    void Load()
    {
        Store.LoadDataEcheance(1);
        Store.LoadDataCompte(Compte, true);
    }
    int Next = 0;
    TSaisieLine Line()
    {
        TSaisieLine line;
        line.Date = QDate(2011, 3, 1 + Next % 14);
        line.Rubrique = QStringLiteral("Alimentation");
        line.Libelle = QStringLiteral("Boulangerie");
        line.Trans = QStringLiteral("Espèces");
        line.Montant = TMoney::FromCents(100 + ++Next);
        return line;
    }
};

void BM_RecordDurable(benchmark::State& state)
{
    TBenchJournal b;
    TSaisie s(b.Store, *b.Compte);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.RecordOperation(b.Line()));
}

// Correction (the operation deleted into the entry line) and deletion.
void BM_CorrectOrDeleteDurable(benchmark::State& state)
{
    TBenchJournal b;
    TSaisie s(b.Store, *b.Compte);
    const bool correct = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        const int id = s.RecordOperation(b.Line());
        b.Store.Ta_Mois->Locate(QStringLiteral("IdData"), id);
        state.ResumeTiming();
        TSaisieLine line;
        benchmark::DoNotOptimize(correct ? s.CorrectOperation(line) : s.DeleteOperation(false));
    }
}

void BM_UndoRedo(benchmark::State& state)
{
    TBenchJournal b;
    TSaisie s(b.Store, *b.Compte);
    s.RecordOperation(b.Line());
    bool undo = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(undo ? b.Store.Undo() : b.Store.Redo());
        undo = !undo;
    }
}

// The load of the account, with 0 or 1,000 entries in its journal.
void BM_LoadWithJournal(benchmark::State& state)
{
    TBenchJournal b;
    TSaisie s(b.Store, *b.Compte);
    b.Store.SaveDataCompte(b.Compte, false);
    for (int i = 0; i < state.range(0); ++i)
        s.RecordOperation(b.Line());
    for (auto _ : state) {
        state.PauseTiming();
        // Closed without a save: the table file stays as it is, only the
        // journal holds the entries.
        b.Store.Ta_Mois->FileName.clear();
        b.Store.Ta_Mois->Close();
        state.ResumeTiming();
        b.Load();
        benchmark::DoNotOptimize(b.Store.Ta_Mois->RecordCount());
    }
    state.counters["journal"] = double(QFile(TdtmVesk::JournalFileName(1)).size());
}

// A category of 10,000 operations renamed, durable (one journal entry with
// every operation changed), back and forth.
void BM_RenameCategory10000(benchmark::State& state)
{
    TBenchJournal b;
    TMyClientDataSet* t = b.Store.Ta_Mois;
    // 10,000 operations given the category "Courses" (saved: the start point).
    const int rub = t->FieldIndex(QStringLiteral("Rubrique"));
    std::vector<TRecordWrite> writes;
    for (int r = 0; r < t->RecordCount() && writes.size() < 10000; r += 5)
        writes.push_back({t->RecordAt(r), QStringLiteral("Courses")});
    t->SetRecordValues(rub, writes);
    b.Store.SaveDataCompte(b.Compte, false);
    bool forth = true;
    for (auto _ : state) {
        TStoreEdit edit(b.Store, QStringLiteral("le renommage"));
        b.Store.RenameField({forth ? QStringLiteral("Courses=Provisions") : QStringLiteral("Provisions=Courses")});
        edit.Commit();
        forth = !forth;
    }
}
} // namespace

BENCHMARK(BM_RecordDurable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_CorrectOrDeleteDurable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_LoadWithJournal)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RenameCategory10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
