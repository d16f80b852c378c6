#pragma once
// Extraction of the passages between two regular expressions: each passage
// runs from a match of the start pattern through the next match of the end
// pattern that follows it. Both patterns are compiled once and searched
// from offsets of the one text, so a run is linear in the text.

#include "Statistics.h"

#include <string>
#include <string_view>
#include <vector>

namespace analyzer {

struct ExtractResult {
    bool ok = true;
    std::string message; ///< the kit's message when refused
    std::vector<Unit> passages;
};

/// Refused (ok false, no passages) for an invalid pattern or a search the
/// kit gave up.
ExtractResult extractPassages(std::string_view text, std::string_view startCommand,
                              std::string_view endCommand);

/// "抽出：" + count + "個", UTF-8.
std::string extractText(std::size_t count);

} // namespace analyzer
