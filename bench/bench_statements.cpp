// Statement reading speed: our OFX reader against ofxdump (libofx) on the
// same 10,000-operation file, and the QIF reader's throughput.
//
//   build/bench/bench_statements            (ratio, then the Google Benchmark runs)
#include "StatementGen.h"
#include "dmPointage.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

// Compares OFX reading speed with ofxdump and measures QIF reading speed. main writes generated
// 10,000-operation OFX and QIF statements into a temporary directory. It then checks that
// ReadStatement finds every operation in both files. Next it prints best-of-N wall times, plus a
// speed ratio if ofxdump is found on the PATH. Finally it runs the Google Benchmark cases, which
// read the same files through the global paths.
constexpr int NbOperations = 10000;
// Set in main before any reading; the files live only as long as main's QTemporaryDir.
QString OfxPath, QifPath;

// The whole reading the reconciliation does: load, list, every operation.
int ReadStatement(const QString& path)
{
    TdtmPointage dm;
    // A rejected file returns -1, which cannot equal NbOperations, so main's check reports it.
    if (!dm.CheckReleveFile(path))
        return -1;
    int total = 0;
    const int comptes = dm.GetListNodeCompte();
    for (int c = 0; c < comptes; ++c) {
        dm.SetIDCurrentCompte(c);
        // Fetches every operation of each account and sums the counts over all accounts.
        const int n = dm.GetListOperation(true);
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(dm.GetOperation(i));
        total += n;
    }
    return total;
}

template <class F>
double BestSeconds(int runs, F&& f)
{
    // The 1e9-second start value is replaced by the first run; with zero runs it is returned
    // unchanged.
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best;
}

bool RunOfxdump(const QString& exe, const QString& path)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(exe, {path});
    // Waits up to 120 s. Returns false on timeout or abnormal exit; the exit code itself is not
    // checked.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
}

void BM_ReadOfx(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadStatement(OfxPath));
    // Items use the fixed 10,000, not ReadStatement's returned total; main verified the two agree.
    state.SetItemsProcessed(state.iterations() * NbOperations);
    state.SetBytesProcessed(state.iterations() * QFile(OfxPath).size());
}
BENCHMARK(BM_ReadOfx)->Unit(benchmark::kMillisecond);

void BM_ReadQif(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadStatement(QifPath));
    state.SetItemsProcessed(state.iterations() * NbOperations);
    state.SetBytesProcessed(state.iterations() * QFile(QifPath).size());
}
BENCHMARK(BM_ReadQif)->Unit(benchmark::kMillisecond);

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    OfxPath = dir.filePath(QStringLiteral("releve.ofx"));
    QifPath = dir.filePath(QStringLiteral("releve.qif"));
    const QByteArray ofx = GenerateOfxStatement(NbOperations);
    const QByteArray qif = GenerateQifStatement(NbOperations);
    if (!WriteFile(OfxPath, ofx) || !WriteFile(QifPath, qif)) {
        std::fprintf(stderr, "cannot write the statements\n");
        return 1;
    }
    // Aborts before timing if either reader finds the wrong count, so no speed is printed for a
    // bad read.
    if (ReadStatement(OfxPath) != NbOperations || ReadStatement(QifPath) != NbOperations) {
        std::fprintf(stderr, "the reader did not find %d operations\n", NbOperations);
        return 1;
    }

    const double ours = BestSeconds(5, [] { ReadStatement(OfxPath); });
    const double oursQif = BestSeconds(5, [] { ReadStatement(QifPath); });
    std::printf("OFX, %d operations, %.1f KiB\n", NbOperations, ofx.size() / 1024.0);
    std::printf("  our reader : %8.2f ms\n", ours * 1e3);
    const QString ofxdump = QStandardPaths::findExecutable(QStringLiteral("ofxdump"));
    if (ofxdump.isEmpty()) {
        std::printf("  ofxdump    : not installed (Debian package ofx)\n");
    } else {
        bool ok = true;
        // The result is combined with ok after each call, so one failed run among three marks the
        // line "(failed)".
        const double theirs = BestSeconds(3, [&] { ok = RunOfxdump(ofxdump, OfxPath) && ok; });
        std::printf("  ofxdump    : %8.2f ms%s\n", theirs * 1e3, ok ? "" : " (failed)");
        // Above 1 means our reader is faster; e.g. ofxdump 0.5 s against ours 0.05 s prints 10.0x.
        std::printf("  ratio      : %8.1fx faster than ofxdump\n", theirs / ours);
    }
    std::printf("QIF, %d operations, %.1f KiB\n", NbOperations, qif.size() / 1024.0);
    std::printf("  our reader : %8.2f ms, %.1f MiB/s, %.0f operations/s\n", oursQif * 1e3,
                qif.size() / oursQif / (1024.0 * 1024.0), NbOperations / oursQif);
    // Flushed so the summary appears before the Google Benchmark output.
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
