#pragma once
// The text Qyreth hands to Lexoscope. Each start gets a file of its own in
// the hand-off folder of the program folder, named after the starting
// copy's process id; it is written aside and renamed before the analyzer
// starts, and the analyzer removes it once loaded. Files left by copies no
// longer running are removed at the next hand-off.

#include <QString>
#include <string>

namespace analyzer {

/// The hand-off folder with a trailing '/', created on first use.
QString handOffFolder();

/// Writes text (the paragraphs, CR LF after each) to a new hand-off file.
/// Returns its path; empty with a reason when it could not be written.
QString writeHandOff(const std::string& text, QString* reason);

/// Removes hand-off files of copies that are no longer running.
void removeStaleHandOffs();

/// True when path is a hand-off file (so the analyzer may remove it), never
/// for a file the user named elsewhere.
bool isHandOffFile(const QString& path);

/// Writes the hand-off file and starts program with its path as the only
/// argument, without a shell and without waiting. Returns false with the
/// message to show: the missing program (with the path tried) or a start
/// that failed.
bool startAnalyzer(const QString& program, const std::string& text, QString* message);

} // namespace analyzer
