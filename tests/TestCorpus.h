// Where tests find their texts: the public-domain Aozora corpus when it is
// there (QYRETH_CORPUS_DIR in the environment, else the folder the build was
// configured with), and the small fixtures of our own that always are.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testcorpus {

inline std::filesystem::path corpusDir() {
    if (const char* env = std::getenv("QYRETH_CORPUS_DIR"); env && *env)
        return env;
    return QYRETH_CORPUS_DIR;
}

// The corpus file's path, or an empty path when the corpus is absent.
inline std::filesystem::path corpusFile(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path p = corpusDir() / name;
    return std::filesystem::is_regular_file(p, ec) ? p : std::filesystem::path();
}

inline bool haveCorpus() {
    std::error_code ec;
    return std::filesystem::is_directory(corpusDir(), ec);
}

// One line for a skipped test: what it would have checked, and where it looked.
inline std::string skipReason(const std::string& what) {
    return "no Aozora corpus at " + corpusDir().string() + " (set QYRETH_CORPUS_DIR): " + what;
}

// A fixture of ours: a few dozen CP932 paragraphs with CR LF, kinsoku cases
// (a hanging 。」、 at the 21st character, an opening bracket at the 20th,
// long-vowel marks and small kana at a break), NEC and IBM rows, half-width
// kana, ASCII and a TAB. Its first line is a three-character title.
inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(QYRETH_FIXTURE_DIR) / name;
}

} // namespace testcorpus
