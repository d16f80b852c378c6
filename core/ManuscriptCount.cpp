/*
 * Estimates text length in manuscript lines and pages. notationMarkers derives the annotation
 * markers, BaseTextLength drops their readings, ParagraphLines turns a byte count into lines, and
 * CountTextLines and LineCounter add paragraphs up; SplitPages and CountCaption turn lines into
 * pages for the status bar. BranchLines sums stored counts over an outline read as a list of
 * levels.
 */
#include "core/ManuscriptCount.h"

#include <algorithm>
#include <cstring>

namespace core {
namespace {

/// The longest reading an annotation record holds.
constexpr std::size_t kReadingMax = 31;
// Used when the template is too short to keep a stem.
const std::string kDefaultRubyDiv = "<r\"0>";

} // namespace

int ClampPageSize(int value) {
    return std::clamp(value, kPageSizeMin, kPageSizeMax);
}

CountUnit SheetUnit() {
    return {kSheetChars, kSheetLines, true};
}

CountUnit PageUnit(int chars, int lines) {
    return {ClampPageSize(chars), ClampPageSize(lines), false};
}

CountUnit DefaultUnit(bool flagCountDefault, int pageChars, int pageLines) {
    return flagCountDefault ? SheetUnit() : PageUnit(pageChars, pageLines);
}

NotationMarkers notationMarkers(std::string_view rubyDiv) {
    const std::string d = rubyDiv.size() <= 3 ? kDefaultRubyDiv : std::string(rubyDiv);
    // The template is at least four bytes here, so cutting two leaves a stem: the default gives
    // "<r\"" and the markers "<r\"1>", "<r\"2>" and "<r\"3>".
    const std::string stem = d.substr(0, d.size() - 2);
    return {stem + "1>", stem + "2>", stem + "3>"};
}

std::size_t BaseTextLength(std::string_view paragraph, const NotationMarkers& m) {
    // Most paragraphs carry no annotation: one search for the close marker
    // settles them.
    if (paragraph.find(m.close) == std::string_view::npos)
        return paragraph.size();
    std::size_t length = 0;
    std::size_t pos = 0;
    while (pos < paragraph.size()) {
        const std::size_t open = paragraph.find(m.open, pos);
        if (open == std::string_view::npos)
            break;
        const std::size_t baseStart = open + m.open.size();
        const std::size_t middle = paragraph.find(m.middle, baseStart);
        if (middle == std::string_view::npos)
            break;
        const std::size_t close = paragraph.find(m.close, middle + m.middle.size());
        if (close == std::string_view::npos)
            break;
        const std::size_t reading = close - middle - m.middle.size();
        if (middle == baseStart || reading > kReadingMax)
            break;
        // Text before the open marker and the base count; markers and reading do not. With
        // one-byte markers O, M and C, "abOXMyyCc" counts 2 + 1 here, and the trailing "c" adds 1
        // below, giving 4.
        length += (open - pos) + (middle - baseStart);
        pos = close + m.close.size();
    }
    // After a stop, pos still marks the end of the last whole triple, so everything from there,
    // markers included, counts by its bytes.
    return length + (paragraph.size() - std::min(pos, paragraph.size()));
}

std::int64_t ParagraphLines(std::size_t bytes, int charsPerLine) {
    // A line holds twice charsPerLine bytes; with 20 characters, 40 bytes make one line, 41 two,
    // and 0 still one.
    const auto perLine = static_cast<std::size_t>(2 * std::max(1, charsPerLine));
    const std::size_t full = bytes / perLine;
    return static_cast<std::int64_t>(full + ((bytes % perLine != 0 || bytes == 0) ? 1 : 0));
}

void LineCounter::add(std::string_view paragraph) {
    const std::size_t n = m_markers ? BaseTextLength(paragraph, *m_markers) : paragraph.size();
    m_lines += ParagraphLines(n, m_chars);
}

std::int64_t CountTextLines(std::string_view text, int charsPerLine,
                            const NotationMarkers* markers) {
    // One pass with memchr for each line-end byte and one search for the
    // close marker: a paragraph before the next close marker carries no
    // notation and counts by its length alone.
    const std::size_t n = text.size();
    auto next = [&](char c, std::size_t from) {
        const void* at = std::memchr(text.data() + from, c, n - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : n;
    };
    auto nextClose = [&](std::size_t from) {
        const std::size_t at = markers ? text.find(markers->close, from) : n;
        return at == std::string_view::npos ? n : at;
    };
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
    std::size_t close = nextClose(0);
    std::int64_t lines = 0;
    std::size_t start = 0;
    while (true) {
        // The nearer of the next CR and LF ends the paragraph; each is searched again only once
        // passed, so every byte is scanned once.
        const std::size_t end = std::min(cr, lf);
        const std::string_view paragraph = text.substr(start, end - start);
        // close is never behind start, so close < end means a close marker begins in this
        // paragraph; without markers close is n, which no end exceeds, so *markers is never read.
        const std::size_t length =
            close < end ? BaseTextLength(paragraph, *markers) : paragraph.size();
        lines += ParagraphLines(length, charsPerLine);
        if (end == n)
            break;
        start = end + 1;
        // A CR directly before an LF is one line end, so "a\r\n\r\n" gives "a" and one empty
        // paragraph.
        if (text[end] == '\r' && start < n && text[start] == '\n')
            ++start;
        if (start == n)
            break; // a final line end adds no paragraph
        if (cr < start)
            cr = next('\r', start);
        if (lf < start)
            lf = next('\n', start);
        if (close < start)
            close = nextClose(start);
    }
    return lines;
}

PageCount SplitPages(std::int64_t lines, int linesPerPage) {
    const int per = std::max(1, linesPerPage);
    // 45 lines at 20 per page give 2 pages and 5 lines.
    const std::int64_t pages = lines / per;
    return {pages, lines - pages * per};
}

QString CountCaption(const QString& prefix, std::int64_t lines, const CountUnit& unit) {
    const PageCount p = SplitPages(lines, unit.lines);
    return prefix + QString::number(p.pages) +
           (unit.sheet ? QStringLiteral("枚") : QStringLiteral("頁")) + QString::number(p.rest) +
           QStringLiteral("行");
}

int CountedLabelHeight(std::int64_t pages) {
    return static_cast<int>(std::clamp<std::int64_t>(pages, kMinLabelSize, kMaxCountedLabelHeight));
}

std::int64_t TotalLines(const std::vector<Qyreth_Data>& items) {
    std::int64_t total = 0;
    // Adds the counts stored with each item; no text is counted again.
    for (const Qyreth_Data& d : items)
        total += d.LineCount;
    return total;
}

std::vector<std::int64_t> BranchLines(const TreeOutline& outline,
                                      const std::vector<std::int64_t>& own) {
    std::vector<std::int64_t> sums(outline.size(), 0);
    // Walking backwards, acc[l] holds the finished branches at level l that
    // still wait for their parent.
    std::vector<std::int64_t> acc;
    for (std::size_t k = outline.size(); k-- > 0;) {
        // A negative level counts as 0; acc is kept two longer than the level so acc[level + 1]
        // exists.
        const auto level = static_cast<std::size_t>(std::max(0, outline[k].Level));
        if (acc.size() < level + 2)
            acc.resize(level + 2, 0);
        std::int64_t sum = k < own.size() ? own[k] : 0;
        // Walking backwards, whatever collected at deeper levels since the last node at this level
        // or above is this node's branch; it is taken and cleared. Levels 0,1,1,0 with own 1,2,3,4
        // give 6,2,3,4.
        for (std::size_t deeper = level + 1; deeper < acc.size(); ++deeper) {
            sum += acc[deeper];
            acc[deeper] = 0;
        }
        sums[k] = sum;
        acc[level] += sum;
    }
    return sums;
}

bool HasChildren(const TreeOutline& outline, std::size_t k) {
    // Only the next node is looked at: a child follows its parent directly.
    return k + 1 < outline.size() && outline[k + 1].Level > outline[k].Level;
}

} // namespace core
