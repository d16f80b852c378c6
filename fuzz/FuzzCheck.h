#pragma once
// The checks the fuzz harnesses run on one input. Each takes arbitrary bytes,
// feeds them to one reader of outside input and checks what must hold beyond
// "no crash": a file that loads saves back to bytes that load to the same
// state; a refused file changes nothing. A check returns "" when everything
// held, else what went wrong. The same checks run under libFuzzer (fuzz/)
// and over the kept regression inputs in the ordinary test suite.

#include <string>
#include <string_view>
#include <vector>

namespace fuzzcheck {

using Check = std::string (*)(std::string_view data);

struct Harness {
    const char* name; ///< also the folder of its regression inputs
    Check check;
};

/// Every harness, in a fixed order.
const std::vector<Harness>& harnesses();
/// The harness of that name, or nullptr.
const Harness* findHarness(std::string_view name);

/// Sets up once what the checks need: a Qt application (offscreen) and a
/// private temporary folder that is also the program folder (QYRETH_HOME).
void initOnce();
/// The temporary folder, ending with '/'.
const std::string& scratch();

/// Splits fuzz input at the separator "\n--8<--\n" (at most maxParts parts;
/// the last takes the rest), so one input can carry several files.
std::vector<std::string_view> splitParts(std::string_view data, std::size_t maxParts);

/// Writes bytes to a file (created or truncated); false on failure.
bool writeFile(const std::string& path, std::string_view bytes);
/// The whole file; *ok (when given) tells whether it could be read.
std::string readFile(const std::string& path, bool* ok = nullptr);

std::string checkQyFile(std::string_view data);
std::string checkTreeFile(std::string_view data);
std::string checkItemText(std::string_view data);
std::string checkRubyFile(std::string_view data);
std::string checkNotation(std::string_view data);
std::string checkUndoJournal(std::string_view data);
std::string checkSettingsFile(std::string_view data);
std::string checkConfigFile(std::string_view data);
std::string checkCp932(std::string_view data);
std::string checkRegexCommand(std::string_view data);
std::string checkTextModel(std::string_view data);
std::string checkDataClipboard(std::string_view data);
std::string checkHierText(std::string_view data);
std::string checkHandoff(std::string_view data);
std::string checkPcfFile(std::string_view data);
std::string checkFormatHistory(std::string_view data);
std::string checkFindHistory(std::string_view data);

} // namespace fuzzcheck

/// Inside a check: fail with a message when cond does not hold.
#define FUZZ_REQUIRE(cond, what)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            return std::string(__FILE__ ":") + std::to_string(__LINE__) + ": " + (what);           \
    } while (0)
