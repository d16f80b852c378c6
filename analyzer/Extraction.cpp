#include "Extraction.h"

#include "regex/BRegexp.h"

namespace analyzer {
namespace {

// The first match of one pattern at or after a position. A match found
// earlier stays the first one for every later position up to its start,
// so each pattern is searched again only once the text has passed it.
class Matcher {
public:
    bool compile(std::string_view command, std::string* message) {
        return m_re.compile(command, message);
    }
    /// 1 with the match, 0 none, -1 the kit gave up.
    int firstFrom(std::string_view text, std::size_t from, std::size_t* start, std::size_t* end,
                  std::string* message) {
        if (!m_valid || m_from > from || m_start < from) {
            m_result = m_re.Search(text, from, &m_start, &m_end, message);
            m_from = from;
            m_valid = true;
            if (m_result <= 0)
                m_start = text.size() + 1; // searched to the end: none after from
        }
        *start = m_start;
        *end = m_end;
        return m_result;
    }

private:
    regex::BRegexp m_re;
    bool m_valid = false;
    int m_result = 0;
    std::size_t m_from = 0;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
};

} // namespace

ExtractResult extractPassages(std::string_view text, std::string_view startCommand,
                              std::string_view endCommand) {
    ExtractResult r;
    Matcher first, last;
    if (!first.compile(startCommand, &r.message) || !last.compile(endCommand, &r.message)) {
        r.ok = false;
        return r;
    }
    std::size_t from = 0;
    for (;;) {
        std::size_t s = 0, sEnd = 0, e = 0, eEnd = 0;
        const int rs = first.firstFrom(text, from, &s, &sEnd, &r.message);
        const int re = rs > 0 ? last.firstFrom(text, from, &e, &eEnd, &r.message) : 0;
        if (rs < 0 || re < 0) {
            r.ok = false;
            r.passages.clear();
            return r;
        }
        if (rs == 0 || re == 0)
            break;
        if (s >= eEnd) {
            // The end match does not follow the start: go on from the start.
            if (s == from)
                break; // nothing to drop
            from = s;
            continue;
        }
        r.passages.push_back({static_cast<std::int64_t>(s), static_cast<std::int64_t>(eEnd - s)});
        from = eEnd;
    }
    return r;
}

std::string extractText(std::size_t count) {
    return "抽出：" + std::to_string(count) + "個";
}

} // namespace analyzer
