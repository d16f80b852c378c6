#pragma once
// The binary configuration file (.cfg, and "QYConfig" in the program folder),
// little-endian:
//   0      int32 N, number of recent files
//   4      int32 L, byte length of the text block
//   8      L bytes of CR LF ended lines: the N recent files, CurDirectory, the
//          six font names (label, tree, icon, editor, composition, clause),
//          ForbiddenLineTop, ForbiddenLineBottom, RubyDiv
//   8 + L  880-byte block of every other setting (the offsets are in the source)

#include "Settings.h"

#include <QString>
#include <string>

namespace core {

inline constexpr int kConfigBlockSize = 880;
inline constexpr int kConfigPrintPathMax = 200; ///< bytes of the print program's path

/// The message shown when a configuration file cannot be read.
QString configFileErrorText();

/// The message shown when a configuration file could not be written: it
/// names the file.
QString configFileWriteErrorText(const QString& path);

/// What to do with the recent-files list of the file.
enum class RecentFiles {
    Take, ///< the settings take the file's list (start-up)
    Keep, ///< the settings keep their list (reading a file by command)
};

/// Reads a configuration file into s. False when the file cannot be opened,
/// with error left empty (no message), or when it is short or damaged, with
/// error set to configFileErrorText(). s changes only when the whole file read
/// well. An empty path line in the text block keeps the value s has, and so
/// does a path ConfigFileBytes could not store again; line breaks inside a
/// text line are dropped, as ConfigFileBytes drops them.
bool ReadConfigFile(const QString& path, QyrethSettings& s, QString* error,
                    RecentFiles recent = RecentFiles::Take);

/// The bytes of a configuration file for s. A value that cannot be stored
/// is left out and the rest is stored: a path CP932 cannot hold (or with a
/// line break), and a print program path over kConfigPrintPathMax bytes, as
/// an empty line or field, which reads back as the value the reader has;
/// recent files that cannot be stored are dropped from the list; the line
/// breaks of a text (they would shift the lines after it) are dropped.
/// System colours are stored resolved to their current RGB value.
std::string ConfigFileBytes(const QyrethSettings& s);

/// Writes s to path, replacing the file only when complete. False when the
/// file cannot be created (error left empty) or writing fails (error set to
/// configFileWriteErrorText(path); the old file stays as it was).
bool WriteConfigFile(const QString& path, const QyrethSettings& s, QString* error);

} // namespace core
