// Manuscript counting against the editor's full relayout of the same text
// at 20 characters per line, on the 300-item corpus document with its
// 《》 readings written as inline notation: counting the whole document,
// the count after Enter, the recount in the main window (label heights and
// repaint included), and Enter with and without counting. Runs offscreen.

#include "BenchCorpus.h"
#include "BenchWindow.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/edit/TextModel.h"
#include "core/FileSet.h"
#include "core/ManuscriptCount.h"
#include "mainwin/TFormMain.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <limits>

namespace {

constexpr int kItems = 300;
const std::string kRubyDiv = "<r\"0>";

bool isLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

/// A kanji (or the repeat mark 々) in CP932.
bool isKanji(unsigned char lead, unsigned char trail) {
    return (lead >= 0x88 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA) ||
           (lead == 0x81 && trail == 0x58);
}

/// The text with each reading 《…》 after a run of kanji (or after ｜)
/// written as inline notation over that run.
std::string withNotation(const std::string& text) {
    const core::NotationMarkers m = core::notationMarkers(kRubyDiv);
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t runStart = std::string::npos; // where the base begins in out
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isLead(c) || i + 1 >= text.size()) {
            out += text[i++];
            runStart = std::string::npos;
            continue;
        }
        const auto t = static_cast<unsigned char>(text[i + 1]);
        if (c == 0x81 && t == 0x62) { // ｜ starts a base
            runStart = out.size();
            i += 2;
            continue;
        }
        if (c == 0x81 && t == 0x73 && runStart != std::string::npos && runStart < out.size()) {
            const std::size_t close = text.find("\x81\x74", i + 2); // 》
            const std::size_t lineEnd = text.find_first_of("\r\n", i + 2);
            if (close != std::string::npos && close < lineEnd && close - i - 2 <= 31) {
                const std::string base = out.substr(runStart);
                out.resize(runStart);
                out += m.open + base + m.middle + text.substr(i + 2, close - i - 2) + m.close;
                i = close + 2;
                runStart = std::string::npos;
                continue;
            }
        }
        if (isKanji(c, t)) {
            if (runStart == std::string::npos)
                runStart = out.size();
        } else {
            runStart = std::string::npos;
        }
        out.append(text, i, 2);
        i += 2;
    }
    return out;
}

/// The base text of notation: what the editor holds.
std::string plainOf(const std::string& notation) {
    const core::NotationMarkers m = core::notationMarkers(kRubyDiv);
    std::string plain;
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = notation.find(m.open, pos);
        if (open == std::string::npos)
            break;
        const std::size_t middle = notation.find(m.middle, open);
        const std::size_t close = notation.find(m.close, middle);
        plain.append(notation, pos, open - pos);
        plain.append(notation, open + m.open.size(), middle - open - m.open.size());
        pos = close + m.close.size();
    }
    plain.append(notation, pos, std::string::npos);
    return plain;
}

struct Corpus {
    std::vector<std::string> texts; ///< with notation
    std::string plainAll;           ///< every text's base text, joined
    std::size_t bytes = 0;
    Corpus() {
        for (const std::string& t : bench::corpusTexts(kItems)) {
            texts.push_back(withNotation(t));
            plainAll += plainOf(texts.back());
            bytes += texts.back().size();
        }
    }
};

const Corpus& corpus() {
    static Corpus c;
    return c;
}

using Window = bench::BenchWindow;

Window& window() {
    static Window w(corpus().texts);
    return w;
}

/// A text model breaking lines of 20 full-width characters in the editor's font.
void setUpModel(TextModel& model) {
    const QFontMetricsF fm(window().form->editor()->font());
    model.SetMeasure(
        [fm](char32_t c) { return qRound(fm.horizontalAdvance(QString::fromUcs4(&c, 1))); });
    model.SetLineLength(20 * qRound(fm.horizontalAdvance(QChar(0x3042))));
}

/// An item text of about bytes bytes: corpus texts joined, cut at a line end.
std::string itemOfSize(std::size_t bytes) {
    std::string all;
    for (const std::string& t : corpus().texts) {
        all += t;
        if (all.size() >= bytes)
            break;
    }
    const std::size_t end = all.find("\r\n", bytes);
    return all.substr(0, end == std::string::npos ? all.size() : end + 2);
}

// The baseline: the editor's full relayout of the whole document's base text.
void BM_RelayoutDocument(benchmark::State& state) {
    TextModel model;
    setUpModel(model);
    model.SetText(corpus().plainAll);
    for (auto _ : state) {
        model.RebreakAll();
        benchmark::DoNotOptimize(model.LineCount());
    }
    state.counters["bytes"] = static_cast<double>(corpus().plainAll.size());
}
BENCHMARK(BM_RelayoutDocument)->Unit(benchmark::kMillisecond);

// Counting every item from its stored text, notation reduced.
void BM_CountDocument(benchmark::State& state) {
    const core::NotationMarkers m = core::notationMarkers(kRubyDiv);
    std::int64_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const std::string& t : corpus().texts)
            lines += core::CountTextLines(t, 20, &m);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["bytes"] = static_cast<double>(corpus().bytes);
}
BENCHMARK(BM_CountDocument)->Unit(benchmark::kMillisecond);

// The baseline of the count after Enter: relayout of one item of range(0) bytes.
void BM_RelayoutItem(benchmark::State& state) {
    TextModel model;
    setUpModel(model);
    model.SetText(plainOf(itemOfSize(static_cast<std::size_t>(state.range(0)))));
    for (auto _ : state) {
        model.RebreakAll();
        benchmark::DoNotOptimize(model.LineCount());
    }
}
BENCHMARK(BM_RelayoutItem)->Arg(12 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The count after Enter in the main window: the current item of range(0)
// bytes counted from the editor, the total over range(1) items, the panels
// and the item's label.
void BM_CountAfterEnter(benchmark::State& state) {
    Window& w = window();
    core::DocumentState& doc = w.form->document();
    const std::size_t extra = static_cast<std::size_t>(state.range(1)) - doc.Data.size();
    const std::size_t before = doc.Data.size();
    for (std::size_t i = 0; i < extra; ++i)
        doc.Data.push_back(doc.Data[i % before]); // records only: the total grows
    w.form->editor()->SetText(plainOf(itemOfSize(static_cast<std::size_t>(state.range(0)))));
    for (auto _ : state)
        w.form->CountGExecute();
    doc.Data.resize(before);
    state.counters["items"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_CountAfterEnter)
    ->Args({12 << 10, kItems})
    ->Args({12 << 10, 10 * kItems})
    ->Args({1 << 20, kItems})
    ->Args({1 << 20, 10 * kItems})
    ->Unit(benchmark::kMicrosecond);

// The count itself after Enter: the item's paragraphs counted and stored,
// the document total summed (CountData), without panels and label.
void BM_CountDataAfterEnter(benchmark::State& state) {
    Window& w = window();
    core::DocumentState& doc = w.form->document();
    const std::size_t extra = static_cast<std::size_t>(state.range(1)) - doc.Data.size();
    const std::size_t before = doc.Data.size();
    for (std::size_t i = 0; i < extra; ++i)
        doc.Data.push_back(doc.Data[i % before]);
    w.form->editor()->SetText(plainOf(itemOfSize(static_cast<std::size_t>(state.range(0)))));
    for (auto _ : state) {
        const auto r = w.form->CountData(doc.CurIndex, 0, std::numeric_limits<int>::max(), true,
                                         core::SheetUnit(), false);
        benchmark::DoNotOptimize(r.totalLines);
    }
    doc.Data.resize(before);
    state.counters["items"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_CountDataAfterEnter)
    ->Args({12 << 10, kItems})
    ->Args({12 << 10, 10 * kItems})
    ->Args({1 << 20, kItems})
    ->Args({1 << 20, 10 * kItems})
    ->Unit(benchmark::kMicrosecond);

// 標準換算で再計算: every item recounted from its stored text, every label
// height set, the board repainted once.
void BM_Recount(benchmark::State& state) {
    Window& w = window();
    core::DocumentState& doc = w.form->document();
    w.form->editor()->SetText(plainOf(corpus().texts[0]));
    for (auto _ : state) {
        state.PauseTiming();
        for (core::Qyreth_Data& d : doc.Data) {
            d.LineCount = 0;
            d.LabelHeight = 1;
        }
        state.ResumeTiming();
        w.form->menuToolCountResetClick();
        QApplication::processEvents(); // the repaint
    }
    state.counters["items"] = static_cast<double>(doc.Data.size());
}
BENCHMARK(BM_Recount)->Unit(benchmark::kMillisecond);

// Enter in a 12 KB item, with counting and label heights on (1) or off (0),
// the repaint included.
void BM_Enter(benchmark::State& state) {
    Window& w = window();
    core::QyrethSettings s = w.form->currentSettings();
    s.CountByCrLfMode = state.range(0) != 0;
    s.CountToHeight = true;
    w.form->applySettings(s);
    TSEdit* editor = w.form->editor();
    editor->SetText(plainOf(itemOfSize(12 << 10)));
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(editor, &press);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Enter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
