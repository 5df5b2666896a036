// Operations store on a 100,000-operation account: running balances, month
// states and month filters.
// Run: build/bench/bench_store
#include "BenchAccount.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "dmDataBase.h"
#include "unListLibelle.h"
#include "unRefLibEditor.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
const int KOps = 100000;

struct TFixture {
    QTemporaryDir Dir;
    std::unique_ptr<TdtmVesk> Store;
    std::unique_ptr<TCompte> Compte;
    int LastId = 0;
    TFixture()
    {
        InitBench();
        DirData = Dir.path() + QLatin1Char('/');
        WriteBenchAccountFile(DirData + QStringLiteral("Compte1.cds"), KOps);
        Store = std::make_unique<TdtmVesk>();
        Compte = std::make_unique<TCompte>();
        Compte->SetInternalNumber(1);
        Compte->AnneeP = 2004;
        Compte->MoisP = 12;
        if (!Store->LoadDataCompte(Compte.get(), true))
            qFatal("bench account not loaded");
        LastId = Store->Ta_Mois->AutoValue();
        // The entry frame shows one month: the store works under its filter.
        Store->FilterMois(TdtmVesk::MonthFilter(2010, 12), false);
    }
};

TFixture& Fix()
{
    static TFixture f;
    return f;
}

// Balances already right: the walk reads every operation and writes none.
void BM_UpdateSoldeFromFirst(benchmark::State& state)
{
    TdtmVesk& s = *Fix().Store;
    for (auto _ : state)
        s.UpdateSolde(1);
}
BENCHMARK(BM_UpdateSoldeFromFirst)->Unit(benchmark::kMillisecond);

// The first operation's amount changes each time: every balance after it
// is rewritten.
void BM_UpdateSoldeFromFirstAllChange(benchmark::State& state)
{
    TdtmVesk& s = *Fix().Store;
    TMyClientDataSet* t = s.Ta_Mois;
    bool flip = false;
    for (auto _ : state) {
        t->SetFiltered(false);
        t->Locate(QStringLiteral("IdData"), 1);
        t->Edit();
        t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(flip ? 10.0 : 20.0);
        t->Post();
        flip = !flip;
        s.UpdateSolde(1);
    }
}
BENCHMARK(BM_UpdateSoldeFromFirstAllChange)->Unit(benchmark::kMillisecond);

void BM_UpdateSoldeFromLast(benchmark::State& state)
{
    TdtmVesk& s = *Fix().Store;
    const int last = Fix().LastId;
    for (auto _ : state)
        s.UpdateSolde(last);
}
BENCHMARK(BM_UpdateSoldeFromLast)->Unit(benchmark::kMicrosecond);

void BM_MoisExists(benchmark::State& state)
{
    TFixture& f = Fix();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Store->MoisExists(f.Compte.get(), 2006, 6));
}
BENCHMARK(BM_MoisExists)->Unit(benchmark::kMicrosecond);

void BM_FilterMois(benchmark::State& state)
{
    TdtmVesk& s = *Fix().Store;
    const QString june = TdtmVesk::MonthFilter(2006, 6);
    const QString december = TdtmVesk::MonthFilter(2010, 12);
    bool flip = false;
    for (auto _ : state) {
        // Alternate between two months, as the entry frame does when moving.
        benchmark::DoNotOptimize(s.FilterMois(flip ? december : june, false));
        flip = !flip;
    }
}
BENCHMARK(BM_FilterMois)->Unit(benchmark::kMicrosecond);
// A category of about 8,300 operations renamed, and back.
void BM_RenameCategory(benchmark::State& state)
{
    TdtmVesk& s = *Fix().Store;
    bool flip = false;
    for (auto _ : state) {
        s.RenameField({flip ? QStringLiteral("Présents=Cadeaux") : QStringLiteral("Cadeaux=Présents")});
        flip = !flip;
    }
}
BENCHMARK(BM_RenameCategory)->Unit(benchmark::kMillisecond);

// The same rename made in the reference-code editor and saved: the codes
// file, the operations and the account written.
void BM_RenameCategorySaved(benchmark::State& state)
{
    TFixture& f = Fix();
    TListRefLib refs;
    refs.Add(QStringLiteral("Cadeaux"), std::make_unique<TListLibelle>());
    QStringList trans{QStringLiteral("Commentaire")};
    TRefLibEditor editor(*f.Store, refs, trans, f.Compte.get());
    bool flip = false;
    for (auto _ : state) {
        editor.RenameRubrique(0, flip ? QStringLiteral("Cadeaux") : QStringLiteral("Présents"));
        if (!editor.Save())
            state.SkipWithError("save failed");
        flip = !flip;
    }
}
BENCHMARK(BM_RenameCategorySaved)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
