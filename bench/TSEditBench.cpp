// Speed of the editor's layout: full relayout of long texts (compared with
// QTextLayout breaking the same paragraphs to the same width), rebreaking
// one paragraph after an insertion in texts of growing size, and a full
// repaint of one screen. Run from the build folder:
//   bin/tsedit_bench [--benchmark_filter=...]

#include "controls/TSEdit.h"
#include "controls/edit/TextModel.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const kLongTexts[] = {
    "natsume_wagahai_wa_neko_de_aru.txt",
    "yumeno_dogura_magura.txt",
    "mori_izawa_ranken.txt",
};

std::string readCorpus(const std::string& name) {
    std::ifstream in(std::string(QYRETH_CORPUS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

QFont benchFont() {
    QFont f = platform::fontForFace(platform::kDefaultMincho, 0);
    f.setPixelSize(16);
    f.setKerning(false);
    return f;
}

CharWidths::Measure fontMeasure() {
    const QFontMetricsF fm(benchFont());
    return [fm](char32_t c) { return qRound(fm.horizontalAdvance(QString::fromUcs4(&c, 1))); };
}

int cellWidth() {
    return qRound(QFontMetricsF(benchFont()).horizontalAdvance(QChar(0x3042)));
}

// The text of one file; with single set, all its lines joined into one paragraph.
std::string benchText(int file, bool single) {
    std::string text = readCorpus(kLongTexts[file]);
    if (single) {
        std::string joined;
        joined.reserve(text.size());
        for (char c : text)
            if (c != '\r' && c != '\n')
                joined += c;
        text = joined;
    }
    return text;
}

// args: file index, characters per line, whole file as one paragraph
void BM_Relayout(benchmark::State& state) {
    const std::string text = benchText(static_cast<int>(state.range(0)), state.range(2) != 0);
    TextModel model;
    model.SetMeasure(fontMeasure());
    model.SetLineLength(static_cast<int>(state.range(1)) * cellWidth());
    model.SetText(text); // also fills the width cache
    for (auto _ : state) {
        model.RebreakAll();
        benchmark::DoNotOptimize(model.LineCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.SetLabel(std::string(kLongTexts[state.range(0)]) +
                   (state.range(2) ? " (one paragraph)" : ""));
    state.counters["lines"] = model.LineCount();
}

// The same paragraphs broken by QTextLayout to the same width.
void BM_QTextLayout(benchmark::State& state) {
    const std::string text = benchText(static_cast<int>(state.range(0)), state.range(2) != 0);
    std::vector<QString> paragraphs;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > start || (i < text.size() && text[i] == '\r'))
                paragraphs.push_back(
                    platform::toUnicode(std::string_view(text).substr(start, i - start)));
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    const QFont font = benchFont();
    const qreal width = static_cast<qreal>(state.range(1) * cellWidth());
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const QString& p : paragraphs) {
            QTextLayout layout(p, font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                ++lines;
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.SetLabel(std::string(kLongTexts[state.range(0)]) +
                   (state.range(2) ? " (one paragraph)" : ""));
    state.counters["lines"] = lines;
}

void relayoutArgs(benchmark::internal::Benchmark* b) {
    for (int file = 0; file < 3; ++file)
        for (int chars : {20, 40})
            b->Args({file, chars, 0});
    for (int chars : {20, 40})
        b->Args({2, chars, 1});
}

BENCHMARK(BM_Relayout)->Apply(relayoutArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextLayout)->Apply(relayoutArgs)->Unit(benchmark::kMillisecond)->Iterations(1);

// A keystroke in the middle of a text of range(0) bytes: the paragraph
// changes and is rebroken, nothing else is measured again.
void BM_RebreakAfterInsert(benchmark::State& state) {
    std::string text = readCorpus("mori_izawa_ranken.txt");
    std::size_t cut = std::min<std::size_t>(static_cast<std::size_t>(state.range(0)), text.size());
    cut = text.rfind('\n', cut) + 1; // whole lines only
    text.resize(cut);
    TextModel model;
    model.SetMeasure(fontMeasure());
    model.SetLineLength(40 * cellWidth());
    model.SetText(text);
    // The same paragraph (the first 1000 bytes of prose from the long
    // text) in the middle of every text, so that only the text size varies.
    std::string prose = readCorpus("yumeno_dogura_magura.txt");
    prose = prose.substr(prose.find("\r\n\x81\x40") + 2, 1000);
    const int p = model.ParagraphCount() / 2;
    model.SetParagraphText(p, prose);
    const std::string original = model.Paragraph(p);
    const std::string inserted = original.substr(0, 20) + "\x82\xA0" + original.substr(20);
    bool grown = false;
    for (auto _ : state) {
        model.SetParagraphText(p, grown ? original : inserted);
        grown = !grown;
        benchmark::DoNotOptimize(model.LineCount());
    }
    state.counters["paragraph_bytes"] = static_cast<double>(original.size());
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RebreakAfterInsert)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond);

// Paints the whole control into an image once per iteration.
void renderEachIteration(benchmark::State& state, TSEdit& edit) {
    QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        edit.render(&image);
        benchmark::ClobberMemory();
    }
}

// Painting one screen (800 x 600) of a long text into an image.
void BM_FullRepaint(benchmark::State& state) {
    TSEdit edit;
    edit.setFont(benchFont());
    edit.resize(800, 600);
    edit.SetText(readCorpus("natsume_botchan.txt"));
    edit.SetFirstParagraph(100);
    if (state.range(0)) // with a selection over the whole screen
        edit.SetSelection({100, 0}, {140, 0});
    renderEachIteration(state, edit);
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Painting one screen (800 x 600) of columns in vertical writing, with the
// upright runs of tate-chu-yoko looked for in every drawn segment.
void BM_VerticalFullRepaint(benchmark::State& state) {
    TSEdit edit;
    edit.setFont(benchFont());
    edit.resize(800, 600);
    edit.SetVerticalEdit(true);
    edit.SetText(readCorpus("mori_izawa_ranken.txt")); // many numbers in half-width digits
    edit.SetFirstParagraph(100);
    if (state.range(0)) // with a selection over the whole screen
        edit.SetSelection({100, 0}, {140, 0});
    renderEachIteration(state, edit);
}
BENCHMARK(BM_VerticalFullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Switching a text of about 1 MB from horizontal to vertical writing: the
// whole text is rebroken into columns (switching back is not timed).
void BM_SwitchToVertical(benchmark::State& state) {
    TSEdit edit;
    edit.setFont(benchFont());
    edit.resize(800, 600);
    const std::string text = readCorpus("mori_izawa_ranken.txt");
    edit.SetText(text);
    edit.SetSelStart(static_cast<long long>(text.size() / 2));
    for (auto _ : state) {
        edit.SetVerticalEdit(true);
        benchmark::DoNotOptimize(edit.Model().LineCount());
        state.PauseTiming();
        edit.SetVerticalEdit(false);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SwitchToVertical)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The paragraphs of a corpus text with a two-character ruby every 24
// bytes or so, written as inline notation.
std::vector<ParagraphEntry> annotatedParagraphs(const std::string& text) {
    std::vector<ParagraphEntry> list;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string para = text.substr(start, end - start);
        std::string marked;
        std::size_t o = 0, next = 0;
        while (o < para.size()) {
            const std::size_t len = static_cast<std::size_t>(platform::charLength(para, o));
            if (o >= next && o + len < para.size()) {
                const std::size_t len2 =
                    static_cast<std::size_t>(platform::charLength(para, o + len));
                marked += "<r\"1>" + para.substr(o, len + len2) +
                          "<r\"2>\x82\xE9\x82\xD4<r\"3>"; // "るび"
                o += len + len2;
                next = o + 24;
                continue;
            }
            marked += para.substr(o, len);
            o += len;
        }
        list.push_back({marked, false});
        start = end + 2;
    }
    return list;
}

// One screen (800 x 600) of a text carrying a ruby every few characters,
// horizontally (0) and vertically (1): the annotations of the visible
// paragraphs are found and drawn after the lines.
void BM_AnnotatedRepaint(benchmark::State& state) {
    TSEdit edit;
    edit.setFont(benchFont());
    edit.resize(800, 600);
    edit.SetLineGap(28);
    edit.SetRuby(true);
    edit.SetVerticalEdit(state.range(0) != 0);
    edit.SetRubyList(annotatedParagraphs(readCorpus("natsume_botchan.txt")), false);
    edit.SetFirstParagraph(100);
    renderEachIteration(state, edit);
    state.counters["annotations"] = edit.GetRubyCount();
}
BENCHMARK(BM_AnnotatedRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
