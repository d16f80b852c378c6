// Folioset's page layout: a novel laid out as 20 x 20 vertical manuscript
// pages, against the editor's vertical relayout of the same text at the
// same column length, in one run. Run from the build folder:
//   bin/print_layout_bench

#include "controls/VerticalGlyphs.h"
#include "controls/edit/RubyStruct.h"
#include "controls/edit/TextModel.h"
#include "core/AozoraNotation.h"
#include "print/PrinterMetrics.h"
#include "print/SheetLayout.h"

#include <QPrinter>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

std::string readCorpus(const std::string& name) {
    std::ifstream in(std::string(QYRETH_CORPUS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The novel as a hand-off brings it: plain text, its ruby in side-file records.
print::PrintData novel() {
    const std::string aozora = readCorpus("yumeno_dogura_magura.txt");
    const std::string inline_ = core::AozoraToProgram(aozora, core::InlineMarkers(kDefaultRubyDiv));
    NotationResult r = RubyTextToRubyArr(inline_, kDefaultRubyDiv);
    print::PrintData doc;
    doc.Title = "dogura_magura";
    doc.Text = std::move(r.plain);
    doc.SourceRubies = std::move(r.records);
    return doc;
}

struct Sheet {
    std::unique_ptr<QPrinter> printer = print::makePdfPrinter(QString());
    print::SheetLayout layout;
    std::vector<print::PrintData> docs;
    Sheet() {
        print::setPaper(*printer, 9);
        print::setLandscape(*printer, true);
        layout.GetPrintProperty(print::readPrinter(*printer), true);
        layout.ManuscriptSheet();
        docs.push_back(novel());
        layout.SetDocuments(&docs);
    }
};

void BM_ManuscriptLayout(benchmark::State& state) {
    Sheet sheet;
    if (sheet.docs[0].Text.empty()) {
        state.SkipWithError("corpus text missing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.layout.RelayoutAll());
    state.counters["pages"] = sheet.layout.TotalPages;
    state.counters["rubies"] = sheet.docs[0].RubyCount;
}
BENCHMARK(BM_ManuscriptLayout)->Unit(benchmark::kMillisecond);

// The editor's vertical relayout of the same text at the same column length.
void BM_EditorVerticalRelayout(benchmark::State& state) {
    Sheet sheet;
    TextModel model;
    const print::LayoutEngine& eng = sheet.layout.Eng;
    auto vg = std::make_shared<const VerticalGlyphs>(eng.Font());
    model.SetMeasure([vg](char32_t c) { return vg->advance(c); });
    model.SetCharacterExtra(eng.GetCharacterExtra());
    model.SetUprightRun(eng.GetTateNakaYoko());
    model.SetLineLength(eng.LineLength());
    model.SetText(sheet.docs[0].Text);
    for (auto _ : state)
        model.RebreakAll();
    state.counters["lines"] = model.LineCount();
}
BENCHMARK(BM_EditorVerticalRelayout)->Unit(benchmark::kMillisecond);

} // namespace
