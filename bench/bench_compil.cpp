// Compilations and totals on a 100,000-operation account (ten years).
// Run: build/bench/bench_compil
#include "BenchAccount.h"
#include "BenchCompil.h"

#include "dmDataBaseCompil.h"
#include "unSchemas.h"

#include <QObject>
#include <benchmark/benchmark.h>

namespace {
const int KOps = 100000;
const QString KGridMonth = QStringLiteral("Date >= '01/12/2010' and Date < '01/01/2011'");

struct TFixture : TBenchCompil {
    TFixture() : TBenchCompil(KOps)
    {
        // As the entry frame shows it: one month, a record in its middle.
        Mois->SetIndexName(QStringLiteral("IXDate"));
        Mois->SetFilter(KGridMonth);
        Mois->SetFiltered(true);
        Mois->SetRecNo(Mois->RecordCount() / 2);
    }
};

TFixture& Fix()
{
    static TFixture f;
    return f;
}

// The statistics of one year: per-category rows and totals.
void BM_MakeCompilRubriqueYear(benchmark::State& state)
{
    TFixture& f = Fix();
    QStringList rubrique;
    for (auto _ : state) {
        f.Compilation->MakeCompilRubrique(2010, 1, 12, false, rubrique);
        benchmark::DoNotOptimize(f.Compil->RecordCount());
    }
    state.counters["rows"] = f.Compil->RecordCount();
}
BENCHMARK(BM_MakeCompilRubriqueYear)->Unit(benchmark::kMillisecond);

// The entry frame's totals line: Ta_Mois filtered to one month.
void BM_MakeCumulMonth(benchmark::State& state)
{
    TFixture& f = Fix();
    TMoney credit, debit;
    for (auto _ : state) {
        f.Compilation->MakeCumul(QStringLiteral("Mois"), credit, debit);
        benchmark::DoNotOptimize(credit + debit);
    }
    state.counters["operations"] = f.Mois->RecordCount();
}
BENCHMARK(BM_MakeCumulMonth)->Unit(benchmark::kMillisecond);

// Same, the month filter applied in the loop (what a month change costs).
void BM_FilterMonthAndCumul(benchmark::State& state)
{
    TFixture& f = Fix();
    TMoney credit, debit;
    int m = 0;
    for (auto _ : state) {
        const QDate d1(2010, 1 + m % 12, 1);
        ++m;
        f.Mois->SetFilter(QStringLiteral("Date >= '%1' and Date < '%2'")
                              .arg(d1.toString(QStringLiteral("dd/MM/yyyy")),
                                   d1.addMonths(1).toString(QStringLiteral("dd/MM/yyyy"))));
        f.Mois->SetFiltered(true);
        f.Compilation->MakeCumul(QStringLiteral("Mois"), credit, debit);
        benchmark::DoNotOptimize(credit + debit);
    }
    f.Mois->SetFilter(KGridMonth);
}
BENCHMARK(BM_FilterMonthAndCumul)->Unit(benchmark::kMillisecond);

// Printing a year: the period copy, with and without conversion.
void BM_MakeCompilYear(benchmark::State& state)
{
    TFixture& f = Fix();
    const bool euro = state.range(0) != 0;
    for (auto _ : state) {
        f.Compilation->MakeCompil(2010, 1, 12, euro, true);
        benchmark::DoNotOptimize(f.Compil->RecordCount());
    }
    state.counters["rows"] = f.Compil->RecordCount();
}
BENCHMARK(BM_MakeCompilYear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The statistics' month-by-category table of one year.
void BM_MakeCompilTableauYear(benchmark::State& state)
{
    TFixture& f = Fix();
    QStringList rubrique;
    f.Compilation->MakeCompilRubrique(2010, 1, 12, false, rubrique);
    for (auto _ : state) {
        TMoneyTable tab(13, std::vector<TMoney>(size_t(rubrique.size() + 2)));
        f.Compilation->MakeCompilTableau(2010, 1, 12, false, rubrique, tab);
        benchmark::DoNotOptimize(tab.back().back());
    }
}
BENCHMARK(BM_MakeCompilTableauYear)->Unit(benchmark::kMillisecond);

// The search over the whole account, then its totals.
void BM_SearchAllAndCumul(benchmark::State& state)
{
    TFixture& f = Fix();
    TMoney credit, debit;
    for (auto _ : state) {
        f.Compilation->FillcdsCompil(QStringLiteral("IdData > 0"), *f.Search);
        f.Compilation->MakeCumul(QStringLiteral("Search"), credit, debit);
        benchmark::DoNotOptimize(credit + debit);
    }
}
BENCHMARK(BM_SearchAllAndCumul)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
