// Bank CSV reading speed: a Windows-1252 file of the Société Générale
// layout (preamble, quoted labels, decimal comma), read as the
// reconciliation reads it: decoding, splitting, recognition, every row.
//
//   build/bench/bench_csv
//
// BM_CsvThroughput reports bytes/s of decoded text (one character counted as
// one byte: the files are 8-bit or mostly ASCII UTF-8); BM_Csv2000Rows the
// time of a 2,000-row file.
#include "dmPointage.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

QByteArray MakeCsv(int rows)
{
    QByteArray b = "=\"00012345678\";01/01/2024;31/12/2024;\r\n\r\n"
                   "Date de l'op\xE9ration;Libell\xE9;D\xE9tail de l'\xE9" "criture;Montant de l'op\xE9ration;Devise\r\n";
    b.reserve(rows * 130);
    static const char* const shops[] = {"FRANPRIX", "CAF\xC9 DE LA GARE", "SNCF", "BOULANGERIE DU MARCH\xC9", "PICARD"};
    for (int i = 0; i < rows; ++i) {
        const int day = 28 - (i / 80) % 28, month = 12 - (i / 2240) % 12;
        const char* shop = shops[i % 5];
        char line[256];
        if (i % 7 == 3) // a label quoted for its ";"
            std::snprintf(line, sizeof line, "%02d/%02d/2024;VIR RECU %d;\"VIR SEPA RECU /DE X; /MOTIF \"\"LOYER\"\" %d\";%d,%02d;EUR\r\n",
                          day, month, i, i, 100 + i % 900, i % 100);
        else
            std::snprintf(line, sizeof line, "%02d/%02d/2024;CARTE X1234 %s;CARTE X1234 %02d/%02d %s PARIS;-%d,%02d;EUR\r\n",
                          day, month, shop, day, month, shop, 1 + i % 300, (i * 7) % 100);
        b.append(line);
    }
    return b;
}

int Read(const QByteArray& data)
{
    TdtmPointage dm;
    if (!dm.LoadReleve(data, QStringLiteral("releve.csv")))
        return -1;
    dm.GetListNodeCompte();
    dm.SetIDCurrentCompte(0);
    const int n = dm.GetListOperation(true);
    for (int i = 0; i < n; ++i)
        benchmark::DoNotOptimize(dm.GetOperation(i));
    return n;
}

void BM_CsvThroughput(benchmark::State& state)
{
    const QByteArray data = MakeCsv(200000); // about 25 MB
    for (auto _ : state)
        if (Read(data) != 200000)
            state.SkipWithError("rows lost");
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_CsvThroughput)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Csv2000Rows(benchmark::State& state)
{
    const QByteArray data = MakeCsv(2000);
    for (auto _ : state)
        if (Read(data) != 2000)
            state.SkipWithError("rows lost");
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Csv2000Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
