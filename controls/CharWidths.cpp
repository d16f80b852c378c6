/*
 * Measures each character once through a replaceable function and caches its width, character
 * spacing included, per character key; -1 marks a key not yet measured.
 */
#include "CharWidths.h"

#include <utility>

namespace {
// Without a font every character is one cell: half-width 1, full-width 2.
int cellMeasure(char32_t c) {
    return (c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2;
}
} // namespace

CharWidths::CharWidths() : CharWidths(Measure(cellMeasure)) {}

CharWidths::CharWidths(Measure measure) : measure_(std::move(measure)), cache_(kCharKeyCount, -1) {}

void CharWidths::SetMeasure(Measure measure) {
    measure_ = std::move(measure);
    cache_.assign(kCharKeyCount, -1);
}

void CharWidths::SetExtra(int extra) {
    if (extra == extra_)
        return;
    extra_ = extra;
    // Cached widths include the spacing, so any change to it forgets them all.
    cache_.assign(kCharKeyCount, -1);
}

int CharWidths::width(std::string_view s, std::size_t from, std::size_t to) const {
    int w = 0;
    int len = 0;
    for (std::size_t p = from; p < to; p += static_cast<std::size_t>(len))
        w += charWidth(s, p, len);
    return w;
}

char32_t CharWidths::displayChar(char32_t c) {
    if (c < 0x20)
        return 0x2400 + c; // ␀ ␁ ... ␟
    if (c == 0x7F)
        return 0x2421; // ␡
    return c;
}

int CharWidths::measureKey(std::string_view s, std::size_t pos, int key) const {
    const int w = measure_(displayChar(platform::decodeChar(s, pos))) + extra_;
    // Negative results are stored as 0, so a measured key never reads as the unmeasured -1.
    cache_[static_cast<std::size_t>(key)] = w < 0 ? 0 : w;
    return cache_[static_cast<std::size_t>(key)];
}
