// The entry screen on an account of 100,000 operations: opening it up to
// the first painted grid, one arrow step with its totals and balances,
// recording one operation up to the repainted grid, and the grid's paint of
// a full screen. Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_saisie
#include "BenchAccount.h"
#include "BenchAccountStore.h"

#include "controls/EditBtnMath.h"
#include "entry/fraLibelle.h"
#include "entry/fraSaisie.h"
#include "unSaisie.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "dmDataBase.h"
#include "unListLibelle.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const int KOperations = 100000;

struct TBenchScreen : TBenchAccountStore {
    TBenchScreen()
        : TBenchAccountStore(KOperations)
    {
        Compte->FilterMois = 1;
        auto libelles = std::make_unique<TListLibelle>();
        libelles->Add(QStringLiteral("Supermarché"), QStringLiteral("Carte Bleue"));
        ListRefLib.Clear();
        ListRefLib.Add(QStringLiteral("Alimentation"), std::move(libelles));
        ListTransaction = {QStringLiteral("Carte Bleue"), QStringLiteral("Chèque"), QStringLiteral("Virement")};
    }

    bool Load() { return Store.LoadDataCompte(Compte, true); }
};

TBenchScreen* Screen = nullptr;

// The grid drawn as the screen would draw it (offscreen windows are never
// exposed, so a repaint alone draws nothing).
void PaintGrid(TFrameSaisie& f)
{
    static QImage image;
    QWidget* viewport = f.MoisGrid->viewport();
    if (image.size() != viewport->size())
        image = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    viewport->render(&image);
}

// A frame of a common screen's size, shown and painted once.
std::unique_ptr<TFrameSaisie> OpenFrame()
{
    auto f = std::make_unique<TFrameSaisie>(Screen->Store, Screen->List, *Screen->Compte);
    f->resize(1000, 760);
    f->Initialise(2011, 3);
    f->show();
    PaintGrid(*f);
    return f;
}

void BM_OpenAccountToPaintedGrid(benchmark::State& state)
{
    for (auto _ : state) {
        Screen->Store.Ta_Mois->Close();
        if (!Screen->Load())
            state.SkipWithError("chargement impossible");
        auto f = OpenFrame();
        benchmark::DoNotOptimize(f->MoisGrid->model()->rowCount());
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAccountToPaintedGrid)->Unit(benchmark::kMillisecond);

void BM_ArrowMonth(benchmark::State& state)
{
    Screen->Load();
    auto f = OpenFrame();
    int tag = 0;
    for (auto _ : state) {
        f->BGaucheDroitClick(tag);
        PaintGrid(*f);
        tag = 1 - tag;
    }
}
BENCHMARK(BM_ArrowMonth)->Unit(benchmark::kMillisecond);

void BM_RecordOperation(benchmark::State& state)
{
    Screen->Load();
    auto f = OpenFrame();
    for (auto _ : state) {
        f->MaskEditDate->setDate(QDate(2011, 3, 14));
        f->EditNMontant->SetValExact(12.5);
        f->ButtonValidationClick();
        PaintGrid(*f);
        state.PauseTiming();
        Screen->Store.Ta_Mois->Last();
        f->Saisie().DeleteOperation(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordOperation)->Unit(benchmark::kMillisecond);

void BM_PaintFullGrid(benchmark::State& state)
{
    Screen->Load();
    auto f = OpenFrame();
    // A year in the grid: every visible row is painted.
    f->findChild<QAction*>(QStringLiteral("PMI_Mois12"))->trigger();
    f->BGaucheDroitClick(0);
    f->BGaucheDroitClick(0);
    state.counters["rows"] = f->MoisGrid->model()->rowCount();
    for (auto _ : state)
        PaintGrid(*f);
}
BENCHMARK(BM_PaintFullGrid)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InitBench();
    TBenchScreen screen;
    Screen = &screen;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Screen = nullptr;
    return 0;
}
