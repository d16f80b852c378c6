// Switching the current item in the main window of a 300-item document made
// from the corpus (the editor stores one item and shows the next), and
// repainting a board of 300 labels. Runs offscreen.

#include "BenchCorpus.h"
#include "controls/LabelBox.h"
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

struct Window {
    QTemporaryDir home;
    std::unique_ptr<mainwin::TFormMain> form;

    Window() {
        mainwin::StartOptions o;
        o.workDir = home.filePath("work");
        o.handOffDir = home.filePath("Temp");
        o.autoSaveDir = home.filePath("AutoSave");
        o.started = QDateTime::currentDateTime();
        form = std::make_unique<mainwin::TFormMain>(o);
        form->resize(1000, 700);
        form->show();

        // The document: 300 items on a 15-column board.
        core::DocumentState doc(home.filePath("build"), o.started);
        doc.Data.clear();
        std::vector<std::string> titles;
        const std::vector<std::string> texts = bench::corpusTexts(kItems);
        for (int i = 0; i < kItems; ++i) {
            doc.Data.push_back(doc.newItem(bench::itemTitle(i + 1)));
            core::Qyreth_Data& d = doc.Data.back();
            d.Text = texts[static_cast<std::size_t>(i)];
            d.LabelLeft = (i % 15) * 40;
            d.LabelTop = (i / 15) * 30;
            titles.push_back(d.Title);
        }
        core::SaveDataAs(home.filePath("Doc"), doc, core::DocSettings(), core::flatOutline(titles));
        form->openDocument(home.filePath("Doc"));
    }
};

Window& window() {
    static Window w;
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
