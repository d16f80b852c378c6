/*
 * Turns a Perl-style command into an Oniguruma expression compiled for Shift-JIS and runs bounded
 * searches with it. parseCommand splits the command into a pattern and option flags, compile
 * builds the expression along with a reusable region and a match parameter that carries the retry
 * limits, and Search reports the byte range of the whole match. FirstHit converts one result into
 * a 1-based hit. FindAll loops Search over a target, stepping past empty matches by a whole
 * character and checking a shared time budget between calls; SearchAll wraps compile and FindAll
 * with a fresh budget.
 */
#include "BRegexp.h"

#include "platform/Cp932.h"

#include <cctype>
#include <mutex>
#include <oniguruma.h>

namespace regex {
namespace {

// Bounds on backtracking so that a pathological pattern on a long text ends
// instead of freezing the program.
constexpr unsigned long kRetryLimitInMatch = 10'000'000;
constexpr unsigned long kRetryLimitInSearch = 100'000'000;

// The library is initialised once per process, even when several threads compile at the same time;
// compile calls this before anything else.
void initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_SJIS};
        onig_initialize(encodings, 1);
    });
}

std::string errorText(int code, OnigErrorInfo* info = nullptr) {
    OnigUChar buf[ONIG_MAX_ERROR_MESSAGE_LEN];
    // onig_error_code_to_str returns the message length, and that length sizes the string built
    // from buf.
    int n = info ? onig_error_code_to_str(buf, code, info) : onig_error_code_to_str(buf, code);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

struct Command {
    std::string pattern;
    OnigOptionType options = ONIG_OPTION_NONE;
};

// Splits "m/pattern/options" or "/pattern/options". The delimiter after
// "m" may be any punctuation; a backslash escapes the next character, and
// the scan steps over double-byte characters whole, so a trail byte equal
// to '\' or the delimiter never counts as one.
bool parseCommand(std::string_view text, Command* out, std::string* message) {
    // p becomes 1 only for 'm' followed by ASCII punctuation, which then serves as the delimiter;
    // otherwise the text must open with '/'. Example: "m#a/b#i" takes '#' as the delimiter, so the
    // '/' stays in the pattern a/b.
    std::size_t p = 0;
    if (!text.empty() && text[0] == 'm' && text.size() > 1 &&
        static_cast<unsigned char>(text[1]) < 0x80 &&
        std::ispunct(static_cast<unsigned char>(text[1])))
        p = 1;
    if (p >= text.size() || (p == 0 && text[0] != '/')) {
        if (message)
            *message = "the command must have the form /pattern/options";
        return false;
    }
    const char delimiter = text[p++];
    std::string pattern;
    bool closed = false;
    while (p < text.size()) {
        const int len = platform::charLength(text, p);
        // A backslash in the last byte fails this test and is copied as an ordinary byte; the loop
        // then ends without a closing delimiter.
        if (len == 1 && text[p] == '\\' && p + 1 < text.size()) {
            const int next = platform::charLength(text, p + 1);
            // "\/" stands for the delimiter itself; other escapes go to the engine.
            if (next == 1 && text[p + 1] == delimiter) {
                pattern += delimiter;
            } else {
                pattern += '\\';
                pattern.append(text.substr(p + 1, static_cast<std::size_t>(next)));
            }
            // An escaped double-byte character is consumed whole, so its trail byte is never
            // scanned again.
            p += 1 + static_cast<std::size_t>(next);
            continue;
        }
        if (len == 1 && text[p] == delimiter) {
            closed = true;
            ++p;
            break;
        }
        pattern.append(text.substr(p, static_cast<std::size_t>(len)));
        p += static_cast<std::size_t>(len);
    }
    if (!closed) {
        if (message)
            *message = "the pattern has no closing delimiter";
        return false;
    }
    // Option letters are read one byte at a time; a repeated letter is harmless because the flags
    // are ORed together.
    OnigOptionType options = ONIG_OPTION_NONE;
    for (; p < text.size(); ++p) {
        switch (text[p]) {
        case 'i':
            options |= ONIG_OPTION_IGNORECASE;
            break;
        case 'x':
            options |= ONIG_OPTION_EXTEND;
            break;
        case 's': // dot matches line breaks
            options |= ONIG_OPTION_MULTILINE;
            break;
        case 'm': // ^ and $ at every line
            options |= ONIG_OPTION_NEGATE_SINGLELINE;
            break;
        case 'k': // Shift-JIS target: always so here
        case 'g': // every match: the callers loop
        // 'o' is accepted and has no effect.
        case 'o':
            break;
        default:
            if (message)
                *message = std::string("unknown option letter '") + text[p] + "'";
            return false;
        }
    }
    // out is written only on success, so a failed parse leaves the caller's Command as it was.
    out->pattern = std::move(pattern);
    out->options = options;
    return true;
}

} // namespace

BRegexp::~BRegexp() {
    BRegfree();
}

void BRegexp::BRegfree() {
    if (m_regex) {
        onig_free(static_cast<OnigRegex>(m_regex));
        m_regex = nullptr;
    }
    if (m_region) {
        onig_region_free(static_cast<OnigRegion*>(m_region), 1);
        m_region = nullptr;
    }
    if (m_param) {
        onig_free_match_param(static_cast<OnigMatchParam*>(m_param));
        m_param = nullptr;
    }
}

bool BRegexp::compile(std::string_view command, std::string* message) {
    initialise();
    // Any earlier expression is released first, so a failed compile leaves the object empty rather
    // than still holding the previous command.
    BRegfree();
    Command c;
    if (!parseCommand(command, &c, message))
        return false;
    OnigRegex re = nullptr;
    OnigErrorInfo info;
    const auto* begin = reinterpret_cast<const OnigUChar*>(c.pattern.data());
    // On failure, info supplies the pattern-specific detail that errorText puts into the message.
    int r = onig_new(&re, begin, begin + c.pattern.size(), c.options, ONIG_ENCODING_SJIS,
                     ONIG_SYNTAX_PERL, &info);
    if (r != ONIG_NORMAL) {
        if (message)
            *message = errorText(r, &info);
        return false;
    }
    m_regex = re;
    // The region and the parameter are created only after a successful compile, so whenever
    // m_regex is null they are null too.
    m_region = onig_region_new();
    OnigMatchParam* param = onig_new_match_param();
    onig_initialize_match_param(param);
    // A search that goes past either limit makes onig_search_with_param return a negative code,
    // which Search reports as -1.
    onig_set_retry_limit_in_match_of_match_param(param, kRetryLimitInMatch);
    onig_set_retry_limit_in_search_of_match_param(param, kRetryLimitInSearch);
    m_param = param;
    return true;
}

bool BRegexp::BMatch(std::string_view target, std::size_t from, std::size_t* start,
                     std::size_t* end, std::string* message) {
    // No match and failure both come back as false here; only the message tells them apart.
    return Search(target, from, start, end, message) > 0;
}

int BRegexp::Search(std::string_view target, std::size_t from, std::size_t* start, std::size_t* end,
                    std::string* message) {
    // An uncompiled object, or a start offset past the end, gives 0 without touching start, end or
    // message.
    if (!m_regex || from > target.size())
        return 0;
    auto* re = static_cast<OnigRegex>(m_regex);
    auto* region = static_cast<OnigRegion*>(m_region);
    const auto* str = reinterpret_cast<const OnigUChar*>(target.data());
    const auto* strEnd = str + target.size();
    // The whole target is passed as the subject so that look-behind and ^ can see the bytes before
    // from, while the search range runs from from to the end.
    int r = onig_search_with_param(re, str, strEnd, str + from, strEnd, region, ONIG_OPTION_NONE,
                                   static_cast<OnigMatchParam*>(m_param));
    int result = 1;
    if (r >= 0) {
        *start = static_cast<std::size_t>(region->beg[0]);
        *end = static_cast<std::size_t>(region->end[0]);
    } else if (r == ONIG_MISMATCH) {
        result = 0;
    } else {
        result = -1;
        if (message)
            *message = errorText(r);
    }
    return result;
}

int FirstHit(std::string_view command, std::string_view target, Hit* hit, std::string* message) {
    BRegexp re;
    if (!re.compile(command, message))
        return -1;
    return FirstHit(re, target, 0, hit, message);
}

int FirstHit(BRegexp& re, std::string_view target, std::size_t from, Hit* hit,
             std::string* message) {
    std::size_t start = 0, end = 0;
    const int r = re.Search(target, from, &start, &end, message);
    // The hit is written only on a match and only when hit is non-null. Example: a match over
    // bytes [4, 7) becomes position 5, length 3.
    if (r > 0 && hit)
        *hit = {static_cast<int>(start) + 1, static_cast<int>(end - start)};
    return r;
}

int FindAll(BRegexp& re, std::string_view target, std::vector<Hit>* hits, SearchBudget& budget,
            std::string* message, int base) {
    int count = 0;
    std::size_t from = 0, start = 0, end = 0;
    for (;;) {
        const int r = re.Search(target, from, &start, &end, message);
        if (r < 0)
            return kStopped;
        if (r == 0)
            return count;
        ++count;
        // base shifts positions into the coordinates of a larger text. Example: base 100 and a
        // match at byte 0 give position 101.
        if (hits)
            hits->push_back({base + static_cast<int>(start) + 1, static_cast<int>(end - start)});
        // An empty match would be found again at the same offset forever, so the search moves on
        // by one whole character; at the end of the target there is nothing left to step over.
        if (end == start) {
            if (end >= target.size())
                return count;
            from = platform::nextChar(target, end);
        } else {
            from = end;
        }
        // The budget is checked only after a hit, so a single long Search call is bounded by the
        // retry limits rather than by the time allowance; hits already appended stay in hits when
        // kStopped is returned.
        if (budget.spent()) {
            if (message)
                *message = "the search took too long and was stopped";
            return kStopped;
        }
    }
}

int SearchAll(std::string_view command, std::string_view target, std::vector<Hit>* hits,
              std::string* message) {
    BRegexp re;
    if (!re.compile(command, message))
        return kInvalid;
    SearchBudget budget;
    // The budget starts counting here, after the compile, so compile time is not charged to the
    // search.
    return FindAll(re, target, hits, budget, message);
}

} // namespace regex
