// Speed of the analyzer on mori_izawa_ranken.txt (1.1 MB): the statistics
// against one rebreak of the whole text at 20 cells, extraction against a
// bare match loop finding the same passages, the graph's repaint at 30,000
// bars, and opening the window on a 2 MB text. Run from the build folder:
//   bin/analyzer_bench [--benchmark_filter=...]

#include "analyzer/BarGraph.h"
#include "analyzer/Extraction.h"
#include "analyzer/LexoscopeHandOff.h"
#include "analyzer/Statistics.h"
#include "analyzer/TFormLexoscope.h"
#include "controls/TSEdit.h"
#include "controls/edit/TextModel.h"
#include "platform/ProgramFolder.h"
#include "regex/BRegexp.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

using namespace analyzer;

namespace {

std::string readCorpus(const char* name) {
    std::ifstream in(std::string(QYRETH_CORPUS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string& ranken() {
    static const std::string text = readCorpus("mori_izawa_ranken.txt");
    return text;
}

// The text model holding the text, broken at 20 cells (two width units a
// cell, as the analyzer's pages count).
TextModel& model() {
    static TextModel* m = [] {
        auto* t = new TextModel;
        t->SetMeasure([](char32_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2; });
        t->SetLineLength(40);
        t->SetText(ranken());
        return t;
    }();
    return *m;
}

AnalyzedText fromModel() {
    const PListView list = model().GetPList();
    std::vector<std::string_view> paragraphs;
    paragraphs.reserve(static_cast<std::size_t>(list.Count()));
    for (int p = 0; p < list.Count(); ++p)
        paragraphs.emplace_back(list[p]);
    return AnalyzedText(paragraphs);
}

void BM_RebreakAll20(benchmark::State& state) {
    TextModel& m = model();
    for (auto _ : state) {
        m.RebreakAll();
        benchmark::DoNotOptimize(m.LineCount());
    }
}
BENCHMARK(BM_RebreakAll20)->Unit(benchmark::kMillisecond);

// As the window runs it: the paragraphs are taken from the pane, then counted.
void BM_BySentence(benchmark::State& state) {
    StatOptions o;
    o.by = UnitKind::Sentence;
    for (auto _ : state) {
        const StatResult r = runStatistic(fromModel(), o);
        benchmark::DoNotOptimize(r.units.size());
    }
}
BENCHMARK(BM_BySentence)->Unit(benchmark::kMillisecond);

void BM_ByPageWord(benchmark::State& state) {
    StatOptions o;
    o.by = UnitKind::Page;
    o.word = "\x81\x41"; // 、
    for (auto _ : state) {
        const StatResult r = runStatistic(fromModel(), o);
        benchmark::DoNotOptimize(r.units.size());
    }
}
BENCHMARK(BM_ByPageWord)->Unit(benchmark::kMillisecond);

void BM_ByParagraph(benchmark::State& state) {
    StatOptions o;
    for (auto _ : state) {
        const StatResult r = runStatistic(fromModel(), o);
        benchmark::DoNotOptimize(r.units.size());
    }
}
BENCHMARK(BM_ByParagraph)->Unit(benchmark::kMillisecond);

const char* kStart = "/\x81\x75/k"; // 「
const char* kEnd = "/\x81\x76/k";   // 」

void BM_Extract(benchmark::State& state) {
    const std::string& text = ranken();
    std::size_t n = 0;
    for (auto _ : state) {
        const ExtractResult r = extractPassages(text, kStart, kEnd);
        n = r.passages.size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["passages"] = static_cast<double>(n);
}
BENCHMARK(BM_Extract)->Unit(benchmark::kMillisecond);

// The least any extraction must do: find a start, then the end after it.
void BM_BMatchLoop(benchmark::State& state) {
    const std::string& text = ranken();
    std::size_t n = 0;
    for (auto _ : state) {
        regex::BRegexp start, end;
        start.compile(kStart);
        end.compile(kEnd);
        std::size_t from = 0, s = 0, se = 0, e = 0, ee = 0;
        n = 0;
        while (start.BMatch(text, from, &s, &se) && end.BMatch(text, se, &e, &ee)) {
            ++n;
            from = ee;
        }
        benchmark::DoNotOptimize(n);
    }
    state.counters["passages"] = static_cast<double>(n);
}
BENCHMARK(BM_BMatchLoop)->Unit(benchmark::kMillisecond);

void BM_GraphRepaint30000(benchmark::State& state) {
    TBarGraph graph;
    graph.resize(600, 500);
    std::vector<std::int32_t> values(30000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int32_t>(i % 37);
    graph.setValues(values);
    graph.setStyle({5, 10, state.range(0) != 0});
    graph.show();
    QPixmap target(graph.viewport()->size());
    for (auto _ : state)
        graph.viewport()->render(&target);
}
BENCHMARK(BM_GraphRepaint30000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Qyreth's hand-off file, then the analyzer window loading it and drawn.
void BM_OpenWindow2MB(benchmark::State& state) {
    static QTemporaryDir home;
    qputenv("QYRETH_HOME", home.path().toLocal8Bit());
    platform::ProgramFolder::resetForTesting();
    std::string text = ranken();
    text += readCorpus("yumeno_dogura_magura.txt");
    for (auto _ : state) {
        QString reason;
        const QString path = writeHandOff(text, &reason);
        TFormMain form(path);
        form.show();
        QPixmap shot = form.grab();
        benchmark::DoNotOptimize(shot.width());
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_OpenWindow2MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
