#pragma once
// Windows code page 932 (Shift-JIS with the NEC and IBM extensions).
//
// Stored text is always CP932 bytes and every text position is a byte offset.
// Conversion to Unicode happens only to draw or to talk to Qt, and always
// through this one codec. The tables are built once from glibc iconv "CP932",
// which matches Windows' own table (iconv "SHIFT_JIS" does not: 0x8160 is
// U+FF5E here, U+301C there).

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
constexpr bool isLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

/// True for a byte that may follow a lead byte (0x40-0x7E, 0x80-0xFC).
constexpr bool isTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

/// Length in bytes of the character starting at pos: 2 for a lead byte
/// followed by a valid trail byte, otherwise 1 (a broken lead byte counts as
/// one byte so that no text is ever skipped). 0 at or past the end.
inline int charLength(std::string_view s, std::size_t pos) {
    if (pos >= s.size())
        return 0;
    if (isLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size() &&
        isTrailByte(static_cast<unsigned char>(s[pos + 1])))
        return 2;
    return 1;
}

/// Position of the character after the one at pos.
inline std::size_t nextChar(std::string_view s, std::size_t pos) {
    return pos + static_cast<std::size_t>(charLength(s, pos));
}

/// Start of the character that ends at pos (pos must be a character
/// boundary). Scans forward from the start of s, so call it with the
/// paragraph, not the whole text.
std::size_t prevChar(std::string_view s, std::size_t pos);

/// Largest character boundary <= pos.
std::size_t floorBoundary(std::string_view s, std::size_t pos);

/// True when pos is a character boundary of s.
bool isBoundary(std::string_view s, std::size_t pos);

/// Number of characters in s.
std::size_t charCount(std::string_view s);

/// Unicode code point of the character at pos. Bytes that CP932 does not
/// define decode to U+FFFD.
char32_t decodeChar(std::string_view s, std::size_t pos);

/// CP932 to Unicode. Undefined bytes become U+FFFD; nothing is dropped.
QString toUnicode(std::string_view sjis);

/// What to do with a Unicode character that CP932 cannot hold.
enum class Unmappable {
    Refuse,     ///< the conversion fails and returns nothing
    Substitute, ///< the character becomes the geta mark "〓" (0x81AC)
};

struct EncodeResult {
    std::string bytes;       ///< the CP932 text (empty when refused)
    int unmappable = 0;      ///< characters CP932 cannot hold
    QString firstUnmappable; ///< the first of them, for the message
    bool ok = true;          ///< false only when refused
};

/// Unicode to CP932 under the given policy. A character CP932 cannot hold
/// counts once (a surrogate pair is one character).
EncodeResult fromUnicode(const QString& text, Unmappable policy = Unmappable::Substitute);

/// Shorthand: Unicode to CP932, substituting "〓".
std::string toCp932(const QString& text);

/// The geta mark used for substitution, as CP932 bytes.
inline constexpr std::string_view kGeta = "\x81\xAC";

} // namespace platform
