#pragma once
// Lexoscope's batch face: the statistics and the extraction of a text file
// printed as tab-separated UTF-8 tables, without a window.
//
//   Lexoscope --stat [--by page|paragraph|sentence|passage] [--chars N --lines M]
//                    [--word W | --regex CMD] [--start S --end E]
//                    [--graph OUT.png|OUT.svg] FILE
//   Lexoscope --extract START END FILE

#include <QStringList>
#include <cstdio>

namespace analyzer {

/// True when the arguments (program name first) ask for a batch run.
bool isBatchRequest(const QStringList& arguments);

/// True when the batch run draws a graph (it then needs a GUI application,
/// which may be offscreen).
bool batchNeedsGraphics(const QStringList& arguments);

/// Runs the batch face: 0 done, 2 bad options, an invalid pattern or an
/// unusable file (with a one-line reason on err).
int runBatch(const QStringList& arguments, std::FILE* out, std::FILE* err);

/// Reads a text file for the analyzer: a regular file of at most 64 MB.
/// False with a reason otherwise.
bool readTextFile(const QString& path, std::string* bytes, QString* reason);

} // namespace analyzer
