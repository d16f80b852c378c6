// The libFuzzer entry of one harness; QYRETH_FUZZ_HARNESS names its check.
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const fuzzcheck::Harness* g_harness = nullptr;

} // namespace

// QYRETH_FUZZ_HARNESS is a string literal set at build time. A name not in the table stops the run
// before any input is tried.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::initOnce();
    g_harness = fuzzcheck::findHarness(QYRETH_FUZZ_HARNESS);
    if (!g_harness) {
        std::fputs("qyreth-fuzz: unknown harness " QYRETH_FUZZ_HARNESS "\n", stderr);
        std::abort();
    }
    return 0;
}

// Any failure message is printed with the harness name, and abort then makes libFuzzer keep the
// input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure =
        g_harness->check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "qyreth-fuzz %s: check failed: %s\n", g_harness->name,
                     failure.c_str());
        std::abort();
    }
    return 0;
}
