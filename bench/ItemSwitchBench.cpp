// Switching the current item in the main window of a 300-item document made
// from the corpus (the editor stores one item and shows the next), and
// repainting a board of 300 labels. Runs offscreen.

#include "BenchCorpus.h"
#include "BenchWindow.h"
#include "controls/board/LabelBox.h"
#include "core/FileSet.h"
#include "mainwin/TFormMain.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 300;

using Window = bench::BenchWindow;

Window& window() {
    static Window w(bench::corpusTexts(kItems));
    return w;
}

// One step through the tree: the tree's selection change stores the item
// the editor holds and shows the next one.
void BM_SwitchItem(benchmark::State& state) {
    Window& w = window();
    QTreeWidget* tree = w.form->treeView();
    int i = 0;
    for (auto _ : state) {
        i = (i + 1) % tree->topLevelItemCount();
        tree->setCurrentItem(tree->topLevelItem(i));
        QApplication::processEvents();
    }
    state.counters["items"] = tree->topLevelItemCount();
}
BENCHMARK(BM_SwitchItem)->Unit(benchmark::kMillisecond);

void BM_RepaintBoard300(benchmark::State& state) {
    Window& w = window();
    TLabelBox* board = w.form->labelBox();
    QImage image(board->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        board->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["labels"] = board->GetCount();
}
BENCHMARK(BM_RepaintBoard300)->Unit(benchmark::kMillisecond);

} // namespace
