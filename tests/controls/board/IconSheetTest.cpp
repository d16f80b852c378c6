#include "controls/board/ListViewEx.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSheetWidth = 3 * IconSheet::kCellWidth + 10; // three cells a row

QPoint placeOf(const IconSheet& s, int i) {
    return QPoint(s.Item(i).left, s.Item(i).top);
}

TEST(IconSheet, NewIconsTakeTheFirstFreeCell) {
    IconSheet s;
    s.SetTextHeight(14);
    const int cellH = s.ItemHeight() + IconSheet::kCellMargin;
    const int m = IconSheet::kCellMargin;
    for (int i = 0; i < 4; ++i)
        s.Add("x", 0, 30, kSheetWidth);
    EXPECT_EQ(placeOf(s, 0), QPoint(m, m));
    EXPECT_EQ(placeOf(s, 2), QPoint(m + 2 * IconSheet::kCellWidth, m));
    EXPECT_EQ(placeOf(s, 3), QPoint(m, m + cellH));

    // A moved icon frees its cell; one placed over a cell blocks it.
    s.SetPosition(0, QPoint(500, 500));
    s.SetPosition(1, QPoint(m + IconSheet::kCellWidth + 10, m + cellH + 1)); // over cell 4
    EXPECT_EQ(s.Add("y", 1, 30, kSheetWidth), 4);
    EXPECT_EQ(placeOf(s, 4), QPoint(m, m));
    EXPECT_EQ(s.Add("z", 1, 30, kSheetWidth), 5);
    EXPECT_EQ(placeOf(s, 5), QPoint(m + IconSheet::kCellWidth, m));
    const int last = s.Add("w", 1, 30, kSheetWidth);
    EXPECT_EQ(placeOf(s, last), QPoint(m + 2 * IconSheet::kCellWidth, m + cellH));

    // A sheet narrower than one cell still has one column.
    IconSheet narrow;
    narrow.Add("a", 0, 10, 5);
    narrow.Add("b", 0, 10, 5);
    EXPECT_EQ(placeOf(narrow, 1).x(), m);
    EXPECT_GT(placeOf(narrow, 1).y(), m);
}

TEST(IconSheet, FindCaptionIsExactAndStartsAfterTheFirst) {
    IconSheet s;
    for (const char* c : {"Title", "title", "\x8F\xCD", "Title", "TITLE"})
        s.Add(c, 0, 20, kSheetWidth);
    EXPECT_EQ(s.FindCaption("title"), 1);
    EXPECT_EQ(s.FindCaption("TITLE"), 4);
    EXPECT_EQ(s.FindCaption("\x8F\xCD"), 2);
    EXPECT_EQ(s.FindCaption("Title"), 3); // found after the first, before wrapping
    EXPECT_EQ(s.FindCaption("Titl"), -1);
    EXPECT_EQ(s.FindCaption("tItle"), -1);
    IconSheet one;
    one.Add("A", 0, 5, kSheetWidth);
    EXPECT_EQ(one.FindCaption("A"), 0); // wraps round to the first
    EXPECT_EQ(IconSheet().FindCaption("A"), -1);
}

TEST(IconSheet, HitTestingUsesIconAndCaption) {
    IconSheet s;
    s.SetTextHeight(14);
    s.AddAt("a", 0, 40, QPoint(100, 100));
    s.AddAt("b", 0, 40, QPoint(120, 105)); // over a
    const int width =
        IconSheet::kPadding + IconSheet::kIconSize + IconSheet::kGap + 40 + IconSheet::kPadding;
    EXPECT_EQ(s.ItemHeight(), 16 + 2);
    EXPECT_EQ(s.ItemRect(0), QRect(100, 100, width, 18));
    EXPECT_EQ(s.ItemAt(QPoint(100, 100)), 0);
    EXPECT_EQ(s.ItemAt(QPoint(125, 110)), 1);          // the later one is on top
    EXPECT_EQ(s.ItemAt(QPoint(100 + width, 100)), -1); // right edge excluded
    EXPECT_EQ(s.ItemAt(QPoint(99, 100)), -1);
    EXPECT_EQ(s.Extent(), QSize(120 + width, 105 + 18));
}

TEST(IconSheet, AlphaSortPlacesByCaptionAndKeepsItemOrder) {
    IconSheet s;
    // う, あ, い and a second あ, in CP932.
    const std::vector<std::string> captions = {"\x82\xA4", "\x82\xA0", "\x82\xA2", "\x82\xA0"};
    for (const std::string& c : captions)
        s.AddAt(c, 0, 20, QPoint(400, 400));
    s.AddAt("\x82\xA6", 0, 2 * IconSheet::kCellWidth, QPoint(0, 0)); // a wide え
    s.SetPosition(2, QPoint(7, 9));
    const QPoint kept = placeOf(s, 2);
    s.AlphaSort(kSheetWidth);
    const int m = IconSheet::kCellMargin;
    const int cellH = s.ItemHeight() + IconSheet::kCellMargin;
    EXPECT_EQ(s.Item(0).caption, captions[0]);                      // the items keep their order
    EXPECT_EQ(placeOf(s, 1), QPoint(m, m));                         // あ
    EXPECT_EQ(placeOf(s, 3), QPoint(m + IconSheet::kCellWidth, m)); // the second あ
    EXPECT_EQ(placeOf(s, 2), QPoint(m + 2 * IconSheet::kCellWidth, m)); // い
    EXPECT_EQ(placeOf(s, 0), QPoint(m, m + cellH));                     // う
    // The wide one does not fit beside う and starts a new row.
    EXPECT_EQ(placeOf(s, 4), QPoint(m, m + 2 * cellH));
    // Only the owner puts icons back: places set afterwards are kept exactly.
    s.SetPosition(2, kept);
    EXPECT_EQ(placeOf(s, 2), QPoint(7, 9));
}

TEST(IconSheet, SelectionAndDeletion) {
    IconSheet s;
    for (int i = 0; i < 3; ++i)
        s.Add("x", 0, 10, kSheetWidth);
    EXPECT_EQ(s.FirstSelected(), -1);
    s.SetSelected(2, true);
    s.SetSelected(1, true);
    EXPECT_EQ(s.FirstSelected(), 1);
    EXPECT_EQ(s.SelCount(), 2);
    EXPECT_TRUE(s.Delete(1));
    EXPECT_EQ(s.FirstSelected(), 1);
    EXPECT_FALSE(s.Delete(5));
    EXPECT_EQ(s.Count(), 2);
}

} // namespace
