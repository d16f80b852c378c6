#include "LineBreaker.h"

namespace {

// Without upright runs every unit is one character and nothing depends on
// the character before it: the same rules as below, a width lookup per
// character.
void breakByCharacters(std::string_view text, const LineBreakRules& rules,
                       std::vector<int>& starts) {
    const std::size_t n = text.size();
    const CharWidths& widths = *rules.widths;
    const int limit = rules.lineLength;
    int len = 0;
    std::size_t s = 0;
    while (s < n) {
        int w = 0;
        std::size_t pos = s;
        std::size_t last = s; // start of the prefix's last character
        while (pos < n) {
            const int cw = widths.charWidth(text, pos, len);
            if (w + cw > limit)
                break;
            w += cw;
            last = pos;
            pos += static_cast<std::size_t>(len);
        }
        if (pos >= n)
            return;
        if (pos == s) {
            last = s;
            widths.charWidth(text, s, len);
            pos = s + static_cast<std::size_t>(len);
        }
        std::size_t end = pos;
        if (last > s && rules.bottom->Contains(text, last))
            end = last;
        if (end < n && rules.top->Contains(text, end)) {
            widths.charWidth(text, end, len);
            end += static_cast<std::size_t>(len);
        }
        if (end >= n)
            return;
        starts.push_back(static_cast<int>(end));
        s = end;
    }
}

} // namespace

// Works in units: a character, or a whole upright run of vertical writing,
// which is never split between two lines.
void breakParagraph(std::string_view text, const LineBreakRules& rules, std::vector<int>& starts) {
    starts.clear();
    starts.push_back(0);
    if (rules.widths->uprightRun() == 0) {
        breakByCharacters(text, rules, starts);
        return;
    }
    const std::size_t n = text.size();
    const CharWidths& widths = *rules.widths;
    auto single = [&](std::size_t at) { return platform::charLength(text, at) == 1; };
    std::size_t s = 0;
    bool sPrevSingle = false; // the character before s is a single-byte one
    while (s < n) {
        // Longest prefix from s that fits.
        int w = 0;
        int len = 0;
        bool upright = false;
        std::size_t pos = s;
        bool prevSingle = sPrevSingle;
        std::size_t last = s; // start of the prefix's last unit
        bool lastPrevSingle = sPrevSingle;
        while (pos < n) {
            const int cw = widths.unitWidth(text, pos, prevSingle, len, upright);
            if (w + cw > rules.lineLength)
                break;
            w += cw;
            last = pos;
            lastPrevSingle = prevSingle;
            prevSingle = single(pos);
            pos += static_cast<std::size_t>(len);
        }
        if (pos >= n)
            return; // the remainder fits: it is the last line
        if (pos == s) {
            // Not even one unit fits: the line takes it anyway.
            last = s;
            lastPrevSingle = sPrevSingle;
            widths.unitWidth(text, s, sPrevSingle, len, upright);
            pos = s + static_cast<std::size_t>(len);
        }
        std::size_t end = pos;
        bool endPrevSingle = single(last);
        if (last > s && rules.bottom->Contains(text, last)) {
            end = last;
            endPrevSingle = lastPrevSingle;
        }
        if (end < n && rules.top->Contains(text, end)) {
            widths.unitWidth(text, end, endPrevSingle, len, upright);
            endPrevSingle = single(end);
            end += static_cast<std::size_t>(len);
        }
        if (end >= n)
            return; // the hung character was the paragraph's last
        starts.push_back(static_cast<int>(end));
        s = end;
        sPrevSingle = endPrevSingle;
    }
}
