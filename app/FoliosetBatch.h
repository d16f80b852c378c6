#pragma once
// Folioset's batch faces, run without a display:
//   Folioset --pdf OUT.pdf [--format FILE.pcf] HANDOFF
//   Folioset --layout [--format FILE.pcf] HANDOFF
// HANDOFF is a job's ZPreData.dat or a text file. Output is UTF-8; exit 0
// done, 1 refused (one line on stderr), 2 usage.

#include "print/PrintCommand.h"
#include "print/PrintData.h"
#include "print/SheetLayout.h"

#include <QPrinter>
#include <QStringList>
#include <memory>

namespace app {

/// Whether the arguments ask for a batch face.
bool isFoliosetBatch(const QStringList& arguments);

/// A hand-off read and laid out, with the printer whose metrics the layout
/// took. Not movable: the layout points at the job's documents.
struct LaidOutJob {
    print::PrintJob job;
    std::unique_ptr<QPrinter> printer;
    print::SheetLayout layout;
    LaidOutJob() = default;
    LaidOutJob(const LaidOutJob&) = delete;
    LaidOutJob& operator=(const LaidOutJob&) = delete;
};

/// Reads HANDOFF and lays it out with the format file (the start-up
/// manuscript sheet when none); messages go to stderr. False when refused.
bool layOutHandoff(const QString& handoff, const QString& format, LaidOutJob& out);

/// The page loader of --print: the hand-off laid out and drawn as --pdf draws it.
print::BatchLoader printPageLoader();

/// Runs a batch face; creates its own (offscreen) application object.
int runFoliosetBatch(int argc, char* argv[], const QStringList& arguments);

} // namespace app
