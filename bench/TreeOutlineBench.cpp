// Reading a large .tre outline: every node text is checked against the
// ones before it, which must stay linear in the number of nodes.
#include "core/TreeOutline.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// n nodes, three levels deep in turn, each named by its number in
// full-width-looking CP932 bytes plus ASCII digits.
std::string outline(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        bytes.append(static_cast<std::size_t>(i % 3), '\t');
        bytes += "\x91\xE6" + std::to_string(i) + "\x8F\xCD\r\n"; // 第…章
    }
    return bytes;
}

void BM_ParseTreeFile(benchmark::State& state) {
    const std::string bytes = outline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        core::TreeReadResult r = core::ParseTreeFile(bytes);
        benchmark::DoNotOptimize(r.tree.data());
        if (!r.ok)
            state.SkipWithError("outline refused");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseTreeFile)->Arg(300)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
