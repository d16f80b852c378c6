#include "ToolBarLayout.h"

#include <algorithm>
#include <vector>

namespace mainwin {

int ArrangeToolBars(BarRects& bars) {
    const int row = bars[0].height;
    if (row <= 0)
        return 0;
    int base = -1;
    for (const BarRect& b : bars)
        if (b.top >= 0 && (base < 0 || b.top < base))
            base = b.top;
    if (base < 0)
        base = 0;
    int lowest = -1;
    for (BarRect& b : bars) {
        if (b.top < 0)
            continue; // out of sight: kept where it was put
        b.top = (b.top - base) / row * row;
        lowest = std::max(lowest, b.top);
    }
    // Every row down to the lowest bar (a drag grows the control bar, so
    // these are the rows inside it).
    for (int top = 0; top <= lowest; top += row) {
        std::vector<BarRect*> rowBars;
        for (BarRect& b : bars)
            if (b.top == top)
                rowBars.push_back(&b);
        if (rowBars.empty())
            continue;
        std::stable_sort(rowBars.begin(), rowBars.end(),
                         [](const BarRect* a, const BarRect* b) { return a->left < b->left; });
        for (std::size_t i = 1; i < rowBars.size(); ++i)
            rowBars[i]->left = rowBars[i - 1]->left + rowBars[i - 1]->width;
    }
    return lowest < 0 ? 0 : lowest + row;
}

int DragToolBar(BarRect& bar, int dx, int dy, int controlWidth, int controlHeight) {
    bar.left = std::max(0, std::min(bar.left + dx, controlWidth - bar.width));
    bar.top = std::max(0, bar.top + dy);
    return std::max(controlHeight, bar.top + bar.height);
}

} // namespace mainwin
