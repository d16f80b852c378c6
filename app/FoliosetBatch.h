#pragma once
// Folioset's batch faces, run without a display:
//   Folioset --pdf OUT.pdf [--format FILE.pcf] HANDOFF
//   Folioset --layout [--format FILE.pcf] HANDOFF
// HANDOFF is a job's ZPreData.dat or a text file. Output is UTF-8; exit 0
// done, 1 refused (one line on stderr), 2 usage.

#include <QStringList>

namespace app {

/// Whether the arguments ask for a batch face.
bool isFoliosetBatch(const QStringList& arguments);

/// Runs a batch face; creates its own (offscreen) application object.
int runFoliosetBatch(int argc, char* argv[], const QStringList& arguments);

} // namespace app
