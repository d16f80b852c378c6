/*
 * Decodes and encodes CP932 through lookup tables built on first use from iconv, and walks byte
 * strings character by character with the header's lead and trail rules. The tables live in a
 * function-local static, so the first call to decodeChar, toUnicode or fromUnicode builds them and
 * a missing converter throws from there. The boundary helpers scan forward from the string's
 * start, because trail bytes 0x80-0xFC overlap the lead ranges and a byte alone cannot tell where
 * a character begins; their cost grows with the offset.
 */
#include "Cp932.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Marks codes with no mapping in either table; it is never given an encoder entry.
constexpr char32_t kReplacement = 0xFFFD;

// Decoding table for every byte pair and single byte, and the reverse map,
// filled once from iconv.
struct Tables {
    // Indexed by the byte; lead bytes hold the replacement because they decode only in pairs.
    std::array<char32_t, 256> single{};
    // index (lead << 8) | trail
    std::vector<char32_t> dbcs = std::vector<char32_t>(65536, kReplacement);
    // Single-byte codes are stored as the byte itself and pairs as lead << 8 | trail; since every
    // lead is at least 0x81, fromUnicode tells them apart by value > 0xFF.
    std::unordered_map<char32_t, std::uint16_t> encode; // value: 1 or 2 bytes packed

    Tables() {
        // An exception here leaves the static uninitialised, so the next call to tables() tries to
        // build it again.
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv has no CP932 converter");
        auto convert = [&](const char* in, std::size_t len) -> char32_t {
            char32_t out = 0;
            char* src = const_cast<char*>(in);
            char* dst = reinterpret_cast<char*>(&out);
            std::size_t inLeft = len, outLeft = sizeof out;
            // Resetting the converter before each conversion keeps a failed or partial sequence
            // from affecting the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Only a conversion that used all input and filled exactly one UTF-32 unit counts;
            // anything else decodes to the replacement.
            if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1) ||
                inLeft != 0 || outLeft != 0)
                return kReplacement;
            return out;
        };
        for (int b = 0; b < 256; ++b) {
            char c = static_cast<char>(b);
            single[b] = isLeadByte(static_cast<unsigned char>(b)) ? kReplacement : convert(&c, 1);
        }
        // Only valid lead and trail combinations are filled; the rest keep the replacement the
        // vector started with. Example: bytes 0x82 0xA0 land at index 0x82A0.
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrailByte(static_cast<unsigned char>(trail)))
                    continue;
                char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                dbcs[(lead << 8) | trail] = convert(pair, 2);
            }
        }
        iconv_close(cd);
        buildEncoder();
    }

    // The reverse direction also comes from iconv so that characters with
    // two codes (NEC and IBM rows) encode exactly as Windows does.
    void buildEncoder() {
        // Every decodable character is listed once, so iconv is asked once per character and
        // chooses the code itself.
        std::vector<char32_t> chars;
        auto add = [&](char32_t u) {
            if (u != kReplacement && !encode.count(u)) {
                encode.emplace(u, 0);
                chars.push_back(u);
            }
        };
        for (char32_t u : single)
            add(u);
        for (char32_t u : dbcs)
            add(u);
        iconv_t cd = iconv_open("CP932", "UTF-32LE");
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv has no CP932 converter");
        for (char32_t u : chars) {
            char out[4];
            char* src = reinterpret_cast<char*>(&u);
            char* dst = out;
            std::size_t inLeft = sizeof u, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A character iconv cannot convert back gets no entry and so becomes unmappable in
            // fromUnicode.
            if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
                encode.erase(u);
                continue;
            }
            std::size_t n = sizeof out - outLeft;
            // Outputs other than one or two bytes are dropped as well.
            if (n == 1)
                encode[u] = static_cast<unsigned char>(out[0]);
            else if (n == 2)
                encode[u] = static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                                       static_cast<unsigned char>(out[1]));
            else
                encode.erase(u);
        }
        iconv_close(cd);
        // Characters CP932 never decodes to, but which input methods on Linux
        // produce for keys a Japanese writer types every day: they encode one
        // way to the code whose own character they stand for, as glibc's
        // converter and the Windows best-fit table do.
        for (const auto& [u, code] : kOneWay)
            encode.emplace(u, code);
    }

    // These are added after the iconv pass with emplace, so an entry iconv already produced for
    // one of these characters is kept.
    static constexpr std::pair<char32_t, std::uint16_t> kOneWay[] = {
        {0x301C, 0x8160}, // WAVE DASH -> FULLWIDTH TILDE
        {0x2212, 0x817C}, // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS
        {0x2016, 0x8161}, // DOUBLE VERTICAL LINE -> PARALLEL TO
        {0x2014, 0x815C}, // EM DASH -> HORIZONTAL BAR
        {0x00A2, 0x8191}, // CENT SIGN -> FULLWIDTH CENT SIGN
        {0x00A3, 0x8192}, // POUND SIGN -> FULLWIDTH POUND SIGN
        {0x00AC, 0x81CA}, // NOT SIGN -> FULLWIDTH NOT SIGN
    };
};

// Built on the first call; local static initialisation is thread-safe, and the tables are only
// read afterwards.
const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

// Returns the start of the last character beginning before pos, and 0 when pos is 0. Example: "A"
// followed by 0x82 0xA0, pos 3: visits 0 and 1, returns 1.
std::size_t prevChar(std::string_view s, std::size_t pos) {
    std::size_t p = 0, last = 0;
    while (p < pos && p < s.size()) {
        last = p;
        p = nextChar(s, p);
    }
    return last;
}

// A pos inside a pair gives the pair's start, e.g. pos 2 in "A" + 0x82 0xA0 gives 1. Since pos is
// below the size here, some character ends past it and the loop stops.
std::size_t floorBoundary(std::string_view s, std::size_t pos) {
    if (pos >= s.size())
        return s.size();
    std::size_t p = 0;
    while (true) {
        std::size_t n = nextChar(s, p);
        if (n > pos)
            return p;
        p = n;
    }
}

bool isBoundary(std::string_view s, std::size_t pos) {
    return floorBoundary(s, pos) == pos;
}

std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t p = 0; p < s.size(); p = nextChar(s, p))
        ++n;
    return n;
}

char32_t decodeChar(std::string_view s, std::size_t pos) {
    const Tables& t = tables();
    // The pair test comes first; past the end charLength gives 0, so control reaches the bounds
    // check, which returns 0.
    if (charLength(s, pos) == 2)
        return t.dbcs[(static_cast<unsigned char>(s[pos]) << 8) |
                      static_cast<unsigned char>(s[pos + 1])];
    if (pos >= s.size())
        return 0;
    return t.single[static_cast<unsigned char>(s[pos])];
}

QString toUnicode(std::string_view sjis) {
    QString out;
    out.reserve(static_cast<qsizetype>(sjis.size()));
    for (std::size_t p = 0; p < sjis.size(); p = nextChar(sjis, p)) {
        char32_t u = decodeChar(sjis, p);
        // Code points in the BMP are appended as one unit; others go through fromUcs4 as a
        // surrogate pair.
        if (u < 0x10000) {
            out.append(QChar(static_cast<char16_t>(u)));
        } else {
            char32_t c = u;
            out.append(QString::fromUcs4(&c, 1));
        }
    }
    return out;
}

EncodeResult fromUnicode(const QString& text, Unmappable policy) {
    const Tables& t = tables();
    EncodeResult r;
    r.bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone surrogate is kept as its own code unit; with no encoder entry it counts as
        // unmappable.
        char32_t u = text.at(i).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            u = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        auto it = t.encode.find(u);
        if (it == t.encode.end()) {
            // Every unmappable character is counted, but only the first is recorded, with both
            // halves of a surrogate pair.
            if (r.unmappable++ == 0)
                r.firstUnmappable = text.mid(i, width);
            r.bytes.append(kGeta);
        } else if (it->second > 0xFF) {
            r.bytes.push_back(static_cast<char>(it->second >> 8));
            r.bytes.push_back(static_cast<char>(it->second & 0xFF));
        } else {
            r.bytes.push_back(static_cast<char>(it->second));
        }
        // Steps over the low half of a pair consumed above.
        i += width - 1;
    }
    // Refusal happens after the whole scan, so the count and the first unmappable character are
    // still reported.
    if (r.unmappable > 0 && policy == Unmappable::Refuse) {
        r.bytes.clear();
        r.ok = false;
    }
    return r;
}

// Substitution never fails, so only the bytes matter.
std::string toCp932(const QString& text) {
    return fromUnicode(text, Unmappable::Substitute).bytes;
}

} // namespace platform
