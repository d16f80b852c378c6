// Qyreth writing the print job of a 300-item document made from the corpus
// (about 3.5 MB of CP932 text), in both ruby modes, against copying the
// written job folder with cp -r.

#include "BenchCorpus.h"
#include "controls/edit/RubyStruct.h"
#include "core/DocumentState.h"
#include "core/PrintJobWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace core;

namespace {

constexpr int kItems = 300;

struct Fixture {
    QTemporaryDir work, handOff;
    DocumentState doc{work.path(), QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)), 30};
    std::vector<Qyreth_Data> inText; ///< the same items with ruby as notation
    std::size_t bytes = 0;

    Fixture() {
        const std::vector<std::string> texts = bench::corpusTexts(kItems);
        doc.Data.clear();
        // Every item has one annotation on its first two bytes: a side
        // file in ruby-file mode, a notation triple in in-text mode.
        TRubyStruct r;
        r.BaseEnd = 2;
        r.setText("\x82\xA0"); // あ
        for (int i = 0; i < kItems; ++i) {
            doc.Data.push_back(doc.newItem(bench::itemTitle(i + 1)));
            doc.Data.back().Text = texts[static_cast<std::size_t>(i)];
            bytes += texts[static_cast<std::size_t>(i)].size();
            RubySaveToFile(doc.RuntimeRubyPath(static_cast<std::size_t>(i)), {r});
            Qyreth_Data d = doc.Data.back();
            d.Text = "<r\"1>" + d.Text.substr(0, 2) + "<r\"2>\x82\xA0<r\"3>" + d.Text.substr(2);
            inText.push_back(d);
        }
    }

    PrintJobSource source(bool rubyFileMode) const {
        PrintJobSource s;
        s.fontName = "IPAMincho";
        s.forbiddenTop = "\x81\x41\x81\x42";
        s.forbiddenBottom = "\x81\x75";
        for (std::size_t i = 0; i < doc.Data.size(); ++i)
            s.order.push_back(i);
        s.items = rubyFileMode ? &doc.Data : &inText;
        s.rubyFileMode = rubyFileMode;
        s.rubyDiv = "<r\"0>";
        return s;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_WritePrintJob(benchmark::State& state, bool rubyFileMode) {
    Fixture& f = fixture();
    const PrintJobSource source = f.source(rubyFileMode);
    for (auto _ : state) {
        const PrintJobWritten job = writePrintJob(f.handOff.path(), source);
        if (!job.ok)
            state.SkipWithError("job not written");
        state.PauseTiming();
        QDir(QFileInfo(job.zPreData).path()).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK_CAPTURE(BM_WritePrintJob, rubyFiles, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WritePrintJob, inTextRuby, false)->Unit(benchmark::kMillisecond);

/// The peer: copying a written job folder with cp -r.
void BM_CopyJobWithCp(benchmark::State& state) {
    Fixture& f = fixture();
    const PrintJobWritten job = writePrintJob(f.handOff.path(), f.source(true));
    const QString source = QFileInfo(job.zPreData).path();
    const QString copy = f.handOff.filePath(QStringLiteral("Copy"));
    const std::string command = "cp -r '" + source.toStdString() + "' '" + copy.toStdString() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        QDir(copy).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyJobWithCp)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
