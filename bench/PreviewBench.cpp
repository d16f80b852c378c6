// Folioset's preview: one manuscript page of a text with ruby on nearly
// every word, drawn at 100 %, against the editor's full vertical repaint of
// the same text in a window of the page's size; and a four-up sheet against
// one page. Run from the build folder:
//   bin/preview_bench

#include "controls/TSEdit.h"
#include "controls/edit/RubyStruct.h"
#include "core/AozoraNotation.h"
#include "print/PageBody.h"
#include "print/PrinterMetrics.h"
#include "print/SheetLayout.h"

#include <QImage>
#include <QPainter>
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

const char* const kText = "izumi_koya_hijiri.txt";

std::string inlineText() {
    return core::AozoraToProgram(readCorpus(kText), core::InlineMarkers(kDefaultRubyDiv));
}

// The text laid out on the manuscript sheet, as Folioset starts.
struct Sheet {
    std::unique_ptr<QPrinter> printer = print::makePdfPrinter(QString());
    print::SheetLayout layout;
    std::vector<print::PrintData> docs;
    Sheet() {
        print::setPaper(*printer, 9);
        print::setLandscape(*printer, true);
        layout.GetPrintProperty(print::readPrinter(*printer), true);
        layout.ManuscriptSheet();
        NotationResult r = RubyTextToRubyArr(inlineText(), kDefaultRubyDiv);
        print::PrintData doc;
        doc.Title = "koya_hijiri";
        doc.Text = std::move(r.plain);
        doc.SourceRubies = std::move(r.records);
        docs.push_back(std::move(doc));
        layout.SetDocuments(&docs);
        layout.RelayoutAll();
    }
};

// One page in the middle of the text, at 100 %, as the preview paints it.
void BM_PreviewPage100(benchmark::State& state) {
    Sheet sheet;
    if (sheet.docs[0].Text.empty()) {
        state.SkipWithError("corpus text missing");
        return;
    }
    const print::SheetProperty& s = sheet.layout.Sheet;
    QImage image(s.wp, s.hp, QImage::Format_ARGB32_Premultiplied);
    print::PageView view;
    view.preview = true;
    const int page = sheet.docs[0].PageCount / 2;
    for (auto _ : state) {
        QPainter p(&image);
        print::TextView(p, sheet.layout, sheet.docs[0], page, view);
        p.end();
        benchmark::ClobberMemory();
    }
    state.counters["rubies"] = sheet.docs[0].RubyCount;
    state.counters["pages"] = sheet.docs[0].PageCount;
}
BENCHMARK(BM_PreviewPage100)->Unit(benchmark::kMillisecond);

// The editor painting the same text vertically, with its ruby, in a window
// the size of the page, with the sheet's body font.
void BM_EditorVerticalRepaint(benchmark::State& state) {
    Sheet sheet;
    const std::string text = inlineText();
    std::vector<ParagraphEntry> list;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        list.push_back({text.substr(start, end - start), false});
        start = end + 2;
    }
    TSEdit edit;
    edit.setFont(sheet.layout.Eng.Font());
    edit.resize(sheet.layout.Sheet.wp, sheet.layout.Sheet.hp);
    edit.SetLineGap(sheet.layout.Sheet.LineGap);
    edit.SetRuby(true);
    edit.SetVerticalEdit(true);
    edit.SetRubyList(list, false);
    edit.SetFirstParagraph(static_cast<int>(list.size() / 2));
    QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        edit.render(&image);
        benchmark::ClobberMemory();
    }
    state.counters["annotations"] = edit.GetRubyCount();
}
BENCHMARK(BM_EditorVerticalRepaint)->Unit(benchmark::kMillisecond);

// A four-up sheet (pages at 50 %) against one page at the same zoom.
void BM_ReducedSheet(benchmark::State& state) {
    Sheet sheet;
    const print::SheetProperty& s = sheet.layout.Sheet;
    const int n = static_cast<int>(state.range(0));
    QImage image(s.wp, s.hp, QImage::Format_ARGB32_Premultiplied);
    print::PageView view;
    view.preview = true;
    const int first = sheet.docs[0].PageCount / 2;
    for (auto _ : state) {
        QPainter p(&image);
        if (n == 1)
            print::TextView(p, sheet.layout, sheet.docs[0], first, view);
        else
            print::TextView4(p, sheet.layout, sheet.docs, 0, true, 4, first, view, {});
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReducedSheet)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
