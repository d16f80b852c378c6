#include "controls/board/LabelBoard.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Adds a label by its rectangle, as the board's owner does.
int add(LabelBoard& b, const std::string& title, int left, int top, int width, int height) {
    return b.CreateNewOne(title, static_cast<unsigned>(left), static_cast<unsigned>(top),
                          static_cast<unsigned>(height), static_cast<unsigned>(width), 0x0000FF, 2);
}

std::vector<std::string> titles(const LabelBoard& b) {
    std::vector<std::string> out;
    for (const Label_Data& l : b.Labels())
        out.push_back(l.title);
    return out;
}

// A board whose default label is replaced by the given ones.
LabelBoard boardOf(const std::vector<Label_Data>& labels) {
    LabelBoard b;
    for (const Label_Data& l : labels)
        add(b, l.title, l.left, l.top, l.width(), l.height());
    b.DeleteOne(0);
    return b;
}

TEST(LabelBoard, StartsWithOneWhiteTitleLabel) {
    LabelBoard b;
    ASSERT_EQ(b.Count(), 1);
    EXPECT_EQ(b.Label(0), (Label_Data{"Title", 0, 0, 20, 20, 0xFFFFFF, 2}));
    EXPECT_EQ(b.GetSelIndex(), 0);
    EXPECT_EQ(b.AreaWidth(), 100);
    EXPECT_EQ(b.AreaHeight(), 100);
    EXPECT_FALSE(b.GetLocked());
}

TEST(LabelBoard, CreateSelectsTheNewLabelAndGrowsTheArea) {
    LabelBoard b;
    EXPECT_EQ(b.CreateNewOne("\x83\x41", 150, 40, 30, 60, 0x008000, 3), 1);
    EXPECT_EQ(b.Label(1), (Label_Data{"\x83\x41", 150, 40, 210, 70, 0x008000, 3}));
    EXPECT_EQ(b.GetSelIndex(), 1);
    EXPECT_EQ(b.AreaWidth(), 210);
    EXPECT_EQ(b.AreaHeight(), 100); // the minimum height still rules

    b.SetMinHeight(0); // ignored
    b.SetMinWidth(-5); // ignored
    EXPECT_EQ(b.GetMinWidth(), 100);
    b.SetMinHeight(300);
    EXPECT_EQ(b.AreaHeight(), 300);
}

TEST(LabelBoard, OverlapSelectsTheLabelDrawnOnTop) {
    LabelBoard b;
    add(b, "A", 10, 10, 50, 50);
    add(b, "B", 40, 40, 50, 50);
    b.SetSelIndex(0);
    EXPECT_EQ(b.SelectByPoint(45, 45), 2); // in both A and B
    EXPECT_EQ(b.SelectByPoint(15, 15), 1);
    EXPECT_EQ(b.SelectByPoint(95, 95), -1); // nothing there
    EXPECT_EQ(b.GetSelIndex(), 1);
    EXPECT_EQ(b.SelectByPoint(60, 60), 2); // right and bottom are exclusive for A
}

TEST(LabelBoard, PressStartsResizeOnlyOnTheInnerCorner) {
    struct Case {
        int x, y;
        LabelBoard::Drag drag;
    };
    // The label spans 10..59 x 10..39.
    const Case cases[] = {
        {58, 38, LabelBoard::Drag::Resizing}, {59, 39, LabelBoard::Drag::Resizing},
        {58, 39, LabelBoard::Drag::Resizing}, {57, 38, LabelBoard::Drag::Moving},
        {58, 37, LabelBoard::Drag::Moving},   {10, 10, LabelBoard::Drag::Moving},
        {60, 40, LabelBoard::Drag::None}, // on the handle, but outside the label
        {61, 20, LabelBoard::Drag::None},
    };
    for (const Case& c : cases) {
        LabelBoard b;
        add(b, "A", 10, 10, 50, 30);
        b.SetSelIndex(0);
        EXPECT_EQ(b.PressLeft(c.x, c.y), c.drag) << c.x << "," << c.y;
        EXPECT_EQ(b.GetSelIndex(), c.drag == LabelBoard::Drag::None ? 0 : 1);
    }
}

TEST(LabelBoard, DragMovesOrResizesAndSetsTheMovedFlag) {
    LabelBoard b;
    add(b, "A", 10, 10, 50, 30);

    // Press and release without moving: nothing changes, flag stays clear.
    EXPECT_EQ(b.PressLeft(20, 20), LabelBoard::Drag::Moving);
    EXPECT_FALSE(b.DragTo(20, 20));
    EXPECT_FALSE(b.GetMoved());
    EXPECT_TRUE(b.Release());
    EXPECT_FALSE(b.GetMoved());

    // A move shifts all four edges and is reported through the flag.
    b.PressLeft(20, 20);
    EXPECT_TRUE(b.DragTo(25, 18));
    EXPECT_TRUE(b.DragTo(50, 30));
    EXPECT_TRUE(b.GetMoved());
    EXPECT_EQ(b.HintText(), "40,20\r\n90,50");
    EXPECT_EQ(b.DragOrigin(), (BoardRect{10, 10, 60, 40}));
    b.Release();
    EXPECT_FALSE(b.GetMoved());
    EXPECT_EQ(b.GetDrag(), LabelBoard::Drag::None);
    EXPECT_EQ((BoardRect{b.GetSelData_X(), b.GetSelData_Y(), 90, 50}), (BoardRect{40, 20, 90, 50}));

    // A resize moves only right and bottom, not below the smallest size, and
    // also counts as a change of the label.
    ASSERT_EQ(b.PressLeft(89, 49), LabelBoard::Drag::Resizing);
    b.DragTo(29, 9);
    EXPECT_TRUE(b.GetMoved());
    EXPECT_EQ(b.GetSelData_X(), 40);
    EXPECT_EQ(b.GetSelData_W(), kMinLabelSize);
    EXPECT_EQ(b.GetSelData_H(), kMinLabelSize);
    b.Release();
    EXPECT_EQ(b.AreaWidth(), 100);

    // A move after release is not a drag.
    EXPECT_FALSE(b.DragTo(5, 5));
}

TEST(LabelBoard, LockedBoardOnlySelects) {
    LabelBoard b;
    add(b, "A", 10, 10, 50, 30);
    b.SetSelIndex(0);
    b.SetLocked(true);
    EXPECT_EQ(b.PressLeft(20, 20), LabelBoard::Drag::None);
    EXPECT_EQ(b.GetSelIndex(), 1);
    EXPECT_FALSE(b.DragTo(40, 40));
    EXPECT_EQ(b.GetSelData_X(), 10);
    b.PressOther(5, 5);
    EXPECT_EQ(b.GetSelIndex(), 0);
    EXPECT_EQ(add(b, "B", 0, 0, 10, 10), 0);
    EXPECT_EQ(b.DeleteOne(1), 0);
    EXPECT_EQ(b.Count(), 2);

    // Locked in the middle of a drag: the release still ends it, and the
    // next press after unlocking starts a new one.
    b.SetLocked(false);
    ASSERT_EQ(b.PressLeft(20, 20), LabelBoard::Drag::Moving);
    b.SetLocked(true);
    b.Release();
    b.SetLocked(false);
    EXPECT_EQ(b.PressLeft(20, 20), LabelBoard::Drag::Moving);
}

TEST(LabelBoard, SortsByTopThenLeftAndKeepsTheSelection) {
    LabelBoard b = boardOf({{"P", 50, 10, 60, 20}, {"Q", 20, 10, 30, 20}, {"R", 90, 5, 100, 15}});
    b.SetSelIndex(1); // Q
    std::vector<int> order;
    EXPECT_TRUE(b.GetSortedIndex(order));
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(titles(b), (std::vector<std::string>{"R", "Q", "P"}));
    EXPECT_EQ(b.GetSelData_Title(), "Q");
    EXPECT_EQ(b.GetSelIndex(), 1);
    // Sorted already: nothing changes.
    EXPECT_FALSE(b.GetSortedIndex(order));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(LabelBoard, SortKeepsFormerOrderOnEqualPlacesEvenWithEqualTitles) {
    // Two labels at the same place with the same title still swap with a
    // third one; the owner must hear of the change to permute its records.
    LabelBoard b = boardOf({{"X", 0, 30, 5, 35}, {"X", 0, 30, 5, 35}, {"Y", 0, 0, 5, 5}});
    b.SetSelIndex(1);
    std::vector<int> order;
    EXPECT_TRUE(b.GetSortedIndex(order));
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(b.GetSelIndex(), 2);
}

TEST(LabelBoard, ArrangementsAlignAndStack) {
    LabelBoard b = boardOf({{"A", 5, 0, 25, 20}, {"B", 40, 50, 100, 80}, {"C", 0, 7, 8, 17}});
    b.SetSelIndex(1);
    b.SortLeft();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.Label(i).left, 40);
    EXPECT_EQ(b.Label(0).width(), 20);
    EXPECT_EQ(b.Label(1).width(), 60);

    b.SortSeq();
    EXPECT_EQ(b.Label(0).top, 0); // the first stays
    EXPECT_EQ(b.Label(1).top, 21);
    EXPECT_EQ(b.Label(1).bottom, 51);
    EXPECT_EQ(b.Label(2).top, 52);
    EXPECT_EQ(b.Label(2).bottom, 62);
}

TEST(LabelBoard, TreeOrderPlacesLabelsTenPixelsApart) {
    LabelBoard b = boardOf({{"A", 5, 40, 25, 60}, {"B", 30, 0, 50, 30}, {"C", 70, 90, 80, 95}});
    b.SetSelIndex(1); // B
    std::vector<int> order;
    EXPECT_TRUE(b.SortTre({"C", "A", "B"}, order));
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(titles(b), (std::vector<std::string>{"C", "A", "B"}));
    const std::vector<Label_Data> expected = {{"C", 30, 0, 40, 5, 0x0000FF, 2},
                                              {"A", 30, 10, 50, 30, 0x0000FF, 2},
                                              {"B", 30, 20, 50, 50, 0x0000FF, 2}};
    EXPECT_EQ(b.Labels(), expected);
    EXPECT_EQ(b.GetSelData_Title(), "B");
}

TEST(LabelBoard, TreeOrderLosesNoLabelWhenTitlesDisagree) {
    LabelBoard b = boardOf({{"A", 0, 0, 10, 10}, {"B", 0, 20, 10, 30}, {"C", 0, 40, 10, 50}});
    b.SetSelIndex(0);
    std::vector<int> order;
    // "c" is not "C": titles are case-sensitive. "Z" names no label.
    b.SortTre({"B", "Z", "c"}, order);
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(titles(b), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(b.GetSelData_Title(), "A");
    EXPECT_EQ(b.Label(2).top, 20);
}

TEST(LabelBoard, DeleteMovesTheSelectionAsExpected) {
    struct Case {
        int selected, removed, result;
        const char* selectedTitle;
    };
    const Case cases[] = {
        {0, 0, 0, "1"}, // the former label 1 is now selected
        {3, 3, 2, "2"}, // the previous label takes over
        {3, 1, 2, "3"}, // another label goes: the selected one stays selected
        {1, 3, 1, "1"},
    };
    for (const Case& c : cases) {
        LabelBoard b = boardOf(
            {{"0", 0, 0, 5, 5}, {"1", 0, 10, 5, 15}, {"2", 0, 20, 5, 25}, {"3", 0, 30, 5, 35}});
        b.SetSelIndex(static_cast<unsigned>(c.selected));
        EXPECT_EQ(b.DeleteOne(static_cast<unsigned>(c.removed)), c.result);
        EXPECT_EQ(b.Count(), 3);
        EXPECT_EQ(b.GetSelData_Title(), c.selectedTitle);
    }
    LabelBoard one;
    EXPECT_EQ(one.DeleteOne(0), -1);
    EXPECT_EQ(one.Count(), 1);
    LabelBoard two;
    add(two, "A", 0, 0, 5, 5);
    EXPECT_EQ(two.DeleteOne(2), -1); // out of range
    EXPECT_EQ(two.Count(), 2);
}

TEST(LabelBoard, RecreateReplacesAllAndKeepsTheSelectionInRange) {
    LabelBoard b;
    add(b, "A", 0, 0, 5, 5);
    add(b, "B", 0, 0, 5, 5);
    ASSERT_EQ(b.GetSelIndex(), 2);
    EXPECT_TRUE(b.ReCreateAllLabel(2, {"X", "Y"}, {10, 20}, {1, 2}, {30, 40}, {50, 60},
                                   {0xFF0000, 0x00FF00}, {1, 3}));
    EXPECT_EQ(b.Labels(), (std::vector<Label_Data>{{"X", 1, 10, 51, 40, 0xFF0000, 1},
                                                   {"Y", 2, 20, 62, 60, 0x00FF00, 3}}));
    EXPECT_EQ(b.GetSelIndex(), 1);
    // Too few values, or no labels at all: nothing changes.
    EXPECT_FALSE(b.ReCreateAllLabel(3, {"X", "Y"}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3},
                                    {1, 2, 3}, {1, 2, 3}));
    EXPECT_FALSE(b.ReCreateAllLabel(0, {}, {}, {}, {}, {}, {}, {}));
    EXPECT_EQ(b.Count(), 2);
    EXPECT_FALSE(b.SetSelIndex(2));
    EXPECT_EQ(b.GetSelIndex(), 1);
}

TEST(LabelBoard, SelectedLabelSettersKeepTheOppositeEdge) {
    LabelBoard b;
    add(b, "A", 10, 20, 30, 40); // 10,20 - 40,60
    b.SetSelData_X(50);          // right would stay left of left: pushed out
    EXPECT_EQ(b.GetSelData_W(), kMinLabelSize);
    b.SetSelData_X(20); // right stays
    EXPECT_EQ(b.GetSelData_W(), 34);
    b.SetSelData_X(50);
    b.SetSelData_W(30); // right = left + 30
    EXPECT_EQ(b.Label(1).right, 80);
    b.SetSelData_Y(5);
    EXPECT_EQ(b.GetSelData_H(), 55);
    b.SetSelData_H(15);
    EXPECT_EQ(b.Label(1).bottom, 20);
    b.SetSelData_Th(3);
    b.SetSelData_Col(0x123456);
    b.SetSelData_Title("B");
    EXPECT_EQ(b.Label(1), (Label_Data{"B", 50, 5, 80, 20, 0x123456, 3}));
}

TEST(LabelBoard, DragsKeepTheLabelOnTheBoardAndTakeable) {
    LabelBoard b;
    add(b, "A", 10, 10, 50, 30); // 10,10 - 60,40

    // A move past the top-left corner stops there, and the label comes back
    // under the same point of the mouse.
    ASSERT_EQ(b.PressLeft(20, 20), LabelBoard::Drag::Moving);
    EXPECT_TRUE(b.DragTo(-30, 5));
    EXPECT_EQ(b.Label(1), (Label_Data{"A", 0, 0, 50, 30, 0x0000FF, 2}));
    EXPECT_FALSE(b.DragTo(-40, -8)); // already against both edges
    EXPECT_TRUE(b.DragTo(25, 30));
    EXPECT_EQ(b.Label(1), (Label_Data{"A", 15, 20, 65, 50, 0x0000FF, 2}));
    b.Release();

    // A resize inside out stops at the smallest size.
    ASSERT_EQ(b.PressLeft(64, 49), LabelBoard::Drag::Resizing);
    b.DragTo(-100, -100);
    EXPECT_EQ(b.Label(1), (Label_Data{"A", 15, 20, 19, 24, 0x0000FF, 2}));
    b.Release();
    // ... where it can still be moved and resized.
    EXPECT_EQ(b.PressLeft(15, 20), LabelBoard::Drag::Moving);
    b.Release();
    EXPECT_EQ(b.PressLeft(18, 23), LabelBoard::Drag::Resizing);
    b.Release();
}

TEST(LabelBoard, GeometryFromAFileIsClampedOnLoad) {
    constexpr int big = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        int left, top, width, height;
        BoardRect expected;
    };
    const Case cases[] = {
        {"sound", 5, 6, 30, 20, {5, 6, 35, 26}},
        {"negative place", -5, -7, 30, 20, {0, 0, 30, 20}},
        {"no size", 5, 6, 0, -3, {5, 6, 9, 10}},
        {"edges beyond the board",
         big,
         big,
         big,
         big,
         {kMaxLabelEdge - kMinLabelSize, kMaxLabelEdge - kMinLabelSize, kMaxLabelEdge,
          kMaxLabelEdge}},
    };
    for (const Case& c : cases) {
        LabelBoard b;
        ASSERT_TRUE(
            b.ReCreateAllLabel(1, {"A"}, {c.top}, {c.left}, {c.height}, {c.width}, {0}, {2}))
            << c.name;
        const Label_Data& l = b.Label(0);
        EXPECT_EQ((BoardRect{l.left, l.top, l.right, l.bottom}), c.expected) << c.name;
    }
    // A record's negative place handed over as unsigned lands on the board.
    LabelBoard b;
    add(b, "A", -1, 3, 2, 1);
    EXPECT_EQ(b.Label(1), (Label_Data{"A", kMaxLabelEdge - kMinLabelSize, 3, kMaxLabelEdge,
                                      3 + kMinLabelSize, 0x0000FF, 2}));
}

} // namespace
