// Export of a whole 100,000-operation account (ten years) to each format, with
// the export dialog's default columns, from the compilation table the dialog
// fills. Peak memory is the process's high-water mark (getrusage): run one
// format at a time to read its own figure, e.g.
//   build/bench/bench_export --benchmark_filter=BM_Export/Excel
// Run: build/bench/bench_export
#include "BenchAccount.h"
#include "BenchCompil.h"
#include "unExportCompte.h"

#include "dmDataBaseCompil.h"
#include "unExportWriters.h"
#include "unSchemas.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace {
const int KOps = 100000;

double PeakRssMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

struct TFixture : TBenchCompil {
    std::unique_ptr<TDataSetExportSource> Source;
    QTemporaryDir Dir;
    double BaseRss = 0;
    TFixture() : TBenchCompil(KOps)
    {
        Compilation->MakeCompil(QDate(2001, 1, 1), QDate(2010, 12, 31), true, true);
        Source = std::make_unique<TDataSetExportSource>(*Compil, DefaultExportColumns());
        BaseRss = PeakRssMB();
    }
};

TFixture& Fix()
{
    static TFixture f;
    return f;
}

void BM_Export(benchmark::State& state, TExportFormat format)
{
    TFixture& f = Fix();
    const QString file = f.Dir.filePath(QStringLiteral("export.") + ExportExtension(format));
    TExportOptions options;
    options.Separator = QStringLiteral(";");
    for (auto _ : state) {
        QString error;
        if (WriteExport(format, *f.Source, file, options, &error) != TExportResult::Done)
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["rows"] = f.Source->RowCount();
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["base_rss_MB"] = f.BaseRss;
    state.counters["peak_rss_MB"] = PeakRssMB();
}

// Reading every cell of the source, without writing: the floor of every format.
void BM_ReadCells(benchmark::State& state)
{
    TFixture& f = Fix();
    for (auto _ : state) {
        qint64 n = 0;
        for (int r = 0; r < f.Source->RowCount(); ++r)
            for (int c = 0; c < f.Source->ColumnCount(); ++c)
                n += f.Source->Cell(r, c).Null ? 0 : 1;
        benchmark::DoNotOptimize(n);
    }
}

// The clipboard's two texts, built in memory by nature.
void BM_ExportClipboardText(benchmark::State& state)
{
    TFixture& f = Fix();
    for (auto _ : state) {
        const QString text = ExportDelimitedText(*f.Source, QStringLiteral("\t"));
        benchmark::DoNotOptimize(text.size());
    }
    state.counters["peak_rss_MB"] = PeakRssMB();
}

} // namespace

// Cheapest first, so that the shared high-water mark rises in order.
BENCHMARK(BM_ReadCells)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, Csv, TExportFormat::Csv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, Html, TExportFormat::Html)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, Xml, TExportFormat::Xml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, Excel, TExportFormat::Excel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Export, Word, TExportFormat::Word)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportClipboardText)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // The word-processor document lays its text out with fonts.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
