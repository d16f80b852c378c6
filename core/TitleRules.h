#pragma once
// The rules a title must follow. A title is an item's identity in all three
// views, a line of the outline file and the name of the item's text file, so
// besides the eleven characters no file name may hold it must be free of
// control characters and edge blanks, representable in CP932, and short
// enough that its UTF-8 file name stays under the file-system limit.

#include <QString>
#include <string>
#include <string_view>

namespace core {

enum class TitleProblem {
    None,
    Empty,         ///< nothing given
    ForbiddenChar, ///< one of \ / : , ; * ? " < > |
    ControlChar,   ///< TAB, CR, LF or another control character
    EdgeBlank,     ///< a half- or full-width blank at the start or end
    NotCp932,      ///< a character CP932 cannot hold
    TooLong,       ///< the file name would pass the file-system limit
    Duplicate,     ///< the same text as another node of the tree
};

/// The eleven characters no title may hold, in the order the warning lists them.
inline constexpr std::string_view kForbiddenTitleChars = "\\/:,;*?\"<>|";

/// Longest title in UTF-8 bytes: with ".txt" and a parking suffix the file
/// name stays well under the 255-byte limit of the file system.
inline constexpr int kMaxTitleUtf8Bytes = 200;

/// True when the CP932 text holds none of the eleven characters. The scan
/// goes by whole characters, so a trail byte never counts as one of them.
bool IsValidTitleChars(std::string_view title);

/// Checks a CP932 title against every rule but uniqueness.
TitleProblem checkTitleText(std::string_view title);

/// Checks a title typed in Unicode; on success sets *sjis to its CP932 bytes.
TitleProblem checkTitleInput(const QString& input, std::string* sjis);

/// The warning for a problem, in the programs' words, ending with the retry
/// question ("やりなおしますか?").
QString titleProblemMessage(TitleProblem problem);

} // namespace core
