// Saving and opening a document of 300 items made from the corpus (about
// 3.5 MB of CP932 text), against copying the saved folder with cp -r.

#include "BenchCorpus.h"
#include "core/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace core;

namespace {

// The number of corpus items in the document saved and loaded here.
constexpr int kItems = 300;
// A fixed start time rather than the current one, so every DocumentState built here gets the same
// value on every run.
const QDateTime kStart(QDate(2026, 3, 7), QTime(9, 5, 4));

// Built once by fixture() and shared by every benchmark in this file. Benchmarks that edit the
// texts undo their edits before they return.
struct Fixture {
    QTemporaryDir work, docs;
    DocumentState doc{work.path(), kStart, 30};
    QyrethSettings settings;
    TreeOutline tree;
    // The total bytes of the item texts alone, not of the saved files. It feeds the
    // bytes-processed rate.
    std::size_t bytes = 0;

    Fixture() {
        const std::vector<std::string> texts = bench::corpusTexts(kItems);
        doc.Data.clear();
        std::vector<std::string> titles;
        for (int i = 0; i < kItems; ++i) {
            std::string title = bench::itemTitle(i + 1);
            doc.Data.push_back(doc.newItem(title));
            doc.Data.back().Text = texts[static_cast<std::size_t>(i)];
            bytes += texts[static_cast<std::size_t>(i)].size();
            titles.push_back(title);
        }
        // A flat outline with one entry per title, in item order.
        tree = flatOutline(titles);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

/// A fresh saved copy of the document in the folder name; its .qy path.
QString savedCopy(Fixture& f, const QString& name) {
    const QString path = f.docs.filePath(name);
    // Cleared first, so SaveDataAs writes into an empty folder even if an earlier benchmark used
    // the same name. The returned path is name/name.qy inside docs.
    QDir(path).removeRecursively();
    SaveDataAs(path, f.doc, f.settings, f.tree);
    return path + QLatin1Char('/') + name + QStringLiteral(".qy");
}

void BM_SaveNewFolder(benchmark::State& state) {
    Fixture& f = fixture();
    int n = 0;
    for (auto _ : state) {
        // A new folder each iteration (New0, New1, …), so every save writes a whole new folder.
        const QString path = f.docs.filePath(QStringLiteral("New%1").arg(n++));
        SaveResult r = SaveDataAs(path, f.doc, f.settings, f.tree);
        if (!r.ok)
            state.SkipWithError(r.error.toStdString().c_str());
        // Deleting the folder is kept out of the timing.
        state.PauseTiming();
        QDir(path).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_SaveNewFolder)->Unit(benchmark::kMillisecond);

void BM_SaveEveryTextChanged(benchmark::State& state) {
    Fixture& f = fixture();
    // SaveDocument takes no path, so the benchmark relies on this prior save of f.doc.
    savedCopy(f, QStringLiteral("Changed"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every text gains a blank, then loses it again.
        for (Qyreth_Data& d : f.doc.Data) {
            // Even rounds append a blank and odd rounds remove it, so every round differs from the
            // last save. Every two rounds the texts are back as they were.
            if (n % 2)
                d.Text.pop_back();
            else
                d.Text += ' ';
        }
        ++n;
        state.ResumeTiming();
        SaveResult r = SaveDocument(f.doc, f.settings, f.tree);
        // 301 files: each of the 300 texts plus the document file.
        if (!r.ok || r.written != kItems + 1)
            state.SkipWithError("not every text was written");
    }
    // After an odd number of rounds the blank is still there. It is removed so later benchmarks
    // see the corpus texts unchanged.
    if (n % 2)
        for (Qyreth_Data& d : f.doc.Data)
            d.Text.pop_back();
}
BENCHMARK(BM_SaveEveryTextChanged)->Unit(benchmark::kMillisecond);

void BM_SaveOneTextChanged(benchmark::State& state) {
    Fixture& f = fixture();
    savedCopy(f, QStringLiteral("One"));
    // A reference into item 150, the middle of 300, so each edit changes the document itself.
    std::string& text = f.doc.Data[150].Text;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (n++ % 2)
            text.pop_back();
        else
            text += ' ';
        state.ResumeTiming();
        SaveResult r = SaveDocument(f.doc, f.settings, f.tree);
        // Two files: the one changed text and the document file.
        if (!r.ok || r.written != 2)
            state.SkipWithError("expected the text and the document file only");
    }
    if (n % 2)
        text.pop_back();
}
BENCHMARK(BM_SaveOneTextChanged)->Unit(benchmark::kMillisecond);

void BM_SaveUnchanged(benchmark::State& state) {
    Fixture& f = fixture();
    savedCopy(f, QStringLiteral("Same"));
    for (auto _ : state) {
        SaveResult r = SaveDocument(f.doc, f.settings, f.tree);
        // Nothing changed since the last save, so no file may be written.
        if (!r.ok || r.written != 0)
            state.SkipWithError("an unchanged file was written");
    }
}
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    Fixture& f = fixture();
    const QString qy = savedCopy(f, QStringLiteral("Load"));
    for (auto _ : state) {
        LoadResult r = LoadData(qy, f.doc);
        // The loaded state must hold all 300 items.
        if (!r.ok || r.state->DataCount() != kItems)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

/// What the saves are measured against: copying the saved folder with cp -r,
/// with or without flushing the copy to the disk afterwards.
void BM_CopyFolderWithCp(benchmark::State& state, bool flush) {
    Fixture& f = fixture();
    const QString source = QFileInfo(savedCopy(f, QStringLiteral("Source"))).path();
    const QString copy = f.docs.filePath(QStringLiteral("Copy"));
    // Both paths are single-quoted, so spaces in the temporary paths reach cp as one argument.
    std::string command = "cp -r '" + source.toStdString() + "' '" + copy.toStdString() + "'";
    if (flush)
        command += " && sync -f '" + copy.toStdString() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        // Removed each round because cp -r into an existing Copy folder would nest Source inside
        // it instead of recreating it.
        QDir(copy).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_CopyFolderWithCp, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyFolderWithCp, synced, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
