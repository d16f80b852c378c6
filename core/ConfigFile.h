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
#include <optional>
#include <string>

namespace core {

inline constexpr int kConfigBlockSize = 880;
inline constexpr int kConfigPrintPathMax = 200; ///< bytes of the print program's path

/// The message shown when a configuration file cannot be read or written.
QString configFileErrorText();

/// What to do with the recent-files list of the file.
enum class RecentFiles {
    Take, ///< the settings take the file's list (start-up)
    Keep, ///< the settings keep their list (reading a file by command)
};

/// Reads a configuration file into s. False when the file cannot be opened,
/// with error left empty (no message), or when it is short or damaged, with
/// error set to configFileErrorText(). s changes only when the whole file read
/// well. An empty path line in the text block keeps the value s has.
bool ReadConfigFile(const QString& path, QyrethSettings& s, QString* error,
                    RecentFiles recent = RecentFiles::Take);

/// The bytes of a configuration file for s; nothing when a value cannot be
/// stored: a text with a line break (it would shift the lines after it), a
/// path CP932 cannot hold, or a print program path over kConfigPrintPathMax
/// bytes. Recent files that cannot be stored are left out of the list.
/// System colours are stored resolved to their current RGB value.
std::optional<std::string> ConfigFileBytes(const QyrethSettings& s);

/// Writes s to path, replacing the file only when complete. False when the
/// file cannot be created (error left empty) or a value cannot be stored or
/// writing fails (error set to configFileErrorText()).
bool WriteConfigFile(const QString& path, const QyrethSettings& s, QString* error);

} // namespace core
