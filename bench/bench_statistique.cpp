// The statistics window on a year of a 100,000-operation account: opened up
// to the drawn chart, and a change of category. Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_statistique
#include "BenchAccount.h"

#include "dmDataBase.h"
#include "tools/frmTeeChart.h"
#include "unDefinitionCompte.h"
#include "unRoutine.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
struct TBench {
    TdtmVesk Store;
    TCompte Compte;
    TBench()
    {
        Store.Ta_Mois->CreateDataSet();
        MakeBenchAccount(*Store.Ta_Mois, 100000);
        Compte.FirstDate = QDate(2001, 1, 1);
    }
};

TBench* Current = nullptr;
TBench& Bench() { return *Current; }

void Draw(TFormTeeChart& w)
{
    QImage image(w.DBChartRubrique->size(), QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        w.DBChartRubrique->render(&painter);
    }
    benchmark::DoNotOptimize(image.bits());
}

// December of the account's last full year shown first, then the whole year.
void BM_OpenYearChartDrawn(benchmark::State& state)
{
    TBench& b = Bench();
    for (auto _ : state) {
        TFormTeeChart w(b.Store, b.Compte, QDate(2010, 12, 15));
        w.CB_MoisD->setCurrentIndex(0);
        Draw(w);
    }
}
BENCHMARK(BM_OpenYearChartDrawn)->Unit(benchmark::kMillisecond);

void BM_ChangeCategory(benchmark::State& state)
{
    TBench& b = Bench();
    TFormTeeChart w(b.Store, b.Compte, QDate(2010, 12, 15));
    w.CB_MoisD->setCurrentIndex(0);
    int i = 0;
    for (auto _ : state) {
        i = 1 + (i % (w.ComboBoxCodeRef->count() - 1));
        w.ComboBoxCodeRef->setCurrentIndex(i);
        Draw(w);
    }
}
BENCHMARK(BM_ChangeCategory)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InitBench();
    TBench bench;
    Current = &bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Current = nullptr;
    return 0;
}
