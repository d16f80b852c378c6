// Folioset with the 300-item corpus document as its hand-off brings it:
// laying all documents out again with the page list rebuilt, against the
// editor's relayout of the same texts at the same column length, and the
// two checks run before printing (ruby line-crossing, empty pages). Run
// from the build folder:
//   bin/many_documents_bench

#include "BenchCorpus.h"
#include "controls/VerticalGlyphs.h"
#include "controls/edit/RubyStruct.h"
#include "controls/edit/TextModel.h"
#include "core/AozoraNotation.h"
#include "print/PageListView.h"
#include "print/PrintChecks.h"
#include "print/PrinterMetrics.h"
#include "print/SheetLayout.h"

#include <QPrinter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kItems = 300;

struct Documents {
    std::unique_ptr<QPrinter> printer = print::makePdfPrinter(QString());
    print::SheetLayout layout;
    std::vector<print::PrintData> docs;
    Documents() {
        print::setPaper(*printer, 9);
        print::setLandscape(*printer, true);
        layout.GetPrintProperty(print::readPrinter(*printer), true);
        layout.ManuscriptSheet();
        const std::vector<std::string> texts = bench::corpusTexts(kItems);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Aozora ruby becomes side records, as Qyreth writes a job in
            // side-file mode.
            const std::string inline_ =
                core::AozoraToProgram(texts[i], core::InlineMarkers(kDefaultRubyDiv));
            NotationResult r = RubyTextToRubyArr(inline_, kDefaultRubyDiv);
            print::PrintData doc;
            doc.Title = bench::itemTitle(int(i) + 1);
            doc.Text = std::move(r.plain);
            doc.SourceRubies = std::move(r.records);
            docs.push_back(std::move(doc));
        }
        layout.SetDocuments(&docs);
        layout.RelayoutAll();
    }
    bool missing() const { return docs.empty() || docs.front().Text.empty(); }
};

Documents& documents() {
    static Documents d;
    return d;
}

void BM_RelayoutWithPageList(benchmark::State& state) {
    Documents& d = documents();
    if (d.missing()) {
        state.SkipWithError("corpus texts missing");
        return;
    }
    print::PageListView list;
    for (auto _ : state) {
        d.layout.RelayoutAll();
        list.rebuild(d.docs);
    }
    state.counters["pages"] = d.layout.TotalPages;
}
BENCHMARK(BM_RelayoutWithPageList)->Unit(benchmark::kMillisecond);

// The editor's vertical relayout of the same 300 texts at the same column
// length: the peer of the re-layout above.
void BM_EditorRelayoutOfTheTexts(benchmark::State& state) {
    Documents& d = documents();
    if (d.missing()) {
        state.SkipWithError("corpus texts missing");
        return;
    }
    const print::LayoutEngine& eng = d.layout.Eng;
    auto vg = std::make_shared<const VerticalGlyphs>(eng.Font());
    std::vector<std::unique_ptr<TextModel>> models;
    for (const print::PrintData& doc : d.docs) {
        auto m = std::make_unique<TextModel>();
        m->SetMeasure([vg](char32_t c) { return vg->advance(c); });
        m->SetCharacterExtra(eng.GetCharacterExtra());
        m->SetUprightRun(eng.GetTateNakaYoko());
        m->SetLineLength(eng.LineLength());
        m->SetText(doc.Text);
        models.push_back(std::move(m));
    }
    for (auto _ : state)
        for (auto& m : models)
            m->RebreakAll();
}
BENCHMARK(BM_EditorRelayoutOfTheTexts)->Unit(benchmark::kMillisecond);

void BM_RubyCrossingCheck(benchmark::State& state) {
    Documents& d = documents();
    if (d.missing()) {
        state.SkipWithError("corpus texts missing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(print::rubyCrossingReport(d.docs));
}
BENCHMARK(BM_RubyCrossingCheck)->Unit(benchmark::kMillisecond);

void BM_EmptyPageCheck(benchmark::State& state) {
    Documents& d = documents();
    if (d.missing()) {
        state.SkipWithError("corpus texts missing");
        return;
    }
    const int linesPerPage = d.layout.LinesPerColumn() * int(d.layout.Sheet.ColumnNum);
    for (auto _ : state)
        benchmark::DoNotOptimize(print::findEmptyPages(d.docs, linesPerPage));
}
BENCHMARK(BM_EmptyPageCheck)->Unit(benchmark::kMillisecond);

} // namespace
