// Reading INI text of many keys in one section (a damaged or hostile
// Vesk.ini), and one key looked up among them. Reading must stay linear:
// twice the keys, about twice the time.
//
//   cmake --build build --target bench_ini && build/bench/bench_ini
#include "IniFile.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

QString ManyKeys(int n)
{
    QString text = QStringLiteral("[Data]\n");
    text.reserve(n * 24);
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("Numero%1=%2\n").arg(i).arg(i);
    return text;
}

void BM_ReadManyKeys(benchmark::State& state)
{
    const QString text = ManyKeys(int(state.range(0)));
    for (auto _ : state) {
        const TIniFile ini = TIniFile::FromText(text);
        benchmark::DoNotOptimize(ini.ReadInteger(QStringLiteral("Data"), QStringLiteral("Numero7"), -1));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadManyKeys)->RangeMultiplier(2)->Range(20000, 160000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LookUp(benchmark::State& state)
{
    const TIniFile ini = TIniFile::FromText(ManyKeys(int(state.range(0))));
    const QString key = QStringLiteral("numero%1").arg(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadInteger(QStringLiteral("DATA"), key, -1));
}
BENCHMARK(BM_LookUp)->Arg(20000)->Arg(160000);

} // namespace

BENCHMARK_MAIN();
