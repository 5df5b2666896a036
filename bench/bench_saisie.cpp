// The entry screen on an account of 100,000 operations: opening it up to
// the first painted grid, one arrow step with its totals and balances,
// recording one operation up to the repainted grid, the grid's paint of a
// full screen, a key typed in the entry line up to its repaint, and the
// labels offered as a label is typed. Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_saisie
#include "BenchAccount.h"
#include "BenchAccountStore.h"

#include "controls/DateEdit.h"
#include "controls/EditBtnMath.h"
#include "entry/fraLibelle.h"
#include "entry/fraSaisie.h"
#include "unSaisie.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "dmDataBase.h"
#include "unLibelleMemoire.h"
#include "unListLibelle.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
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
        Store.ListRefLib().Clear();
        Store.ListRefLib().Add(QStringLiteral("Alimentation"), std::move(libelles));
        Store.ListTransaction() = {QStringLiteral("Carte Bleue"), QStringLiteral("Chèque"), QStringLiteral("Virement")};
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
        f->EditNMontant->SetValue(TMoney::FromDouble(12.5));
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

// The entry line drawn as the screen would draw it.
void PaintEntryLine(TFrameSaisie& f)
{
    static QImage image;
    if (image.size() != f.PanelSaisie->size())
        image = QImage(f.PanelSaisie->size(), QImage::Format_ARGB32_Premultiplied);
    f.PanelSaisie->render(&image);
}

void Key(QWidget* w, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// One key in each field of the entry line, each up to the repainted line:
// a digit of the date, a letter choosing the category (its labels and kind
// follow), a letter of the label (the labels offered are filtered), a
// digit of the amount. Per key.
void BM_KeyToRepaint(benchmark::State& state)
{
    Screen->Load();
    auto f = OpenFrame();
    TFrameLibelle* fl = f->FrameLibelle;
    for (auto _ : state) {
        Key(f->MaskEditDate, Qt::Key_1, QStringLiteral("1"));
        PaintEntryLine(*f);
        Key(fl->ComboBoxCodeRef, Qt::Key_A, QStringLiteral("a"));
        PaintEntryLine(*f);
        Key(fl->ComboBoxCodeLibel, Qt::Key_S, QStringLiteral("S"));
        PaintEntryLine(*f);
        Key(f->EditNMontant->Edit(), Qt::Key_4, QStringLiteral("4"));
        PaintEntryLine(*f);
        state.PauseTiming();
        Key(fl->ComboBoxCodeRef, Qt::Key_Escape, QString());
        f->MaskEditDate->setDate(QDate(2011, 3, 14));
        fl->SetLibelle(QString());
        f->EditNMontant->SetValue(TMoney::FromDouble(0));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_KeyToRepaint)->Unit(benchmark::kMillisecond);

// The labels of a category beginning with what is typed, the most recent
// first, from the labels the account already used.
void BM_LabelSuggestions(benchmark::State& state)
{
    Screen->Load();
    TLibelleMemoire memoire;
    memoire.Load(Screen->Store.Ta_Mois);
    const QStringList own = Screen->Store.ListRefLib().Objects(0)->Libelles();
    for (auto _ : state)
        benchmark::DoNotOptimize(memoire.Suggestions(QStringLiteral("Alimentation"), QStringLiteral("Su"), own));
}
BENCHMARK(BM_LabelSuggestions)->Unit(benchmark::kMicrosecond);

// Reading the labels used from every operation, once, the first time the
// label field offers them (not when the account opens).
void BM_LabelMemoryLoad(benchmark::State& state)
{
    Screen->Load();
    for (auto _ : state) {
        TLibelleMemoire memoire;
        memoire.Load(Screen->Store.Ta_Mois);
        benchmark::DoNotOptimize(memoire);
    }
}
BENCHMARK(BM_LabelMemoryLoad)->Unit(benchmark::kMillisecond);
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
