#include "CharWidths.h"

#include <algorithm>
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
    uprightCell_ = -1;
}

void CharWidths::SetExtra(int extra) {
    if (extra == extra_)
        return;
    extra_ = extra;
    cache_.assign(kCharKeyCount, -1);
    uprightCell_ = -1;
}

void CharWidths::SetUprightRun(int length) {
    uprightRun_ = length < 0 ? 0 : length;
}

int CharWidths::uprightCell() const {
    if (uprightCell_ < 0)
        uprightCell_ = std::max(0, measure_(U'\u3042') + extra_);
    return uprightCell_;
}

// pos starts a run of single-byte characters: the whole run is one unit
// when its length is exactly the upright length.
int CharWidths::runUnit(std::string_view s, std::size_t pos, int w, int& len, bool& upright) const {
    const std::size_t n = static_cast<std::size_t>(uprightRun_);
    std::size_t end = pos + 1;
    while (end < s.size() && end - pos <= n && platform::charLength(s, end) == 1)
        ++end;
    if (end - pos != n)
        return w;
    len = uprightRun_;
    upright = true;
    return uprightCell();
}

int CharWidths::lineWidth(std::string_view s, std::size_t to, bool runBefore, bool runAfter) const {
    if (uprightRun_ == 0)
        return width(s, 0, to);
    int w = 0;
    for (LineCells c(*this, s, runBefore, runAfter); !c.atEnd() && c.pos() < to; c.next())
        w += c.width();
    return w;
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
    cache_[static_cast<std::size_t>(key)] = w < 0 ? 0 : w;
    return cache_[static_cast<std::size_t>(key)];
}

void LineCells::load() {
    if (pos_ >= text_.size()) {
        len_ = width_ = 0;
        return;
    }
    if (runEnd_ > pos_) {
        // Inside an upright run: the k-th character takes its share of the cell.
        const auto n = static_cast<int>(runEnd_ - runStart_);
        const auto k = static_cast<int>(pos_ - runStart_);
        len_ = 1;
        width_ = (k + 1) * runCell_ / n - k * runCell_ / n;
        return;
    }
    int unit = 0;
    bool upright = false;
    const int w = widths_.unitWidth(text_, pos_, prevSingle_, unit, upright);
    len_ = platform::charLength(text_, pos_);
    width_ = w;
    if (!upright)
        return;
    if (pos_ + static_cast<std::size_t>(unit) >= text_.size() && runAfter_) {
        // The run reaches the end of the line and goes on in the next one:
        // it is longer than the line shows and so not upright.
        width_ = widths_.charWidth(text_, pos_, len_);
        return;
    }
    runStart_ = pos_;
    runEnd_ = pos_ + static_cast<std::size_t>(unit);
    runCell_ = w;
    width_ = runCell_ / unit;
}
