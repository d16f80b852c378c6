#pragma once
// Where the six movable tool bars go in the control bar: dragging a bar by
// its grip and snapping all bars into rows when it is let go. Plain
// rectangles, so the rules are tested without widgets.

#include <array>

namespace mainwin {

struct BarRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const BarRect&) const = default;
};

using BarRects = std::array<BarRect, 6>;

/// The top at which a bar is kept out of sight (and stored while hidden).
inline constexpr int kHiddenBarTop = -100;

/// Snaps the bars into rows of bars[0]'s height: tops become whole rows
/// counted from the smallest top that is 0 or more, the bars of each row
/// are packed left to right without gaps from the leftmost one's left edge
/// in the order of their left edges. Bars above the control bar (top < 0)
/// are out of sight and stay where they are. Returns the control bar's new
/// height: the lowest row's top plus the row height (0 when no bar is in
/// sight).
int ArrangeToolBars(BarRects& bars);

/// One step of a grip drag: the bar moves by (dx, dy), kept between 0 and
/// controlWidth - its width across and not above 0. Returns the control
/// bar's height, grown when the bar's bottom would pass it.
int DragToolBar(BarRect& bar, int dx, int dy, int controlWidth, int controlHeight);

} // namespace mainwin
