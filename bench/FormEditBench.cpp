// Folioset's edit window on a novel in the 20 x 20 manuscript format:
// opening it, writing the text back (which lays all pages out again) and a
// whole sweep of the crossing search. Run from the build folder:
//   bin/formedit_bench

#include "controls/TSEdit.h"
#include "print/TFormEdit.h"
#include "print/TFormFolioset.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Window {
    QTemporaryDir home;
    std::unique_ptr<print::TFormFolioset> form;
    print::TFormEdit* edit = nullptr;
    explicit Window(const char* name) {
        qputenv("QYRETH_HOME", home.path().toUtf8());
        form = std::make_unique<print::TFormFolioset>(QString());
        form->AddTextFile(QStringLiteral(QYRETH_CORPUS_DIR "/") + QString::fromLatin1(name), -1);
        form->relayoutAll();
        edit = form->editWindow();
    }
    bool ok() const { return !form->documents().empty(); }
};

const char* const kNovels[] = {"izumi_koya_hijiri.txt", "yumeno_dogura_magura.txt"};

void counters(benchmark::State& state, const Window& w) {
    state.counters["pages"] = w.form->totalPageCount();
    state.counters["rubies"] = w.edit->editor()->GetRubyCount();
}

void BM_OpenEditWindow(benchmark::State& state) {
    Window w(kNovels[state.range(0)]);
    if (!w.ok()) {
        state.SkipWithError("corpus text missing");
        return;
    }
    for (auto _ : state) {
        w.edit->ShowEdit(0);
        state.PauseTiming();
        w.edit->hide();
        state.ResumeTiming();
    }
    counters(state, w);
}
BENCHMARK(BM_OpenEditWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteBackAndRelayout(benchmark::State& state) {
    Window w(kNovels[state.range(0)]);
    if (!w.ok()) {
        state.SkipWithError("corpus text missing");
        return;
    }
    w.edit->ShowEdit(0);
    TSEdit* e = w.edit->editor();
    for (auto _ : state) {
        // A correction at the top, so the whole text is laid out anew.
        state.PauseTiming();
        e->SetSelStart(0);
        e->AddInput("x");
        state.ResumeTiming();
        benchmark::DoNotOptimize(w.edit->ResetDataTextExecute());
    }
    counters(state, w);
}
BENCHMARK(BM_WriteBackAndRelayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every crossing annotation in turn, from the top to the end.
void BM_CrossingSweep(benchmark::State& state) {
    Window w(kNovels[state.range(0)]);
    if (!w.ok()) {
        state.SkipWithError("corpus text missing");
        return;
    }
    w.edit->ShowEdit(0);
    int found = 0;
    for (auto _ : state) {
        w.edit->editor()->SetFirstLine(0);
        found = 0;
        while (w.edit->RubyCrossCheckExecute())
            ++found;
    }
    counters(state, w);
    state.counters["crossing"] = found;
}
BENCHMARK(BM_CrossingSweep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
