#include "core/AozoraNotation.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace core {
namespace {

// The CP932 bytes of the Aozora Bunko marks.
const std::string kBar = "\x81\x62";                      // ｜
const std::string kOpenRuby = "\x81\x73";                 // 《
const std::string kCloseRuby = "\x81\x74";                // 》
const std::string kNoteOpen = "\x81\x6D\x81\x94\x81\x75"; // ［＃「
const std::string kQuoteOpen = "\x81\x75";                // 「
const std::string kQuoteClose = "\x81\x76";               // 」
const std::string kNi = "\x82\xC9";                       // に
const std::string kNoteClose = "\x81\x6E";                // ］

// The emphasis kinds both notations know, longest prefix first is not
// needed: each is matched whole up to the closing ］.
const std::array<std::string, 4> kEmphasisKinds = {
    "\x96\x54\x93\x5F",                         // 傍点
    "\x8A\xDB\x96\x54\x93\x5F",                 // 丸傍点
    "\x94\x92\x8A\xDB\x96\x54\x93\x5F",         // 白丸傍点
    "\x93\xF1\x8F\x64\x8A\xDB\x96\x54\x93\x5F", // 二重丸傍点
};

constexpr std::size_t kReadingMax = 31;
constexpr std::size_t npos = std::string_view::npos;

bool at(std::string_view s, std::size_t pos, std::string_view what) {
    return s.compare(pos, what.size(), what) == 0;
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool isEmphasisKind(std::string_view text) {
    return std::find(kEmphasisKinds.begin(), kEmphasisKinds.end(), text) != kEmphasisKinds.end();
}

// Reads 《reading》 starting at the 《 at pos: the reading's end (the 》) or
// npos when the reading is empty, holds ｜ or 《, crosses a line end, is
// longer than a record holds, or would read as emphasis dots.
std::size_t readingEnd(std::string_view s, std::size_t pos) {
    const std::size_t start = pos + kOpenRuby.size();
    for (std::size_t p = start; p < s.size(); p = platform::nextChar(s, p)) {
        if (isLineEnd(s[p]) || at(s, p, kBar) || at(s, p, kOpenRuby))
            return npos;
        if (at(s, p, kCloseRuby)) {
            const std::string_view reading = s.substr(start, p - start);
            if (reading.empty() || reading.size() > kReadingMax || isEmphasisKind(reading))
                return npos;
            return p;
        }
    }
    return npos;
}

// For a ｜ at pos: the 《 that ends a valid base, or npos.
std::size_t barredBaseEnd(std::string_view s, std::size_t pos) {
    const std::size_t start = pos + kBar.size();
    for (std::size_t p = start; p < s.size(); p = platform::nextChar(s, p)) {
        if (isLineEnd(s[p]) || at(s, p, kBar) || at(s, p, kCloseRuby))
            return npos;
        if (at(s, p, kOpenRuby))
            return p == start ? npos : p;
    }
    return npos;
}

// For a ［＃「 at pos: the emphasis kind of the note and the position after
// its ］, when the note's 「 is closed by a 」 followed by に + kind + ］ on
// the same line. *quoted receives q.
struct EmphasisNote {
    std::string_view kind;
    std::string_view quoted;
    std::size_t end = npos;
};

EmphasisNote emphasisNote(std::string_view s, std::size_t pos) {
    const std::size_t qStart = pos + kNoteOpen.size();
    int depth = 1;
    for (std::size_t p = qStart; p < s.size(); p = platform::nextChar(s, p)) {
        if (isLineEnd(s[p]))
            return {};
        if (at(s, p, kQuoteOpen)) {
            ++depth;
        } else if (at(s, p, kQuoteClose) && --depth == 0) {
            std::size_t k = p + kQuoteClose.size();
            if (!at(s, k, kNi))
                return {};
            k += kNi.size();
            for (const std::string& kind : kEmphasisKinds)
                if (at(s, k, kind) && at(s, k + kind.size(), kNoteClose))
                    return {kind, s.substr(qStart, p - qStart),
                            k + kind.size() + kNoteClose.size()};
            return {};
        }
    }
    return {};
}

// One well-formed triple of the program's notation starting at pos.
struct Triple {
    std::string_view base, text;
    std::size_t end = npos;
};

Triple tripleAt(std::string_view s, std::size_t pos, const InlineMarkers& m) {
    if (s[pos] != m.open.front() || !at(s, pos, m.open))
        return {};
    const std::size_t baseStart = pos + m.open.size();
    const std::size_t mid = s.find(m.middle, baseStart);
    if (mid == npos)
        return {};
    const std::size_t textStart = mid + m.middle.size();
    const std::size_t close = s.find(m.close, textStart);
    if (close == npos)
        return {};
    for (std::size_t p = baseStart; p < close; ++p)
        if (isLineEnd(s[p]))
            return {};
    return {s.substr(baseStart, mid - baseStart), s.substr(textStart, close - textStart),
            close + m.close.size()};
}

bool allKanji(std::string_view s) {
    if (s.empty())
        return false;
    for (std::size_t p = 0; p < s.size(); p = platform::nextChar(s, p))
        if (!isRubyBaseKanji(s, p))
            return false;
    return true;
}

void appendTriple(std::string& out, const InlineMarkers& m, std::string_view base,
                  std::string_view text) {
    out += m.open;
    out += base;
    out += m.middle;
    out += text;
    out += m.close;
}

} // namespace

InlineMarkers::InlineMarkers(std::string_view rubyDiv) {
    const std::string div = rubyDiv.size() <= 3 ? std::string("<r\"0>") : std::string(rubyDiv);
    const std::string stem = div.substr(0, div.size() - 2);
    open = stem + "1>";
    middle = stem + "2>";
    close = stem + "3>";
}

namespace {

// One bit per double-byte code: whether it counts as kanji, decoded once.
struct KanjiTable {
    std::array<std::uint64_t, 1024> bits{};
    KanjiTable() {
        for (unsigned code = 0x8140; code <= 0xFCFC; ++code) {
            const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            const std::string_view ch(bytes, 2);
            if (platform::charLength(ch, 0) != 2)
                continue;
            const char32_t c = platform::decodeChar(ch, 0);
            if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
                (c >= 0xF900 && c <= 0xFAFF) || c == U'々' || c == U'〆' || c == U'ヶ' ||
                c == U'〇' || c == U'仝')
                bits[code >> 6] |= std::uint64_t{1} << (code & 63);
        }
    }
    // The character at pos is a double-byte one when len is 2.
    bool has(std::string_view s, std::size_t pos, int len) const {
        if (len != 2)
            return false;
        const unsigned code =
            (static_cast<unsigned char>(s[pos]) << 8) | static_cast<unsigned char>(s[pos + 1]);
        return (bits[code >> 6] >> (code & 63)) & 1;
    }
};

const KanjiTable& kanjiTable() {
    static const KanjiTable table;
    return table;
}

} // namespace

bool isRubyBaseKanji(std::string_view text, std::size_t pos) {
    return kanjiTable().has(text, pos, platform::charLength(text, pos));
}

void appendAozoraToProgram(std::string& out, std::string_view s, const InlineMarkers& m) {
    // Plain text is copied in runs. The plain run since the last converted
    // form or line end starts at runStart (a source position: plain text is
    // copied unchanged), its trailing kanji run at kanjiFrom; copied marks
    // everything before pending.
    const KanjiTable& kanji = kanjiTable();
    std::size_t runStart = 0;
    std::size_t kanjiFrom = npos;
    std::size_t pending = 0;
    auto flush = [&](std::size_t upTo) {
        out.append(s.substr(pending, upTo - pending));
        pending = upTo;
    };
    auto converted = [&](std::size_t next) {
        pending = runStart = next;
        kanjiFrom = npos;
    };
    std::size_t pos = 0;
    // Ruby whose text from `from` on is replaced: base [baseStart, open), 《
    // at open, reading up to 》 at close.
    auto takeRuby = [&](std::size_t from, std::size_t baseStart, std::size_t open,
                        std::size_t close) {
        flush(from);
        const std::size_t readStart = open + kOpenRuby.size();
        appendTriple(out, m, s.substr(baseStart, open - baseStart),
                     s.substr(readStart, close - readStart));
        pos = close + kCloseRuby.size();
        converted(pos);
    };
    while (pos < s.size()) {
        const char c = s[pos];
        if (isLineEnd(c)) {
            ++pos;
            runStart = pos;
            kanjiFrom = npos;
            continue;
        }
        // Every mark starts with the lead byte 0x81.
        const char second = c == '\x81' && pos + 1 < s.size() ? s[pos + 1] : '\0';
        if (second != '\0') {
            if (second == kBar[1]) {
                const std::size_t open = barredBaseEnd(s, pos);
                const std::size_t close = open == npos ? npos : readingEnd(s, open);
                if (close != npos) {
                    takeRuby(pos, pos + kBar.size(), open, close);
                    continue;
                }
            } else if (second == kOpenRuby[1] && kanjiFrom != npos) {
                const std::size_t close = readingEnd(s, pos);
                if (close != npos) {
                    takeRuby(kanjiFrom, kanjiFrom, pos, close);
                    continue;
                }
            } else if (second == kNoteOpen[1] && at(s, pos, kNoteOpen)) {
                const EmphasisNote note = emphasisNote(s, pos);
                const std::size_t qAt = pos - std::min(pos, note.quoted.size());
                if (note.end != npos && !note.quoted.empty() && qAt >= runStart &&
                    s.substr(qAt, note.quoted.size()) == note.quoted &&
                    platform::isBoundary(s.substr(runStart), qAt - runStart)) {
                    flush(qAt);
                    appendTriple(out, m, note.quoted, note.kind);
                    pos = note.end;
                    converted(pos);
                    continue;
                }
            }
        }
        // Plain text, one character.
        const int len = platform::charLength(s, pos);
        if (kanji.has(s, pos, len)) {
            if (kanjiFrom == npos)
                kanjiFrom = pos;
        } else {
            kanjiFrom = npos;
        }
        pos += static_cast<std::size_t>(len);
    }
    flush(s.size());
}

std::string AozoraToProgram(std::string_view s, const InlineMarkers& m) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    appendAozoraToProgram(out, s, m);
    return out;
}

namespace {

// The next well-formed triple at or after pos, and where it starts. When the
// open marker's first byte cannot be the second byte of a character, every
// byte match lies on a character boundary and the search can skip ahead;
// otherwise it steps through the characters.
std::size_t nextTriple(std::string_view s, std::size_t pos, const InlineMarkers& m, Triple* t) {
    const bool skip = static_cast<unsigned char>(m.open.front()) < 0x40;
    while (pos < s.size()) {
        if (skip) {
            pos = s.find(m.open, pos);
            if (pos == npos)
                return npos;
        }
        *t = tripleAt(s, pos, m);
        if (t->end != npos)
            return pos;
        pos = skip ? pos + 1 : platform::nextChar(s, pos);
    }
    return npos;
}

} // namespace

std::string ProgramToAozora(std::string_view s, const InlineMarkers& m) {
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    const KanjiTable& kanji = kanjiTable();
    std::size_t pending = 0; // plain text from here on is not copied yet
    Triple t;
    for (std::size_t at; (at = nextTriple(s, pending, m, &t)) != npos; pending = t.end) {
        // Whether a kanji stands just before the triple: the characters are
        // walked from the last triple (a boundary), only when it matters.
        std::size_t p = allKanji(t.base) && !isEmphasisKind(t.text) ? pending : at;
        bool afterKanji = false;
        while (p < at) {
            const int len = platform::charLength(s, p);
            afterKanji = kanji.has(s, p, len);
            p += static_cast<std::size_t>(len);
        }
        out.append(s.substr(pending, at - pending));
        if (isEmphasisKind(t.text)) {
            out += t.base;
            out += kNoteOpen;
            out += t.base;
            out += kQuoteClose;
            out += kNi;
            out += t.text;
            out += kNoteClose;
        } else {
            // Without ｜ a reader takes the kanji run before 《 as the base.
            if (afterKanji || !allKanji(t.base))
                out += kBar;
            out += t.base;
            out += kOpenRuby;
            out += t.text;
            out += kCloseRuby;
        }
    }
    out.append(s.substr(pending));
    return out;
}

std::string StripNotation(std::string_view s, const InlineMarkers& m) {
    std::string out;
    out.reserve(s.size());
    std::size_t pending = 0;
    Triple t;
    for (std::size_t at; (at = nextTriple(s, pending, m, &t)) != npos; pending = t.end) {
        out.append(s.substr(pending, at - pending));
        out += t.base;
    }
    out.append(s.substr(pending));
    return out;
}

std::string ConvertNotation(int from, int to, std::string_view text, std::string_view rubyDiv) {
    if (from == kNotationAozora && to == kNotationProgram)
        return AozoraToProgram(text, InlineMarkers(rubyDiv));
    if (from == kNotationProgram && to == kNotationAozora)
        return ProgramToAozora(text, InlineMarkers(rubyDiv));
    if (from == kNotationProgram && to == kNotationNone)
        return StripNotation(text, InlineMarkers(rubyDiv));
    return std::string(text);
}

} // namespace core
