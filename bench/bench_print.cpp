// Printing and search: a year's operations list laid out and written as a
// PDF, and the operation search over the 100,000-operation account.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_print
#include "BenchCompil.h"

#include "dmDataBaseCompil.h"
#include "print/unReportPainter.h"
#include "unSchemas.h"
#include "unSearchFilter.h"

#include <QApplication>
#include <QObject>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
using TFixture = TBenchCompil;

// Ten years of 3,000 operations each.
TFixture& Year3000()
{
    static TFixture f(30000);
    return f;
}

TFixture& Ops100000()
{
    static TFixture f(100000);
    return f;
}

TReportDocument MoisDocument(TFixture& f)
{
    TReportDocument doc;
    doc.Data.NomCompte = QStringLiteral("Compte courant");
    doc.Data.Monnaie = QStringLiteral("€");
    doc.Data.SoldeEnCours = TMoney::FromCents(123456);
    ReadReportLines(*f.Compil, true, doc.Data);
    return doc;
}

// "Mois" of 2010: the compiled year read into the document, laid out in
// pages and drawn into a PDF file.
void BM_MoisYearToPdf(benchmark::State& state)
{
    TFixture& f = Year3000();
    f.Compilation->MakeCompil(2010, 1, 12, true, false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mois.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const TReportDocument doc = MoisDocument(f);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        pages = int(doc.Layout(printer).size());
        if (!WriteReportPdf(doc, file))
            state.SkipWithError("PDF non écrit");
    }
    state.counters["lines"] = f.Compil->RecordCount();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_MoisYearToPdf)->Unit(benchmark::kMillisecond);

// The same from the print dialog's OK: the year compiled first.
void BM_MoisYearCompileAndPdf(benchmark::State& state)
{
    TFixture& f = Year3000();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mois.pdf"));
    for (auto _ : state) {
        f.Compilation->MakeCompil(2010, 1, 12, true, false);
        if (!WriteReportPdf(MoisDocument(f), file))
            state.SkipWithError("PDF non écrit");
    }
    state.counters["lines"] = f.Compil->RecordCount();
}
BENCHMARK(BM_MoisYearCompileAndPdf)->Unit(benchmark::kMillisecond);

// "&Chercher": the account's operations passing the criteria copied into
// Ta_Search, with their totals.
void RunSearch(benchmark::State& state, const TSearchCriteria& c)
{
    TFixture& f = Ops100000();
    const QString filter = BuildSearchFilter(c).Filter();
    TMoney credit, debit;
    for (auto _ : state) {
        f.Compilation->FillcdsCompil(filter, *f.Search);
        TDataBaseCompil::MakeCumul(*f.Search, credit, debit);
        benchmark::DoNotOptimize(credit + debit);
    }
    state.counters["rows"] = f.Search->RecordCount();
}

// Three criteria: unpointed operations of "Alimentation" over five years.
TSearchCriteria ThreeCriteria()
{
    TSearchCriteria c;
    c.OP = TSearchCriteria::opNonPointe;
    c.DateFirst = QDate(2004, 1, 1);
    c.DateLast = QDate(2008, 12, 31);
    c.UseRubrique = true;
    c.Rubrique = QStringLiteral("Alimentation");
    return c;
}

void BM_Search3Criteria(benchmark::State& state) { RunSearch(state, ThreeCriteria()); }
BENCHMARK(BM_Search3Criteria)->Unit(benchmark::kMillisecond);

// The same debits only, between 50 and 500 euros.
void BM_Search4Criteria(benchmark::State& state)
{
    TSearchCriteria c = ThreeCriteria();
    c.Sens = TSearchCriteria::sensDebit;
    c.MontantMin = TMoney::FromCents(5000);
    c.MontantMax = TMoney::FromCents(50000);
    RunSearch(state, c);
}
BENCHMARK(BM_Search4Criteria)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The PDF writer needs fonts: a GUI application (offscreen will do).
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
