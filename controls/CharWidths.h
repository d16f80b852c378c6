#pragma once
// Advance widths of characters, measured once each and then looked up.
//
// The editor measures every character through this one function. The
// measuring itself (a font's advance of one code point) is supplied by the
// owner, so the model and the line breaker stay free of any toolkit; the
// result is cached per character key, so measuring a line is a table lookup
// per character and no text is ever decoded as a whole to be measured.

#include "CharKey.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class CharWidths {
public:
    /// Advance of one code point in pixels, without character spacing.
    using Measure = std::function<int(char32_t)>;

    CharWidths();
    explicit CharWidths(Measure measure);

    /// Replaces the measuring function and forgets every cached width.
    void SetMeasure(Measure measure);

    /// Extra pixels after every character (the control's CharacterExtra).
    void SetExtra(int extra);
    int GetExtra() const { return extra_; }

    /// Width of the character at pos (spacing included); len receives its length.
    int charWidth(std::string_view s, std::size_t pos, int& len) const {
        const int key = charKeyAt(s, pos, len);
        const int w = cache_[static_cast<std::size_t>(key)];
        return w >= 0 ? w : measureKey(s, pos, key);
    }

    /// Width of the bytes [from, to) of s; to must be a character boundary.
    int width(std::string_view s, std::size_t from, std::size_t to) const;
    int width(std::string_view s) const { return width(s, 0, s.size()); }

    /// The code point that is drawn and measured for a character: control
    /// characters (NUL, tab, ...) show as their visible control pictures so
    /// that no byte of the text is invisible or changes the layout.
    static char32_t displayChar(char32_t c);

private:
    int measureKey(std::string_view s, std::size_t pos, int key) const;

    Measure measure_;
    int extra_ = 0;
    mutable std::vector<std::int32_t> cache_;
};
