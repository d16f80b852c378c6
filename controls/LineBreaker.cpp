#include "LineBreaker.h"

void breakParagraph(std::string_view text, const LineBreakRules& rules, std::vector<int>& starts) {
    starts.clear();
    starts.push_back(0);
    const std::size_t n = text.size();
    const CharWidths& widths = *rules.widths;
    std::size_t s = 0;
    while (s < n) {
        // Longest prefix from s that fits.
        int w = 0;
        int len = 0;
        std::size_t pos = s;
        std::size_t last = s; // start of the prefix's last character
        while (pos < n) {
            const int cw = widths.charWidth(text, pos, len);
            if (w + cw > rules.lineLength)
                break;
            w += cw;
            last = pos;
            pos += static_cast<std::size_t>(len);
        }
        if (pos >= n)
            return; // the remainder fits: it is the last line
        if (pos == s) {
            // Not even one character fits: the line takes it anyway.
            last = s;
            pos = platform::nextChar(text, s);
        }
        std::size_t end = pos;
        if (last > s && rules.bottom->Contains(text, last))
            end = last;
        if (end < n && rules.top->Contains(text, end))
            end = platform::nextChar(text, end);
        if (end >= n)
            return; // the hung character was the paragraph's last
        starts.push_back(static_cast<int>(end));
        s = end;
    }
}
