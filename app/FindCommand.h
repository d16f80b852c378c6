#pragma once
// Qyreth's batch find and replace, run without a display and writing
// nothing in the program folder:
//   Qyreth --find PATTERN [--regex | --ruby] DOCUMENT
//   Qyreth --replace PATTERN REPLACEMENT [--regex] DOCUMENT OUT

#include <QStringList>
#include <string>

namespace app {

/// Whether the arguments ask for a batch find or replace.
bool isFindRequest(const QStringList& arguments);

/// Runs the request (arguments[0] is the program). One UTF-8 line per hit
/// goes to out: index, title, paragraph, byte offset and the match (TAB,
/// CR, LF and backslash escaped); a one-line reason to err. Returns 0 with
/// hits, 1 without, 2 on an error (usage, bad or stopped pattern, a
/// document that cannot be read, an OUT that exists or cannot be written).
int runFindCommand(const QStringList& arguments, std::string& out, std::string& err);

} // namespace app
