// Speed of one keystroke in the editing layer: insert a character, rebreak
// its paragraph and write the journal record, in texts of 10 KB, 100 KB and
// 1 MB (the cost must not grow with the text), and the undo of a large
// selection deletion. Run from the build folder:
//   bin/texteditor_bench [--benchmark_filter=...]

#include "controls/edit/Annotations.h"
#include "controls/edit/TextEditor.h"
#include "platform/FontNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

std::string corpus() {
    std::string all;
    for (const char* name : {"natsume_wagahai_wa_neko_de_aru.txt", "yumeno_dogura_magura.txt",
                             "mori_izawa_ranken.txt"}) {
        std::ifstream in(std::string(QYRETH_CORPUS_DIR) + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        all += s.str();
    }
    return all;
}

// A text of about `bytes` bytes, cut at a line end.
std::string textOfSize(std::size_t bytes) {
    static const std::string all = corpus();
    std::string text;
    while (text.size() < bytes)
        text += all;
    const std::size_t cut = text.rfind("\r\n", bytes);
    text.resize(cut == std::string::npos ? bytes : cut + 2);
    return text;
}

struct Fixture {
    explicit Fixture(std::size_t bytes) {
        QFont f = platform::fontForFace(platform::kDefaultMincho, 0);
        f.setPixelSize(16);
        f.setKerning(false);
        const QFontMetricsF fm(f);
        model.SetMeasure(
            [fm](char32_t c) { return qRound(fm.horizontalAdvance(QString::fromUcs4(&c, 1))); });
        model.SetLineLength(40 * 16);
        model.SetText(textOfSize(bytes));
        journal = QDir::tempPath().toStdString() + "/texteditor_bench_" +
                  std::to_string(QCoreApplication::applicationPid()) + ".tmp";
        ed.Journal().SetURFile(journal);
    }
    ~Fixture() { UndoJournal::ClearUndo(journal); }
    TextModel model;
    TextEditor ed{model};
    std::string journal;
};

// One character typed in the middle of the text and taken back with Back
// Space: two keystrokes per iteration, each with its rebreak and record.
void BM_Keystroke(benchmark::State& state) {
    Fixture fx(static_cast<std::size_t>(state.range(0)) * 1024);
    const int p = fx.model.ParagraphCount() / 2;
    fx.model.SetCaret({p, 0});
    for (auto _ : state) {
        fx.ed.AddInput("\x82\xA0"); // "あ"
        fx.ed.BackKeyPress();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["paragraphs"] = fx.model.ParagraphCount();
}
BENCHMARK(BM_Keystroke)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Deleting half of the text as one selection and undoing it.
void BM_UndoLargeDeletion(benchmark::State& state) {
    Fixture fx(static_cast<std::size_t>(state.range(0)) * 1024);
    const int last = fx.model.ParagraphCount() - 1;
    for (auto _ : state) {
        fx.ed.SetSelection({last / 4, 0}, {3 * last / 4, 0});
        fx.ed.ClearSelection(false);
        fx.ed.Undo();
    }
}
BENCHMARK(BM_UndoLargeDeletion)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same keystrokes in a 1 MB text carrying 9,000 annotations (a
// reading every few lines, as in an annotated novel): typing in a paragraph
// touches only that paragraph's annotations; Enter and the Back Space that
// joins the paragraph again renumber every annotation after it.
struct AnnotatedFixture : Fixture {
    AnnotatedFixture() : Fixture(1024 * 1024) {
        ed.SetListener(&annotations);
        std::vector<TRubyStruct> records;
        const int paragraphs = model.ParagraphCount();
        for (int p = 0; p < paragraphs && records.size() < 9000; ++p) {
            const std::string& text = model.Paragraph(p);
            for (std::size_t o = 0; o + 4 <= text.size() && records.size() < 9000; o += 40) {
                TRubyStruct r;
                r.ParIndex = p;
                r.BaseStart = static_cast<int>(o);
                r.BaseEnd = static_cast<int>(o) + 4;
                r.setText("\x82\xE9\x82\xD4"); // "るび"
                if (annotations.Fits(r))
                    records.push_back(r);
            }
        }
        annotations.Assign(records);
    }
    Annotations annotations{ed};
};

void BM_KeystrokeAnnotated(benchmark::State& state) {
    AnnotatedFixture fx;
    const int p = fx.model.ParagraphCount() / 2;
    fx.model.SetCaret({p, 0});
    for (auto _ : state) {
        fx.ed.AddInput("\x82\xA0"); // "あ"
        fx.ed.BackKeyPress();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["annotations"] = fx.annotations.GetRubyCount();
}
BENCHMARK(BM_KeystrokeAnnotated)->Unit(benchmark::kMicrosecond);

void BM_EnterAndJoinAnnotated(benchmark::State& state) {
    AnnotatedFixture fx;
    const int p = fx.model.ParagraphCount() / 2;
    for (auto _ : state) {
        fx.model.SetCaret({p, 0});
        fx.ed.AddParagraph();
        fx.ed.BackKeyPress();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["annotations"] = fx.annotations.GetRubyCount();
}
BENCHMARK(BM_EnterAndJoinAnnotated)->Unit(benchmark::kMicrosecond);

} // namespace
