#pragma once
// Print format files (.pcf): CP932 INI text with CR LF lines, every key of
// the format in a fixed order. Reading gives the load default for a key
// that is missing or unreadable; the values are not checked here (the
// format's setters check them when the file is applied).

#include "SheetProperty.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace print {

/// The whole file for a format.
std::string pcfText(const SheetProperty& sheet);

struct PcfContents {
    SheetProperty sheet; ///< the file's values, load defaults where missing
    /// Keys present in the file ("Section/Key"), in the order of the format.
    std::vector<std::string> present;
    /// Keys present whose text does not read as their type.
    std::vector<std::string> unreadable;
    /// Style keys holding a number outside 0-9999 (their font keeps its style).
    std::vector<std::string> badStyles;
};

/// Parses the text of a format file.
PcfContents parsePcf(std::string_view text);

/// Reads a format file (at most 1 MB). False with *error set when it cannot be read.
bool readPcf(const QString& path, PcfContents& out, QString* error);

/// Writes a format file aside and renames it into place; the old file
/// stays when anything fails. False on failure, with *message set to
/// "エラー：FormatSave".
bool savePcf(const QString& path, const SheetProperty& sheet, QString* message = nullptr);

} // namespace print
