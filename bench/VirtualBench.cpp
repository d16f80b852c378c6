// The virtual bulk display on the 300-item corpus document of the item
// switch benchmark, plain and with the corpus's Aozora ruby as annotations:
// joining every item against loading the same bytes as one item, splitting
// against GetRubyText of the same text, a keystroke with 30, 100 and 300
// joined items against one in a single item, and entering and leaving
// level 2. Runs offscreen; compare figures of one run side by side.
//   bin/virtual_bench [--benchmark_filter=...]

#include "BenchCorpus.h"
#include "BenchWindow.h"
#include "controls/TSEdit.h"
#include "controls/board/ListViewEx.h"
#include "core/AozoraNotation.h"
#include "mainwin/TFormMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int kItems = 300;

using Window = bench::BenchWindow;

// 0: plain corpus texts; 1: their ｜ and kanji ruby as inline notation.
Window& window(int notation) {
    static std::map<int, std::unique_ptr<Window>> windows;
    auto& w = windows[notation];
    if (!w) {
        std::vector<std::string> texts = bench::corpusTexts(kItems);
        if (notation) {
            const core::InlineMarkers markers("<r\"0>");
            for (std::string& t : texts)
                t = core::AozoraToProgram(t, markers);
        }
        w = std::make_unique<Window>(texts);
    }
    return *w;
}

// The whole document as one text, as the joined text holds it.
std::string allTexts(Window& w) {
    std::string all;
    for (const core::Qyreth_Data& d : w.form->document().Data)
        all += d.Title + "\r\n" + d.Text;
    return all;
}

void leave(Window& w) {
    w.form->LeaveLevel();
    QApplication::processEvents();
}

// Loading the same bytes as one item, the way ShowSelData loads a text
// with notation: set the text, then read the notation into annotations.
void BM_LoadAsOneItem(benchmark::State& state) {
    Window& w = window(static_cast<int>(state.range(0)));
    const std::string all = allTexts(w);
    TSEdit* e = w.form->editor();
    for (auto _ : state) {
        e->SetText(all);
        e->SetRubyList(e->Model().GetParagraphList(), true);
        QApplication::processEvents();
    }
    state.counters["bytes"] = static_cast<double>(all.size());
    state.counters["annotations"] = e->GetRubyCount();
    w.form->ShowSelData(); // the item's own text again
}
BENCHMARK(BM_LoadAsOneItem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Entering level 2: every item joined into the editor and laid out.
void BM_Lv2Enter(benchmark::State& state) {
    Window& w = window(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.form->EnterLevel(2);
        QApplication::processEvents();
        state.PauseTiming();
        leave(w);
        state.ResumeTiming();
    }
    state.counters["paragraphs"] = 0;
}
BENCHMARK(BM_Lv2Enter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Leaving level 2 after an edit: the split and the current item shown alone.
void BM_Lv2Leave(benchmark::State& state) {
    Window& w = window(static_cast<int>(state.range(0)));
    TSEdit* e = w.form->editor();
    for (auto _ : state) {
        state.PauseTiming();
        w.form->EnterLevel(2);
        e->AddInput("a");
        e->BackKeyPress();
        state.ResumeTiming();
        leave(w);
    }
}
BENCHMARK(BM_Lv2Leave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The split after an edit (the stamp changed, the texts did not), against
// GetRubyText of the same joined text; and a split with nothing changed.
void BM_Split(benchmark::State& state) {
    Window& w = window(static_cast<int>(state.range(0)));
    TSEdit* e = w.form->editor();
    w.form->EnterLevel(2);
    for (auto _ : state) {
        state.PauseTiming();
        e->AddInput("a");
        e->BackKeyPress();
        state.ResumeTiming();
        benchmark::DoNotOptimize(w.form->SplitBack());
    }
    leave(w);
}
BENCHMARK(BM_Split)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GetRubyTextJoined(benchmark::State& state) {
    Window& w = window(static_cast<int>(state.range(0)));
    TSEdit* e = w.form->editor();
    w.form->EnterLevel(2);
    for (auto _ : state) {
        std::string text = e->GetRubyText();
        benchmark::DoNotOptimize(text.data());
    }
    leave(w);
}
BENCHMARK(BM_GetRubyTextJoined)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SplitUnchanged(benchmark::State& state) {
    Window& w = window(1);
    w.form->EnterLevel(2);
    w.form->SplitBack();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.form->SplitBack());
    leave(w);
}
BENCHMARK(BM_SplitUnchanged)->Unit(benchmark::kMicrosecond);

// Typing a character and taking it back with Back Space through the
// editor's key handling and the window's change handler, at the start of
// the same item's first line whatever the number n of joined items: level
// 4 over the n items around the middle one of the document, so that only
// the number of joined items differs between the runs.
void typeAndBack(TSEdit* e) {
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(e, &a);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(e, &back);
    QApplication::processEvents();
}

void BM_KeystrokeJoined(benchmark::State& state) {
    Window& w = window(1);
    const int n = static_cast<int>(state.range(0));
    const auto& data = w.form->document().Data;
    const int middle = kItems / 2;
    TListViewEx* icons = w.form->listView();
    icons->ClearSelection(-1);
    for (int i = middle - n / 2; i < middle - n / 2 + n; ++i)
        icons->SetSelected(icons->FindCaption(data[static_cast<std::size_t>(i)].Title), true);
    w.form->EnterLevel(4);
    TSEdit* e = w.form->editor();
    int title = -1;
    for (int p = 0; p < e->Model().ParagraphCount(); ++p)
        if (e->GetFlagTitle(p) &&
            e->Model().Paragraph(p) == data[static_cast<std::size_t>(middle)].Title)
            title = p;
    e->SetSelection({title + 1, 0}, {title + 1, 0});
    e->OffSel();
    for (auto _ : state)
        typeAndBack(e);
    state.counters["paragraphs"] = e->Model().ParagraphCount();
    leave(w);
}
BENCHMARK(BM_KeystrokeJoined)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

void BM_KeystrokeSingleItem(benchmark::State& state) {
    Window& w = window(1);
    w.form->ShowSelData();
    TSEdit* e = w.form->editor();
    e->SetSelection({0, 0}, {0, 0});
    e->OffSel();
    for (auto _ : state)
        typeAndBack(e);
    state.counters["bytes"] = static_cast<double>(e->GetText().size());
}
BENCHMARK(BM_KeystrokeSingleItem)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
