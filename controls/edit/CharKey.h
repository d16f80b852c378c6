#pragma once
// One CP932 character as a small integer: the byte itself for a one-byte
// character (including a lead byte that has no trail byte after it), and
// lead << 8 | trail for a double-byte one. Double-byte keys start at 0x8140,
// so the two ranges never meet and one 64 K table covers every character.

#include "platform/Cp932.h"

#include <cstddef>
#include <string_view>

inline constexpr int kCharKeyCount = 0x10000;

/// Key of the character at pos; len receives its length in bytes (1 or 2).
inline int charKeyAt(std::string_view s, std::size_t pos, int& len) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (platform::isLeadByte(b0) && pos + 1 < s.size() &&
        platform::isTrailByte(static_cast<unsigned char>(s[pos + 1]))) {
        len = 2;
        return (b0 << 8) | static_cast<unsigned char>(s[pos + 1]);
    }
    len = 1;
    return b0;
}
