// Folioset's format edits as a writer feels them, with a novel in the
// window (Dogura Magura, 20 x 20 vertical pages): a value typed into the
// information tree (setter, re-layout, page list, tree) and a format file
// opened, against the bare re-layout of the same document. Run from the
// build folder:
//   bin/folioset_format_bench

#include "print/PcfFile.h"
#include "print/TFormFolioset.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One window for all the benchmarks: the novel taken in as a text file.
print::TFormFolioset* window() {
    static QTemporaryDir home;
    static std::unique_ptr<print::TFormFolioset> w = [] {
        qputenv("QYRETH_HOME", home.path().toUtf8());
        return std::make_unique<print::TFormFolioset>(QString(QYRETH_CORPUS_DIR) +
                                                      "/yumeno_dogura_magura.txt");
    }();
    return w.get();
}

bool ready(benchmark::State& state) {
    if (window()->documents().empty()) {
        state.SkipWithError("corpus text missing");
        return false;
    }
    return true;
}

void BM_BareRelayout(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(window()->sheetLayout().RelayoutAll());
    state.counters["pages"] = window()->sheetLayout().TotalPages;
}
BENCHMARK(BM_BareRelayout)->Unit(benchmark::kMillisecond);

// Characters per line typed into the tree, 19 and 20 in turn.
void BM_TreeEdit(benchmark::State& state) {
    if (!ready(state))
        return;
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        benchmark::DoNotOptimize(
            window()->commitInfoItem(17, narrow ? QStringLiteral("19") : QStringLiteral("20"), -1));
    }
    state.counters["pages"] = window()->totalPageCount();
}
BENCHMARK(BM_TreeEdit)->Unit(benchmark::kMillisecond);

// Opening a format file: printer, every key through the setters, re-layout.
void BM_FormatOpen(benchmark::State& state) {
    if (!ready(state))
        return;
    static QTemporaryDir dir;
    const QString path = dir.filePath("sheet.pcf");
    print::savePcf(path, window()->sheetLayout().Sheet);
    for (auto _ : state)
        benchmark::DoNotOptimize(window()->LoadFormatFile(path, true));
    state.counters["pages"] = window()->totalPageCount();
}
BENCHMARK(BM_FormatOpen)->Unit(benchmark::kMillisecond);

} // namespace
