// Snapping and dragging the six tool bars, as rectangles.
#include "mainwin/ToolBarLayout.h"

#include <gtest/gtest.h>

using namespace mainwin;

namespace {

// The compact bars at their default places (File, Data, Text, Find, View, Tool).
BarRects compact() {
    // Each rectangle is left, top, width, height. The first row ends at 161+259+134+150 = 704.
    return {{{0, 0, 161, 22},
             {161, 0, 259, 22},
             {420, 0, 134, 22},
             {554, 0, 150, 22},
             {0, 22, 199, 22},
             {199, 22, 300, 22}}};
}

// A bar index and the new left and top for that bar.
struct Move {
    int bar, left, top;
};

struct ArrangeCase {
    const char* what;
    std::vector<Move> moves;
    // The left and top of each bar after arranging, with the total height given in height.
    std::array<std::pair<int, int>, 6> expected; // left, top
    int height;
};

} // namespace

TEST(ToolBarLayout, ArrangeTable) {
    // Worked examples: Find dropped below joins the second row after Tool, at 199+300 = 499. View
    // dropped at 300 in the first row goes after Data, at 420, which pushes Text to 619 and Find
    // to 753. Tool at top 70 falls in row 3 (66), which leaves row 2 empty and makes the height
    // 88.
    const ArrangeCase cases[] = {
        {"defaults stay", {}, {{{0, 0}, {161, 0}, {420, 0}, {554, 0}, {0, 22}, {199, 22}}}, 44},
        {"Find dropped at 30 joins the second row at its end",
         {{3, 600, 30}},
         {{{0, 0}, {161, 0}, {420, 0}, {499, 22}, {0, 22}, {199, 22}}},
         44},
        {"View dropped into the first row between Data and Text",
         {{4, 300, 10}},
         {{{0, 0}, {161, 0}, {619, 0}, {753, 0}, {420, 0}, {199, 22}}},
         44},
        {"rows count from the highest bar",
         {{0, 0, 50}, {1, 161, 50}, {2, 420, 50}, {3, 554, 50}, {4, 0, 72}, {5, 199, 72}},
         {{{0, 0}, {161, 0}, {420, 0}, {554, 0}, {0, 22}, {199, 22}}},
         44},
        {"a hidden bar stays out of sight and the bar loses its row",
         {{4, 704, 0}, {5, 0, kHiddenBarTop}},
         {{{0, 0}, {161, 0}, {420, 0}, {554, 0}, {704, 0}, {0, kHiddenBarTop}}},
         22},
        {"a bar far below leaves an empty row",
         {{5, 40, 70}},
         {{{0, 0}, {161, 0}, {420, 0}, {554, 0}, {0, 22}, {40, 66}}},
         88},
        {"packing starts at the leftmost bar's left edge",
         {{4, 30, 22}, {5, 400, 30}},
         {{{0, 0}, {161, 0}, {420, 0}, {554, 0}, {30, 22}, {229, 22}}},
         44},
    };
    // Each case starts again from the compact places.
    for (const ArrangeCase& c : cases) {
        BarRects bars = compact();
        for (const Move& m : c.moves) {
            bars[static_cast<std::size_t>(m.bar)].left = m.left;
            bars[static_cast<std::size_t>(m.bar)].top = m.top;
        }
        // ArrangeToolBars moves the bars in place and returns the control bar's height.
        EXPECT_EQ(ArrangeToolBars(bars), c.height) << c.what;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(bars[i].left, c.expected[i].first) << c.what << " bar " << i;
            EXPECT_EQ(bars[i].top, c.expected[i].second) << c.what << " bar " << i;
        }
    }
}

// Rows here are 28 high. Top 40 falls in row 1, at 28; top 22 falls in row 0, after Text, at
// 161+259+134 = 554; top 60 falls in row 2, at 56. Three rows give 84.
TEST(ToolBarLayout, StandardRowsAreTheFileBarsHeight) {
    BarRects bars = compact();
    for (BarRect& b : bars)
        b.height = 28;
    bars[3].top = 40; // row 1 of 28
    bars[3].left = 900;
    bars[4].top = 22; // the old compact row: back to row 0, after Text
    bars[4].left = 800;
    bars[5].top = 60; // row 2
    EXPECT_EQ(ArrangeToolBars(bars), 84);
    EXPECT_EQ(bars[3].top, 28);
    EXPECT_EQ(bars[3].left, 900); // alone in its row
    EXPECT_EQ(bars[4].top, 0);
    EXPECT_EQ(bars[4].left, 554);
    EXPECT_EQ(bars[5].top, 56);
}

TEST(ToolBarLayout, DragKeepsTheBarInside) {
    BarRect bar{100, 22, 150, 22};
    // The last two arguments are the control bar's width and height, and the moves are relative. A
    // jump of 1000 stops at 600 − 150 = 450.
    EXPECT_EQ(DragToolBar(bar, 1000, 0, 600, 44), 44);
    EXPECT_EQ(bar.left, 450); // right edge on the control bar's right edge
    EXPECT_EQ(DragToolBar(bar, -2000, -100, 600, 44), 44);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    // A bar moved to top 60 needs 60+22 = 82, so the returned height grows past 44.
    EXPECT_EQ(DragToolBar(bar, 0, 60, 600, 44), 82); // grows to fit
    EXPECT_EQ(bar.top, 60);
    BarRects bars = compact();
    bars[5] = {bar.left, bar.top, 300, 22};
    // Top 60 falls in the third 22-high row (44 to 66), so the height is 3 × 22 = 66.
    EXPECT_EQ(ArrangeToolBars(bars), 66); // exactly as high as its lowest row
}
