#pragma once
// The analyzer's statistics over a text given as its paragraphs: the units
// (pages, paragraphs, sentences or passages between two strings) as byte
// ranges of the whole text, where every paragraph is followed by CR LF, and
// the values of each unit.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace analyzer {

/// The paragraphs joined, each followed by CR LF, with where each begins.
class AnalyzedText {
public:
    AnalyzedText() = default;
    explicit AnalyzedText(const std::vector<std::string_view>& paragraphs);
    /// Splits a whole text at CR LF, CR or LF as the editor's loader does.
    static AnalyzedText fromText(std::string_view text);

    const std::string& text() const { return m_text; }
    int paragraphCount() const { return static_cast<int>(m_starts.size()); }
    std::size_t paragraphStart(int p) const { return m_starts[static_cast<std::size_t>(p)]; }
    std::string_view paragraph(int p) const;

private:
    std::string m_text;
    std::vector<std::size_t> m_starts;
    std::vector<std::size_t> m_lengths;
};

enum class UnitKind { Page, Paragraph, Sentence, Passage };

enum class Measure {
    Sentences,  ///< sentence marks (文数)
    Characters, ///< 文字数
    Commas,     ///< occurrences of "、" (句点数)
    Lines,      ///< manuscript lines of a page (行数)
    Occurrences ///< the word or pattern in a page (出現数)
};

/// The measures of each kind of unit, in the order of the batch columns;
/// the window's statistics choose one of them.
std::vector<Measure> measuresOf(UnitKind kind);

/// The measure a kind of unit is graphed and averaged by in the batch face:
/// the first, except for pages, whose statistic is the occurrence count.
std::size_t graphedMeasureIndex(UnitKind kind);

/// Column heading of a measure ("文数", "文字数", ...), UTF-8.
const char* measureName(Measure m);

struct StatOptions {
    UnitKind by = UnitKind::Paragraph;
    int charsPerLine = 20; ///< base page: manuscript cells per line
    int linesPerPage = 20; ///< base page: lines per page
    std::string word;      ///< per page: the word counted (CP932)
    bool useRegex = false; ///< per page: count pattern instead of word
    std::string pattern = "//k";
    std::string start = "\x81\x75"; ///< passages: 「
    std::string end = "\x81\x76";   ///< passages: 」
};

struct Unit {
    std::int64_t position = 0; ///< byte offset in the whole text
    std::int64_t length = 0;   ///< bytes of the whole text covered
};

struct StatResult {
    bool ok = true;
    std::string message; ///< the kit's message when refused
    UnitKind by = UnitKind::Paragraph;
    std::vector<Unit> units;
    std::vector<Measure> measures;
    /// values[m][u]: measure m of unit u.
    std::vector<std::vector<std::int32_t>> values;

    const std::vector<std::int32_t>& valuesOf(Measure m) const;
};

/// Runs a statistic. Refused (ok false, nothing else filled) only for an
/// invalid pattern or a search the kit gave up.
StatResult runStatistic(const AnalyzedText& text, const StatOptions& options);

/// Integer quotient of the sum by the count; 0 without values.
std::int64_t average(const std::vector<std::int32_t>& values);

/// "平均値：" + average + "個／ページ" (…パラグラフ, 文, 指定条件), UTF-8.
std::string averageText(UnitKind kind, std::int64_t average);

/// A base-page box: its number when it is one from 1 to 999, otherwise 20.
int basePageValue(std::string_view box);

/// Breaks paragraphs into manuscript lines of n cells (double-byte
/// characters one cell, single-byte half) with the editor's line breaker
/// and its default kinsoku sets.
class ManuscriptBreaker {
public:
    explicit ManuscriptBreaker(int cellsPerLine);
    ~ManuscriptBreaker();
    ManuscriptBreaker(const ManuscriptBreaker&) = delete;
    ManuscriptBreaker& operator=(const ManuscriptBreaker&) = delete;

    /// The byte offsets where the paragraph's lines begin (at least {0}).
    void lines(std::string_view paragraph, std::vector<int>& starts) const;

private:
    struct Rules;
    std::unique_ptr<Rules> m_rules;
};

} // namespace analyzer
