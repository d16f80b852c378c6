// Find and replace over the 300-item corpus document (about 3.5 MB):
// the dialog's find-all against raw loops over the same bytes, replace-all
// in a 1 MB item against building the replaced text once, a runaway
// pattern, and opening the result list of a search with many hits.
#include "BenchCorpus.h"
#include "controls/edit/TextEditor.h"
#include "mainwin/FindRethModel.h"
#include "mainwin/TFindRethDialog.h"
#include "platform/Cp932.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <oniguruma.h>

namespace {

std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

const std::vector<std::string>& items() {
    static const std::vector<std::string> t = bench::corpusTexts(300);
    return t;
}

// The words: a frequent one, a rare one and a passage in quotes.
std::string word(int i) {
    switch (i) {
    case 0:
        return sj("の");
    case 1:
        return sj("汽車");
    default:
        return sj("「[^」]*」");
    }
}

void BM_FindAllDialog(benchmark::State& state) {
    const bool regex = state.range(0) != 0;
    std::string w = word(static_cast<int>(state.range(1)));
    if (regex)
        w = std::string("/").append(w).append("/k");
    mainwin::FindRethModel m;
    m.SetTargets(items());
    m.SetRegex(regex);
    for (auto _ : state) {
        m.ButtonClear();
        m.SetFindInput(w);
        m.SetFindPosArray();
        benchmark::DoNotOptimize(m.HitCount());
    }
    state.counters["hits"] = m.HitCount();
}

void BM_RawOnigLoop(benchmark::State& state) {
    const std::string p = word(static_cast<int>(state.range(1)));
    OnigEncoding enc[] = {ONIG_ENCODING_SJIS};
    onig_initialize(enc, 1);
    OnigRegex re = nullptr;
    OnigErrorInfo info;
    const auto* pb = reinterpret_cast<const OnigUChar*>(p.data());
    onig_new(&re, pb, pb + p.size(), ONIG_OPTION_NONE, ONIG_ENCODING_SJIS, ONIG_SYNTAX_PERL, &info);
    OnigRegion* region = onig_region_new();
    std::int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const std::string& t : items()) {
            const auto* s = reinterpret_cast<const OnigUChar*>(t.data());
            const auto* e = s + t.size();
            const OnigUChar* from = s;
            while (onig_search(re, s, e, from, e, region, ONIG_OPTION_NONE) >= 0) {
                ++hits;
                from = s + (region->end[0] > region->beg[0] ? region->end[0] : region->end[0] + 1);
                if (from > e)
                    break;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    onig_region_free(region, 1);
    onig_free(re);
}

void BM_RawFindLoop(benchmark::State& state) {
    const std::string w = word(static_cast<int>(state.range(1)));
    std::int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const std::string& t : items()) {
            std::string_view v(t);
            for (std::size_t at = v.find(w); at != v.npos; at = v.find(w, at + w.size()))
                ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

// A 1 MB item of whole lines.
const std::string& bigItem() {
    static const std::string t = [] {
        std::string s;
        for (const std::string& i : items()) {
            if (s.size() + i.size() > (1u << 20))
                break;
            s += i;
        }
        return s;
    }();
    return t;
}

std::vector<ParagraphEntry> paragraphsOf(const std::string& text) {
    std::vector<ParagraphEntry> out;
    std::size_t start = 0;
    for (std::size_t crlf = text.find("\r\n"); crlf != std::string::npos;
         crlf = text.find("\r\n", start)) {
        out.push_back({text.substr(start, crlf - start), false});
        start = crlf + 2;
    }
    out.push_back({text.substr(start), false});
    return out;
}

// Every hit of w, by whole characters, as ranges of paragraphs (one hit
// list reused across paragraphs, as the dialog's table does).
std::vector<TextEditor::Range> hitRanges(const TextModel& m, const std::string& w) {
    std::vector<TextEditor::Range> ranges;
    std::vector<regex::Hit> h;
    for (int p = 0; p < m.ParagraphCount(); ++p) {
        h.clear();
        mainwin::FindPlain(m.Paragraph(p), w, h);
        for (const regex::Hit& x : h)
            ranges.push_back({{p, x.position - 1}, {p, x.position - 1 + x.length}});
    }
    return ranges;
}

// The 1 MB item in an editor with an empty journal in dir.
struct BigItemEditor {
    TextModel m;
    TextEditor ed{m};
    BigItemEditor(const std::vector<ParagraphEntry>& list, const QTemporaryDir& dir) {
        m.SetLineLength(80);
        m.SetParagraphList(list);
        ed.Journal().SetURFile(QDir(dir.path()).filePath(QStringLiteral("j")).toStdString());
        ed.Journal().ClearUndo();
    }
};

void replaceAllIn1MB(benchmark::State& state, const std::string& r) {
    const std::string w = sj("の");
    QTemporaryDir dir;
    const auto list = paragraphsOf(bigItem());
    std::int64_t hits = 0, steps = 0, bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BigItemEditor e(list, dir);
        TextModel& m = e.m;
        TextEditor& ed = e.ed;
        state.ResumeTiming();
        // The hits by whole characters, as ranges of paragraphs, then one step.
        const auto ranges = hitRanges(m, w);
        ed.ReplaceRanges(ranges, r);
        state.PauseTiming();
        hits = static_cast<std::int64_t>(ranges.size());
        steps = ed.Journal().GetUndoCount();
        bytes = ed.Journal().GetURState().UFileReadPos;
        state.ResumeTiming();
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["journal_steps"] = static_cast<double>(steps);
    state.counters["journal_bytes"] = static_cast<double>(bytes);
}

// "ノ" is as wide as "の": the hit paragraphs keep their line breaks.
void BM_ReplaceAllIn1MB(benchmark::State& state) {
    replaceAllIn1MB(state, sj("ノ"));
}

// A wider replacement: every hit paragraph is broken again.
void BM_ReplaceAllWiderIn1MB(benchmark::State& state) {
    replaceAllIn1MB(state, sj("ノノ"));
}

// Taking a replace-all of "の" by "ノ" back: the span is rebuilt from the
// journal's ranges and the text, and laid out again.
void BM_UndoReplaceAllIn1MB(benchmark::State& state) {
    const std::string w = sj("の");
    QTemporaryDir dir;
    const auto list = paragraphsOf(bigItem());
    bool undone = true;
    for (auto _ : state) {
        state.PauseTiming();
        BigItemEditor e(list, dir);
        TextModel& m = e.m;
        TextEditor& ed = e.ed;
        const auto ranges = hitRanges(m, w);
        ed.ReplaceRanges(ranges, sj("ノ"));
        state.ResumeTiming();
        undone = ed.Undo() && undone;
    }
    if (!undone)
        state.SkipWithError("undo refused");
}

// One full relayout of the 1 MB item: what the replace-all's rebreak costs
// at most.
void BM_FullRelayout1MB(benchmark::State& state) {
    const auto list = paragraphsOf(bigItem());
    for (auto _ : state) {
        TextModel m;
        m.SetLineLength(80);
        m.SetParagraphList(list);
        benchmark::DoNotOptimize(m.LineCount());
    }
}

// The rebreak a replace-all of "の" needs: every paragraph with a hit
// broken again once (the share of BM_ReplaceAllIn1MB that is layout).
void BM_RebreakHitParagraphs1MB(benchmark::State& state) {
    const std::string w = sj("の");
    const auto list = paragraphsOf(bigItem());
    TextModel m;
    m.SetLineLength(80);
    m.SetParagraphList(list);
    std::vector<int> withHits;
    for (int p = 0; p < m.ParagraphCount(); ++p)
        if (m.Paragraph(p).find(w) != std::string::npos)
            withHits.push_back(p);
    for (auto _ : state) {
        for (int p : withHits)
            m.RebreakParagraph(p);
        benchmark::DoNotOptimize(m.LineCount());
    }
    state.counters["paragraphs"] = static_cast<double>(withHits.size());
}

void BM_BuildReplacedOnce(benchmark::State& state) {
    const std::string w = sj("の");
    const std::string r = sj("ノ");
    const std::string& t = bigItem();
    for (auto _ : state) {
        std::vector<regex::Hit> h;
        mainwin::FindPlain(t, w, h);
        std::string out;
        out.reserve(t.size());
        std::size_t copied = 0;
        for (const regex::Hit& x : h) {
            const auto at = static_cast<std::size_t>(x.position - 1);
            out.append(t, copied, at - copied).append(r);
            copied = at + static_cast<std::size_t>(x.length);
        }
        out.append(t, copied, std::string::npos);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_RunawayPattern(benchmark::State& state) {
    mainwin::FindRethModel m;
    m.SetTargets(items());
    m.SetRegex(true);
    for (auto _ : state) {
        m.ButtonClear();
        m.SetFindInput("/(\\S|\\S)*\\d/k");
        m.SetFindPosArray();
    }
    state.SetLabel(m.Status().toStdString());
}

void BM_OpenManyHitList(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string w = sj("。");
    int hits = 0;
    for (auto _ : state) {
        mainwin::TFindRethDialog d;
        d.setHistoryPath(QDir(dir.path()).filePath(QStringLiteral("FindReth.ini")));
        d.model().SetTargets(items());
        d.show();
        d.findChild<QCheckBox*>()->setChecked(false);
        d.CheckBoxDownClick(true);
        d.typeFind(platform::toUnicode(w));
        d.ButtonFindClick();
        QApplication::processEvents();
        d.listBox()->repaint();
        hits = d.model().HitCount();
        d.hide();
    }
    state.counters["hits"] = hits;
}

} // namespace

// range(0): 1 regex, 0 plain; range(1): 0 frequent, 1 rare, 2 quoted passage.
BENCHMARK(BM_FindAllDialog)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOnigLoop)->Args({1, 0})->Args({1, 1})->Args({1, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFindLoop)->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllIn1MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoReplaceAllIn1MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReplaceAllWiderIn1MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FullRelayout1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebreakHitParagraphs1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildReplacedOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunawayPattern)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenManyHitList)->Unit(benchmark::kMillisecond)->Iterations(3);
