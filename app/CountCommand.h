#pragma once
// Qyreth --count: the manuscript count of a document, printed without a
// window and without writing anything.

#include <QStringList>
#include <string>

namespace app {

/// Whether the arguments ask for the batch count.
bool isCountRequest(const QStringList& arguments);

/// Runs `Qyreth --count [--sheet | --page CHARSxLINES] [--tree] DOCUMENT`
/// (arguments[0] is the program). The table goes to out (UTF-8, LF), a
/// one-line reason to err. Returns 0 when done, 1 when the document cannot
/// be read, 2 for a usage error.
int runCountCommand(const QStringList& arguments, std::string& out, std::string& err);

} // namespace app
