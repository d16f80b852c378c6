#pragma once
// The corpus as benchmark material: every corpus text joined and cut into
// a number of item texts at line ends (about 3.5 MB of CP932 prose).

#include <string>
#include <vector>

namespace bench {

/// The corpus texts joined and cut into count texts of whole lines.
std::vector<std::string> corpusTexts(int count);

/// "第N節" in CP932: a title for item n (1-based).
std::string itemTitle(int n);

} // namespace bench
