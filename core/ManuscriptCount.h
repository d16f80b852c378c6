#pragma once
// Manuscript counting: a text measured in lines of a fixed number of
// characters, and those lines in sheets of manuscript paper (20 x 20) or in
// pages of a user-defined size. The count is an estimate by bytes: a
// full-width character is two bytes, a half-width one one byte, and no
// line-breaking rule is applied. Every path that counts (the Enter key, the
// count commands, the recount, the batch count) goes through these
// functions, so they all agree.

#include "core/QyrethData.h"
#include "core/TreeOutline.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// Characters per line and lines per page of a manuscript sheet.
inline constexpr int kSheetChars = 20;
inline constexpr int kSheetLines = 20;
/// The range of a specified page's characters per line and lines per page.
inline constexpr int kPageSizeMin = 1;
inline constexpr int kPageSizeMax = 999;
/// The smallest label height or width a count or a typed value gives, so a
/// short item keeps a label that can be seen and clicked.
inline constexpr int kMinLabelSize = 4;
/// The largest label height a count gives.
inline constexpr int kMaxCountedLabelHeight = 65535;

/// A page size read from a file or typed: values outside 1-999 (0 would
/// divide by zero) are brought into that range.
int ClampPageSize(int value);

/// A counting unit: characters per line, lines per page, and whether it is
/// the manuscript sheet ("枚") or a specified page ("頁").
struct CountUnit {
    int chars = kSheetChars;
    int lines = kSheetLines;
    bool sheet = true;

    bool operator==(const CountUnit&) const = default;
};

CountUnit SheetUnit();
/// A specified page; both values are clamped to 1-999.
CountUnit PageUnit(int chars, int lines);
/// The unit whose counts are stored: the sheet when flagCountDefault is on.
CountUnit DefaultUnit(bool flagCountDefault, int pageChars, int pageLines);

/// The inline annotation notation's three markers for a RubyDiv template:
/// the template without its last two bytes, followed by "1>", "2>" and "3>"
/// (a template of three bytes or fewer stands for the default "<r\"0>").
struct NotationMarkers {
    std::string open, middle, close;
};
NotationMarkers notationMarkers(std::string_view rubyDiv);

/// The bytes of a paragraph once its notation is reduced to the base text:
/// each open-base-middle-reading-close triple counts as its base. Reading
/// follows the editor's: a triple without its middle or close marker, with
/// an empty base or a reading over 31 bytes stops the reading, and the rest
/// of the paragraph counts as it stands.
std::size_t BaseTextLength(std::string_view paragraph, const NotationMarkers& markers);

/// Lines of one paragraph of n bytes: n div b, plus one when n is not a
/// multiple of b or the paragraph is empty, b being 2 x charsPerLine.
std::int64_t ParagraphLines(std::size_t bytes, int charsPerLine);

/// Adds up the lines of paragraphs one by one.
class LineCounter {
public:
    /// markers may be null when the text carries no notation.
    LineCounter(int charsPerLine, const NotationMarkers* markers)
        : m_chars(charsPerLine), m_markers(markers) {}
    void add(std::string_view paragraph);
    std::int64_t lines() const { return m_lines; }

private:
    int m_chars;
    const NotationMarkers* m_markers;
    std::int64_t m_lines = 0;
};

/// Lines of a stored text. Paragraphs are split as the editor splits them:
/// at CR LF, CR or LF; a final line end adds no paragraph; an empty text is
/// one empty paragraph.
std::int64_t CountTextLines(std::string_view text, int charsPerLine,
                            const NotationMarkers* markers);

/// Pages and the rest of the lines.
struct PageCount {
    std::int64_t pages = 0;
    std::int64_t rest = 0;
};
PageCount SplitPages(std::int64_t lines, int linesPerPage);

/// The status-bar text: prefix, pages, "枚" or "頁", rest, "行"
/// ("総12枚5行", "小計3頁16行", "2枚5行").
QString CountCaption(const QString& prefix, std::int64_t lines, const CountUnit& unit);

/// A label height for a page count: at least kMinLabelSize.
int CountedLabelHeight(std::int64_t pages);

/// The sum of the stored LineCount of all items.
std::int64_t TotalLines(const std::vector<Qyreth_Data>& items);

/// For each node of an outline, its branch lines: its own lines plus those
/// of every node below it. own[k] holds node k's own lines (0 for a folder).
std::vector<std::int64_t> BranchLines(const TreeOutline& outline,
                                      const std::vector<std::int64_t>& own);

/// Whether node k of an outline has children.
bool HasChildren(const TreeOutline& outline, std::size_t k);

} // namespace core
