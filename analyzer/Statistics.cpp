/*
 * Computes the statistics of a text. AnalyzedText joins the paragraphs, each followed by CR LF,
 * into one buffer and records each paragraph's start and length, so every unit is a byte range of
 * that text. runStatistic chooses the measures from the unit kind and fills the units together
 * with one value column per measure, kept in step. Paragraphs and sentences are measured by the
 * counting functions, and passages are found by plain string search. Pages come from breaking
 * paragraphs into manuscript lines, grouped linesPerPage at a time, with a word or pattern counted
 * in each.
 */
#include "Statistics.h"

#include "TextStats.h"

#include "controls/edit/LineBreaker.h"
#include "controls/edit/TextModel.h"
#include "regex/BRegexp.h"

#include "platform/Cp932.h"

#include <charconv>

namespace analyzer {

// Paragraphs ab and an empty one give ab CR LF CR LF, with starts 0 and 4 and lengths 2 and 0.
AnalyzedText::AnalyzedText(const std::vector<std::string_view>& paragraphs) {
    std::size_t total = 0;
    for (std::string_view p : paragraphs)
        total += p.size() + 2;
    m_text.reserve(total);
    m_starts.reserve(paragraphs.size());
    m_lengths.reserve(paragraphs.size());
    for (std::string_view p : paragraphs) {
        m_starts.push_back(m_text.size());
        m_lengths.push_back(p.size());
        m_text.append(p);
        m_text.append("\r\n");
    }
}

AnalyzedText AnalyzedText::fromText(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    std::size_t start = 0;
    // CR, LF and CR LF each end a paragraph, so a CR LF LF b gives a, an empty paragraph and b.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        paragraphs.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A final line end makes no extra paragraph; an empty text is one empty one.
    if (start < text.size() || paragraphs.empty())
        paragraphs.push_back(text.substr(start));
    return AnalyzedText(paragraphs);
}

// p must lie in 0 to paragraphCount − 1; the index is not checked.
std::string_view AnalyzedText::paragraph(int p) const {
    const auto i = static_cast<std::size_t>(p);
    return std::string_view(m_text).substr(m_starts[i], m_lengths[i]);
}

std::vector<Measure> measuresOf(UnitKind kind) {
    // The column order is relied on: pages writes line counts to column 0 and occurrences to
    // column 1.
    switch (kind) {
    case UnitKind::Page:
        return {Measure::Lines, Measure::Occurrences};
    case UnitKind::Sentence:
        return {Measure::Characters, Measure::Commas};
    case UnitKind::Paragraph:
    case UnitKind::Passage:
        break;
    }
    return {Measure::Sentences, Measure::Characters, Measure::Commas};
}

std::size_t graphedMeasureIndex(UnitKind kind) {
    return kind == UnitKind::Page ? 1 : 0;
}

const char* measureName(Measure m) {
    switch (m) {
    case Measure::Sentences:
        return "文数";
    case Measure::Characters:
        return "文字数";
    case Measure::Commas:
        return "句点数";
    case Measure::Lines:
        return "行数";
    case Measure::Occurrences:
        break;
    }
    return "出現数";
}

const std::vector<std::int32_t>& StatResult::valuesOf(Measure m) const {
    // A measure not in the result gets a static empty vector, so the returned reference stays
    // valid.
    static const std::vector<std::int32_t> none;
    for (std::size_t i = 0; i < measures.size(); ++i)
        if (measures[i] == m)
            return values[i];
    return none;
}

struct ManuscriptBreaker::Rules {
    CharWidths widths;
    KinsokuSet top{TextModel::kDefaultForbiddenLineTop};
    KinsokuSet bottom{TextModel::kDefaultForbiddenLineBottom};
    LineBreakRules rules;
};

// The rules sit on the heap because the LineBreakRules hold pointers to the widths and forbidden
// sets, whose addresses must stay put even if the breaker moves.
ManuscriptBreaker::ManuscriptBreaker(int cellsPerLine) : m_rules(std::make_unique<Rules>()) {
    // Two width units a cell: a single-byte character (ASCII, half-width
    // kana, the pictures of control characters) takes one, any other two.
    m_rules->widths.SetMeasure([](char32_t c) {
        const bool half = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0x2400 && c < 0x2440);
        return half ? 1 : 2;
    });
    // The width limit is two units a cell: 20 cells allow 40 units, which is 20 full-width or 40
    // single-byte characters.
    m_rules->rules = {2 * cellsPerLine, &m_rules->widths, &m_rules->top, &m_rules->bottom};
}

ManuscriptBreaker::~ManuscriptBreaker() = default;

void ManuscriptBreaker::lines(std::string_view paragraph, std::vector<int>& starts) const {
    breakParagraph(paragraph, m_rules->rules, starts);
}

namespace {

// Matches of a compiled pattern in text: each search starts at the previous
// match's end, one character later after an empty match. -1 when the kit
// gave up.
int countMatches(regex::BRegexp& re, std::string_view text, std::string* message) {
    int n = 0;
    std::size_t from = 0, start = 0, end = 0;
    for (;;) {
        const int r = re.Search(text, from, &start, &end, message);
        if (r < 0)
            return -1;
        if (r == 0)
            return n;
        ++n;
        // An empty match moves on by one character as nextChar measures it, so the search cannot
        // repeat at one place; at the text's end it stops.
        if (end == start) {
            if (end >= text.size())
                return n;
            from = platform::nextChar(text, end);
        } else {
            from = end;
        }
    }
}

// Lines and Occurrences give 0 here; pages fills those columns itself.
std::int32_t valueOf(Measure m, std::string_view s) {
    switch (m) {
    case Measure::Sentences:
        return sentenceMarks(s);
    case Measure::Characters:
        return characters(s);
    case Measure::Commas:
        return commas(s);
    case Measure::Lines:
    case Measure::Occurrences:
        break;
    }
    return 0;
}

// Fills the text measures of one unit.
void addUnit(StatResult& r, const std::string& whole, std::size_t position, std::size_t length) {
    r.units.push_back({static_cast<std::int64_t>(position), static_cast<std::int64_t>(length)});
    const std::string_view s = std::string_view(whole).substr(position, length);
    // A value is pushed to every column, keeping each column as long as the units.
    for (std::size_t m = 0; m < r.measures.size(); ++m)
        r.values[m].push_back(valueOf(r.measures[m], s));
}

// The passages between start and end: from just after a start to just
// before the next end, searched from the same place (empty when the end
// comes first); then on after that end. Empty strings are never found.
void passages(StatResult& r, const AnalyzedText& text, const StatOptions& o) {
    const std::string& t = text.text();
    std::size_t from = 0;
    // With start [ and end ] in ]x[y]: the first start is at 2 and the first end at 0, so an empty
    // unit is recorded at 3 and the search resumes at 1. Then the end at 4 gives the unit y at 3
    // with length 1, and from 5 no start is left.
    std::size_t s = findWord(t, o.start, 0);
    while (s != std::string_view::npos) {
        // A start already passed by the last end is searched again from there.
        if (s < from)
            s = findWord(t, o.start, from);
        const std::size_t e = findWord(t, o.end, from);
        if (s == std::string_view::npos || e == std::string_view::npos)
            break;
        const std::size_t after = s + o.start.size();
        addUnit(r, t, after, e > after ? e - after : 0);
        from = e + o.end.size();
    }
}

bool pages(StatResult& r, const AnalyzedText& text, const StatOptions& o) {
    regex::BRegexp re;
    // The pattern is compiled once and used for every page.
    if (o.useRegex && !re.compile(o.pattern, &r.message))
        return false;
    const ManuscriptBreaker breaker(o.charsPerLine);
    const std::string& t = text.text();
    // Every manuscript line as a range of the whole text.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::vector<int> starts;
    for (int p = 0; p < text.paragraphCount(); ++p) {
        const std::string_view par = text.paragraph(p);
        const std::size_t base = text.paragraphStart(p);
        breaker.lines(par, starts);
        // starts are byte offsets in the paragraph; the last line runs to the paragraph's end,
        // without its CR LF.
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t a = static_cast<std::size_t>(starts[i]);
            const std::size_t b =
                i + 1 < starts.size() ? static_cast<std::size_t>(starts[i + 1]) : par.size();
            lines.emplace_back(base + a, base + b);
        }
    }
    const std::size_t m = static_cast<std::size_t>(o.linesPerPage);
    // Rounded up and at least one: 45 lines at 20 a page give 3 pages, the last with 5 lines, and
    // no lines at all still give one empty page.
    const std::size_t pageCount = std::max<std::size_t>(1, (lines.size() + m - 1) / m);
    std::string page;
    for (std::size_t i = 0; i < pageCount; ++i) {
        const std::size_t first = i * m;
        const std::size_t last = std::min(first + m, lines.size()); // one past
        page.clear();
        // The page's text is its lines joined without the paragraphs' CR LF, so a match may run
        // across a paragraph boundary.
        for (std::size_t l = first; l < last; ++l)
            page.append(t, lines[l].first, lines[l].second - lines[l].first);
        // An empty page sits at the text's end with length 0.
        const std::size_t position = first < last ? lines[first].first : t.size();
        const std::size_t end = first < last ? lines[last - 1].second : t.size();
        std::int32_t count = 0;
        if (o.useRegex) {
            count = countMatches(re, page, &r.message);
            if (count < 0)
                return false;
        } else {
            count = occurrences(page, o.word);
        }
        r.units.push_back(
            {static_cast<std::int64_t>(position), static_cast<std::int64_t>(end - position)});
        r.values[0].push_back(static_cast<std::int32_t>(last - first));
        r.values[1].push_back(count);
    }
    return true;
}

} // namespace

StatResult runStatistic(const AnalyzedText& text, const StatOptions& options) {
    StatResult r;
    r.by = options.by;
    r.measures = measuresOf(options.by);
    r.values.resize(r.measures.size());
    const std::string& t = text.text();
    switch (options.by) {
    case UnitKind::Paragraph:
        for (int p = 0; p < text.paragraphCount(); ++p)
            addUnit(r, t, text.paragraphStart(p), text.paragraph(p).size());
        break;
    case UnitKind::Sentence: {
        std::vector<Span> sentences;
        for (int p = 0; p < text.paragraphCount(); ++p) {
            sentences.clear();
            splitSentences(text.paragraph(p), sentences);
            for (const Span& s : sentences)
                addUnit(r, t, text.paragraphStart(p) + s.start, s.length);
        }
        break;
    }
    case UnitKind::Passage:
        passages(r, text, options);
        break;
    case UnitKind::Page:
        // A failure returns a fresh result, so no partial page rows come back.
        if (!pages(r, text, options)) {
            StatResult refused;
            refused.ok = false;
            refused.by = options.by;
            refused.message = r.message.empty() ? "invalid pattern" : r.message;
            return refused;
        }
        break;
    }
    return r;
}

// The sum is 64-bit and the division truncates: 3 and 4 average 3, and an empty list gives 0.
std::int64_t average(const std::vector<std::int32_t>& values) {
    if (values.empty())
        return 0;
    std::int64_t sum = 0;
    for (std::int32_t v : values)
        sum += v;
    return sum / static_cast<std::int64_t>(values.size());
}

std::string averageText(UnitKind kind, std::int64_t average) {
    const char* unit = "個／パラグラフ";
    switch (kind) {
    case UnitKind::Page:
        unit = "個／ページ";
        break;
    case UnitKind::Sentence:
        unit = "個／文";
        break;
    case UnitKind::Passage:
        unit = "個／指定条件";
        break;
    case UnitKind::Paragraph:
        break;
    }
    return "平均値：" + std::to_string(average) + unit;
}

int basePageValue(std::string_view box) {
    int v = 0;
    const auto [end, ec] = std::from_chars(box.data(), box.data() + box.size(), v);
    // The whole box must be a number from 1 to 999, otherwise the result is 20: 40 gives 40, while
    // 40a, 0 or a leading space give 20.
    if (ec != std::errc() || end != box.data() + box.size() || v < 1 || v > 999)
        return 20;
    return v;
}

} // namespace analyzer
