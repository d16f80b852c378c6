#pragma once
// The properties dialog's working copy of every value it edits, and the
// checks its pages make. Plain C++: the dialog widget only shows these
// values and forwards what the user does.

#include "core/Settings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mainwin {

/// One item's label as the dialog edits it.
struct PropertyLabel {
    std::string Title;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Height = 0;
    std::int32_t Width = 0;
    std::uint32_t Color = 0;
    std::int32_t Thick = 1;
    bool operator==(const PropertyLabel&) const = default;
};

struct PropertyData {
    /// Every setting the dialog edits (fonts, colours, layout, short-cuts,
    /// tool-button flags, the document's writing direction, ...).
    core::QyrethSettings Settings;
    /// The six tool bars' shown flags, in File, Data, Text, Find, View, Tool order.
    std::array<bool, core::kToolBarCount> ToolBarShown{true, true, true, true, true, true};
    std::int32_t ProgressHeight = 5;
    /// Every item's label, in record order.
    std::vector<PropertyLabel> Labels;
    bool operator==(const PropertyData&) const = default;
};

// --- checks -----------------------------------------------------------------------------------

/// The page-size range message ("指定できる範囲は1～999です.").
QString pageSizeRangeText();
/// A page size typed in a box: the number when it is 1 to 999.
std::optional<int> pageSizeFromText(const QString& text);

/// The auto-save interval box in seconds: the milliseconds when it is 60 to 3600.
std::optional<std::int32_t> autoSaveIntervalFromText(const QString& seconds);
/// The question asked at OK for an interval out of range.
QString autoSaveRangeQuestion();
/// The interval used when the user answers No to autoSaveRangeQuestion (600 s).
inline constexpr std::int32_t kAutoSaveFallbackMs = 600000;

/// Auto-save mode from the page: 0 off; -1 / -2 (with delete) in the program
/// folder; 1 / 2 (asking first) over the document.
std::int32_t composeAutoSaveMode(bool on, bool programFolder, bool option);
struct AutoSaveChoice {
    bool on = false;
    bool programFolder = true;
    bool option = false;
};
AutoSaveChoice decomposeAutoSaveMode(std::int32_t mode);

/// The characters of a line-breaking string (a double-byte character is one entry).
std::vector<std::string> forbiddenChars(const std::string& cp932);
/// The characters sorted, duplicates and line breaks dropped, joined again.
std::string sortForbidden(const std::string& cp932);

/// The message for a ruby divider over 20 bytes.
QString rubyDivTooLongText();
/// The divider a box text gives: "<" + its CP932 bytes + "0>"; nothing when
/// the text is over 20 CP932 bytes, cannot be CP932, or holds a line break.
std::optional<std::string> rubyDivFromBox(const QString& text);
/// The box text of a divider: what lies between "<" and the closing "0>".
QString rubyDivBoxText(const std::string& div);

/// The auto-scroll box: 0 to 999999 ms; text that is not a number counts as
/// 1000; nothing when out of range.
std::optional<std::int32_t> autoScrollFromText(const QString& text);
QString autoScrollRangeText();
/// The wheel box: 0 to 999 lines.
std::optional<std::int32_t> wheelGapFromText(const QString& text);
QString wheelGapRangeText();

/// Label memos: X and Y at least 0, H and W at least 1, all below the
/// board's limit. Nothing for text that is not such a number.
inline constexpr std::int32_t kBoardLimit = 32767;
std::optional<std::int32_t> labelMemoFromText(const QString& text, bool position);

/// The message for a font face the document header cannot keep: longer than
/// maxBytes CP932 bytes, or not CP932 at all. Empty when the face fits.
QString faceRefusal(const QString& face, std::size_t maxBytes);

// --- short-cuts --------------------------------------------------------------------------------

/// The message for a key another command holds; %1 is that operation's name.
QString shortCutHeldText(const QString& operation);
/// The operation names of the 64 short-cut entries, in table order.
const std::array<const char*, core::kShortCutCount>& shortCutOperationNames();
/// The group name shown on the first row of each group, else "".
QString shortCutGroupName(int index);
/// Gives code to entry index unless another entry holds it: returns the
/// index holding it (nothing changed), or -1 when given (0 clears).
int assignShortCut(core::ShortCutCodes& codes, int index, std::uint16_t code);
/// The usable keys (in the dialog's order) that no entry holds.
std::vector<std::uint16_t> freeShortCuts(const core::ShortCutCodes& codes);

} // namespace mainwin
