/*
 * Counts and locates words and sentence marks in CP932 text without matching inside a two-byte
 * character. findWord pairs a plain byte search with a forward walk over character starts from
 * platform::nextChar, and occurrences and commas are built on it. sentenceMarks and splitSentences
 * step one character at a time with platform::charLength, so i always rests on a character start.
 */
#include "TextStats.h"

#include "platform/Cp932.h"

namespace analyzer {
namespace {

constexpr std::string_view kMaru = "\x81\x42";      // 。
constexpr std::string_view kKagiClose = "\x81\x76"; // 」
constexpr std::string_view kBang = "\x81\x49";      // ！
constexpr std::string_view kQuestion = "\x81\x48";  // ？
constexpr std::string_view kTen = "\x81\x41";       // 、

// Callers pass a pos inside s. substr clips at the end of s, so a single last byte is never equal
// to any of the two-byte constants.
bool isFullWidthDelimiter(std::string_view s, std::size_t pos) {
    const std::string_view c = s.substr(pos, 2);
    return c == kMaru || c == kKagiClose || c == kBang || c == kQuestion;
}

} // namespace

int characters(std::string_view s) {
    // Odd byte counts round down: three single-byte characters count as 1.
    return static_cast<int>(s.size() / 2);
}

std::size_t findWord(std::string_view text, std::string_view word, std::size_t from) {
    if (word.empty())
        return std::string_view::npos;
    // boundary only moves forward: the walk over the text is done once.
    std::size_t boundary = from;
    // The byte search can land on a trail byte. Each hit is kept only when the character walk
    // stops exactly on it. For example, with "A" in "、A", find returns 1, the walk goes from 0 to
    // 2, 2 ≠ 1, the search resumes at 2 and 2 is returned.
    std::size_t at = text.find(word, from);
    while (at != std::string_view::npos) {
        // boundary overshoots at when at is a trail byte, and stays there for the next round.
        while (boundary < at)
            boundary = platform::nextChar(text, boundary);
        if (boundary == at)
            return at;
        // Resuming at boundary rather than at + 1 skips bytes already known not to start a
        // character.
        at = text.find(word, boundary);
    }
    return std::string_view::npos;
}

int occurrences(std::string_view text, std::string_view word) {
    int n = 0;
    // The next search starts one character after the hit's start, so "aa" in "aaa" counts 2.
    for (std::size_t at = findWord(text, word); at != std::string_view::npos;
         at = findWord(text, word, platform::nextChar(text, at)))
        ++n;
    return n;
}

int sentenceMarks(std::string_view text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const int len = platform::charLength(text, i);
        // Only two-byte characters are tested against the full-width marks; all other characters
        // reach the ASCII pair test.
        if (len == 2) {
            n += isFullWidthDelimiter(text, i) ? 1 : 0;
        } else if ((text[i] == '!' || text[i] == '?') && i + 1 < text.size() &&
                   text[i + 1] == '!') {
            ++n; // "!!" or "?!"
        }
        // Stepping by len keeps i on a character start, so a trail byte is never read as '!'.
        i += static_cast<std::size_t>(len);
    }
    return n;
}

int commas(std::string_view text) {
    // Goes through occurrences so that a trail byte never starts a match.
    return occurrences(text, kTen);
}

void splitSentences(std::string_view paragraph, std::vector<Span>& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < paragraph.size();) {
        const int len = platform::charLength(paragraph, i);
        // Here a single ASCII '!' or '?' ends a sentence, unlike in sentenceMarks.
        const bool delimiter = len == 2 ? isFullWidthDelimiter(paragraph, i)
                                        : paragraph[i] == '!' || paragraph[i] == '?';
        // i is advanced before the span is recorded so that the span includes the delimiter.
        i += static_cast<std::size_t>(len);
        if (delimiter) {
            // For "A!B" this records {0, 2}, and the tail adds {2, 1} below.
            out.push_back({start, i - start});
            start = i;
        }
    }
    // The tail after the last delimiter is added when it is not empty. An empty paragraph yields
    // the single span {0, 0}, and a paragraph that ends on a delimiter adds nothing more.
    if (start < paragraph.size() || paragraph.empty())
        out.push_back({start, paragraph.size() - start});
}

} // namespace analyzer
