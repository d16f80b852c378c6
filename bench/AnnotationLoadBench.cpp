// Speed of taking in annotations with a text: one long paragraph carrying
// ruby written as inline notation, and a side file of many records on a
// longer paragraph, each against loading the same text without them.
// Run from the build folder:
//   bin/annotationload_bench [--benchmark_filter=...]

#include "controls/TSEdit.h"
#include "controls/edit/RubyStruct.h"
#include "platform/Cp932.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readCorpus(const std::string& name) {
    std::ifstream in(std::string(QYRETH_CORPUS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a corpus text joined into one paragraph of at most `size`
// bytes, cut at a character boundary.
std::string oneParagraph(const std::string& name, std::size_t size) {
    std::string joined;
    for (char c : readCorpus(name))
        if (c != '\r' && c != '\n')
            joined += c;
    std::size_t end = 0;
    while (end < joined.size() && platform::nextChar(joined, end) <= size)
        end = platform::nextChar(joined, end);
    joined.resize(end);
    return joined;
}

// The paragraph with a two-character ruby every `every` bytes, as notation.
std::string withNotation(const std::string& para, std::size_t every, int* count) {
    std::string marked;
    *count = 0;
    std::size_t o = 0, next = 0;
    while (o < para.size()) {
        const std::size_t len = static_cast<std::size_t>(platform::charLength(para, o));
        if (o >= next && o + len < para.size()) {
            const std::size_t len2 = static_cast<std::size_t>(platform::charLength(para, o + len));
            marked += "<r\"1>" + para.substr(o, len + len2) + "<r\"2>\x82\xE9\x82\xD4<r\"3>";
            ++*count;
            o += len + len2;
            next = o + every;
            continue;
        }
        marked += para.substr(o, len);
        o += len;
    }
    return marked;
}

// arg 0: the plain 400 KB paragraph; arg 1: the same with about 10,000 ruby
// in notation, read into annotations on the way in.
void BM_LoadNotation(benchmark::State& state) {
    const std::string plain = oneParagraph("natsume_wagahai_wa_neko_de_aru.txt", 400 * 1024);
    int count = 0;
    const std::string marked = withNotation(plain, 38, &count);
    const std::vector<ParagraphEntry> list = {{state.range(0) ? marked : plain, false}};
    TSEdit edit;
    edit.resize(800, 600);
    edit.show(); // the text is laid out as it loads, as in the program
    edit.SetRuby(true);
    for (auto _ : state) {
        edit.SetRubyList(list, false);
        benchmark::DoNotOptimize(edit.GetRubyCount());
    }
    state.counters["annotations"] = edit.GetRubyCount();
    state.counters["bytes"] = static_cast<double>(plain.size());
}
BENCHMARK(BM_LoadNotation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// arg 0: a plain 1 MB paragraph; arg 1: the same followed by its side file
// of 20,000 records (as on an item switch).
void BM_LoadRubyFile(benchmark::State& state) {
    const std::string plain = oneParagraph("mori_izawa_ranken.txt", 1024 * 1024);
    // 20,000 records spread evenly, each over one character.
    std::vector<TRubyStruct> records;
    const std::size_t every = plain.size() / 20000;
    for (std::size_t o = 0, next = 0; o < plain.size() && records.size() < 20000;
         o = platform::nextChar(plain, o)) {
        if (o < next)
            continue;
        TRubyStruct r;
        r.ParIndex = 0;
        r.BaseStart = static_cast<std::int32_t>(o);
        r.BaseEnd = static_cast<std::int32_t>(platform::nextChar(plain, o));
        r.setText("\x82\xE9\x82\xD4");
        records.push_back(r);
        next = o + every;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.rby"));
    if (!RubySaveToFile(path, records)) {
        state.SkipWithError("cannot write the side file");
        return;
    }
    TSEdit edit;
    edit.resize(800, 600);
    edit.show(); // the text is laid out as it loads, as in the program
    edit.SetRuby(true);
    for (auto _ : state) {
        edit.SetText(plain);
        if (state.range(0))
            edit.RubyLoadFromFile(path, false);
        benchmark::DoNotOptimize(edit.GetRubyCount());
    }
    state.counters["annotations"] = edit.GetRubyCount();
    state.counters["bytes"] = static_cast<double>(plain.size());
}
BENCHMARK(BM_LoadRubyFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
