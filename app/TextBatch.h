#pragma once
// Qyreth's batch faces for hierarchical text files, run without a display:
//   Qyreth --export-text OUT.txt DOCUMENT [--ruby-type 0|1|2]
//   Qyreth --import-text IN.txt NEWDOCUMENT [--ruby-type 1|2]

#include <QStringList>
#include <optional>

namespace app {

/// When the arguments ask for a text batch, runs it and returns the exit
/// code (0 done, 1 refused, 2 usage); otherwise nothing.
std::optional<int> runTextBatch(int argc, char* argv[]);

} // namespace app
