// Table engine on a 100,000-operation account.
// Run: build/bench/bench_tables
#include "BenchAccount.h"

#include "unSchemas.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Number of operations in the benchmark account; BM_LocateIdData also keeps its looked-up ids in
// 1..KOps.
const int KOps = 100000;

// Built in a fixed order: clock and locale, then the account file inside the temporary folder,
// then a table loaded from it. The folder and its file live as long as the fixture.
struct TFixture {
    QTemporaryDir Dir;
    QString File;
    std::unique_ptr<TMyClientDataSet> Table;
    TFixture()
    {
        InitBench();
        File = Dir.path() + QStringLiteral("/Compte1.cds");
        WriteBenchAccountFile(File, KOps);
        Table.reset(CreateTaMois(nullptr));
        Table->LoadFromFile(true, File);
    }
};

// Function-local static, built on first call and shared by every benchmark, so changes one
// benchmark makes to Table (posted edits, appended records, indexes) are seen by those after it.
TFixture& Fix()
{
    static TFixture f;
    return f;
}

// A raw read of the account file gives a floor for BM_Load; the bytes counter reports the file
// size.
void BM_ReadFileBytes(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(Fix().File);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
    state.counters["bytes"] = double(QFileInfo(Fix().File).size());
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    // This table is separate from the shared one, so the shared table and its changes are left
    // alone while the same file is reloaded each iteration.
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    for (auto _ : state) {
        t->LoadFromFile(true, Fix().File);
        benchmark::DoNotOptimize(t->RecordCount());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state)
{
    TMyClientDataSet& t = *Fix().Table;
    // Saves beside the loaded file, not over it, so later loads still read the original account.
    const QString out = Fix().Dir.path() + QStringLiteral("/Save.cds");
    for (auto _ : state) {
        t.Edit();
        t.FieldByName(QStringLiteral("Solde"))->SetAsFloat(1.0);
        t.Post(); // something to save
        t.SaveToFile(out);
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_AppendPost(benchmark::State& state)
{
    TMyClientDataSet& t = *Fix().Table;
    // The index and field pointers are set up before the loop, so only Append, the four sets and
    // Post are timed. Each iteration leaves one more record in the shared table.
    t.SetIndexName(QStringLiteral("IXDate"));
    TField* date = t.FieldByName(QStringLiteral("Date"));
    TField* montant = t.FieldByName(QStringLiteral("Montant"));
    TField* rd = t.FieldByName(QStringLiteral("RD"));
    TField* rub = t.FieldByName(QStringLiteral("Rubrique"));
    for (auto _ : state) {
        t.Append();
        date->SetAsDate(QDate(2011, 3, 15));
        rub->SetAsString(QStringLiteral("Alimentation"));
        montant->SetAsFloat(12.5);
        rd->SetAsString(QStringLiteral("-"));
        t.Post();
    }
}
BENCHMARK(BM_AppendPost)->Unit(benchmark::kMicrosecond);

void BM_LocateIdData(benchmark::State& state)
{
    TMyClientDataSet& t = *Fix().Table;
    int id = 1;
    for (auto _ : state) {
        // Spreads lookups over the id range: from 1 the next id is 7919 % 100000 + 1 = 7920, then
        // 62718480 % 100000 + 1 = 18481. Ids stay in 1..KOps and id * 7919 stays below the int
        // limit.
        id = (id * 7919) % KOps + 1;
        benchmark::DoNotOptimize(t.Locate(QStringLiteral("IdData"), id));
    }
}
BENCHMARK(BM_LocateIdData)->Unit(benchmark::kMicrosecond);

void BM_FilterMonth(benchmark::State& state)
{
    TMyClientDataSet& t = *Fix().Table;
    int m = 0;
    for (auto _ : state) {
        // Cycles over 100 months from January 2002; m = 0 keeps dates from 01/01/2002 up to but
        // not including 01/02/2002.
        const QDate d = QDate(2002, 1, 1).addMonths(m++ % 100);
        t.SetFilter(QStringLiteral("Date >= %1 and Date < %2")
                        .arg(QuoteFilterValue(d.toString(QStringLiteral("dd/MM/yyyy"))),
                             QuoteFilterValue(d.addMonths(1).toString(QStringLiteral("dd/MM/yyyy")))));
        t.SetFiltered(true);
        benchmark::DoNotOptimize(t.RecordCount());
        // The filter is turned off again so later benchmarks see the whole table.
        t.SetFiltered(false);
    }
}
BENCHMARK(BM_FilterMonth)->Unit(benchmark::kMillisecond);

void BM_SwitchIndexFirstBuild(benchmark::State& state)
{
    TMyClientDataSet& t = *Fix().Table;
    for (auto _ : state) {
        // Untimed setup removes IXRubrique, adds it again and makes IXDate current, so the timed
        // call switches to a freshly added index each iteration.
        state.PauseTiming();
        t.DeleteIndex(QStringLiteral("IXRubrique"));
        t.AddIndex(QStringLiteral("IXRubrique"), QStringLiteral("Rubrique;Date;IdData"), ixCaseInsensitive);
        t.SetIndexName(QStringLiteral("IXDate"));
        state.ResumeTiming();
        t.SetIndexName(QStringLiteral("IXRubrique"));
        benchmark::DoNotOptimize(t.RecNo());
    }
}
BENCHMARK(BM_SwitchIndexFirstBuild)->Unit(benchmark::kMillisecond);

void BM_SwitchIndexBuilt(benchmark::State& state)
{
    TMyClientDataSet& t = *Fix().Table;
    bool a = false;
    for (auto _ : state) {
        // Alternates, starting with IXRubrique, so every call changes the current index.
        t.SetIndexName((a = !a) ? QStringLiteral("IXRubrique") : QStringLiteral("IXDate"));
        benchmark::DoNotOptimize(t.RecNo());
    }
}
BENCHMARK(BM_SwitchIndexBuilt)->Unit(benchmark::kMicrosecond);

void BM_FullWalk(benchmark::State& state)
{
    TMyClientDataSet& t = *Fix().Table;
    t.SetIndexName(QStringLiteral("IXDate"));
    TField* montant = t.FieldByName(QStringLiteral("Montant"));
    for (auto _ : state) {
        double sum = 0;
        // The sum restarts at zero each iteration and covers every record in IXDate order, with
        // controls disabled for the walk.
        t.DisableControls();
        t.First();
        while (!t.Eof()) {
            sum += montant->AsFloat();
            t.Next();
        }
        t.EnableControls();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FullWalk)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    Fix(); // the account and its file exist before any timing
    // Reads the library's own flags, such as a benchmark filter, from the command line.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
