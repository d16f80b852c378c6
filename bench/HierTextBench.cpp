// Importing mori_izawa_ranken.txt (1.1 MB) split at its headings into
// items with Aozora Bunko ruby, against reading the file into memory; and
// exporting it again, against writing the same bytes aside.

#include "../tests/core/CorpusHeadings.h"
#include "core/AozoraNotation.h"
#include "core/HierText.h"
#include "core/SettingsIo.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace core;

namespace {

// A fixed start time, so every run builds the document with the same value.
const QDateTime kStart(QDate(2026, 3, 7), QTime(9, 5, 4));
// The divider string passed unchanged to both import and export.
const std::string kDiv = "<r\"0>";

// Built once. ok is true only when the corpus could be read and the import succeeded, and every
// benchmark skips otherwise.
struct Fixture {
    QTemporaryDir work, files;
    DocumentState current{work.path(), kStart, 30};
    QString input;
    std::string bytes;
    bool ok = false;
    HierImportResult imported;

    Fixture() {
        QFile corpus(QStringLiteral(QYRETH_CORPUS_DIR "/mori_izawa_ranken.txt"));
        if (!corpus.open(QIODevice::ReadOnly))
            return;
        // The file written is this first line followed by the corpus with headings inserted by
        // corpusWithHeadings. bytes is used as the size of every read, import and write here.
        bytes = ".mori_izawa_ranken\r\n" +
                corpusheadings::corpusWithHeadings(corpus.readAll().toStdString());
        input = files.filePath(QStringLiteral("ranken.txt"));
        QFile f(input);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        // This one import supplies the tree, state and item count used by BM_ImportModel and
        // BM_Export.
        imported = ImportHierText(input, current, kNotationAozora, kDiv);
        ok = imported.ok;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ReadFile(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok)
        return state.SkipWithError("no corpus");
    for (auto _ : state)
        benchmark::DoNotOptimize(readWholeFile(f.input, 1LL << 30));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

void BM_ImportModel(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok)
        return state.SkipWithError("no corpus");
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportHierText(f.input, f.current, kNotationAozora, kDiv));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
    state.counters["items"] = static_cast<double>(f.imported.items.size());
}
BENCHMARK(BM_ImportModel)->Unit(benchmark::kMillisecond);

void BM_WriteAside(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok)
        return state.SkipWithError("no corpus");
    const QString out = f.files.filePath(QStringLiteral("plain.txt"));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeFileReplacing(out, f.bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_WriteAside)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok)
        return state.SkipWithError("no corpus");
    const QString out = f.files.filePath(QStringLiteral("export.txt"));
    // The text lookup is built once outside the loop, so only ExportHierText is timed.
    const HierTextLookup texts = inlineTexts(*f.imported.state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExportHierText(out, f.imported.tree, texts, kNotationAozora, kDiv));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
