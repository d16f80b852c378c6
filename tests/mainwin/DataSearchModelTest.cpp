// The data search window's list, driven without a display: filtering by
// colour, title and the beginning of the text, the six sorts and their
// ties, the status lines, and the beginning shown for each item.

#include "mainwin/DataSearchModel.h"
#include "TestText.h"

#include <gtest/gtest.h>

using mainwin::DataSearchModel;
using mainwin::SearchStruct;

namespace {

// One record of test data; every field but the title has a default, so a case can give only what
// it needs.
struct Item {
    const char* title;
    int color = 0;
    int count = 0;
    const char* head = "";
    int tree = 0;
    int iconY = 0;
};

// Prepare sizes the record table and the fields are then filled. DataIndex is set to the position,
// so data order is list order. Reset is called only after every record is set and makes the
// visible rows, which at this point are all the records.
DataSearchModel modelOf(std::initializer_list<Item> items) {
    DataSearchModel m;
    m.Prepare(static_cast<int>(items.size()));
    int i = 0;
    for (const Item& it : items) {
        SearchStruct& s = m.Records()[static_cast<std::size_t>(i)];
        s.Title = sj(it.title);
        s.ColorIndex = it.color;
        s.Count = it.count;
        s.Head = sj(it.head);
        s.DataIndex = i;
        s.TreeIndex = it.tree;
        s.IconY = it.iconY;
        ++i;
    }
    m.Reset();
    return m;
}

// Gives the visible rows' titles in their current order, as UTF-8.
std::vector<std::string> titles(const DataSearchModel& m) {
    std::vector<std::string> out;
    for (int r = 0; r < static_cast<int>(m.Rows().size()); ++r)
        out.push_back(u8(m.Row(r).Title));
    return out;
}

using Titles = std::vector<std::string>;

} // namespace

// A new model shows every record with no search kind and label order, and both the colour box and
// the text box are off.
TEST(DataSearchModel, OpensWithEveryItemInDataOrder) {
    DataSearchModel m = modelOf({{"b"}, {"a"}, {"c"}});
    EXPECT_EQ(titles(m), (Titles{"b", "a", "c"}));
    EXPECT_EQ(m.GetKind(), DataSearchModel::NoKind);
    EXPECT_EQ(m.GetSortKey(), DataSearchModel::LabelOrder);
    EXPECT_FALSE(m.ColorEnabled());
    EXPECT_FALSE(m.MemoEnabled());
}

TEST(DataSearchModel, SearchByTitleFindsWholeCharactersOnly) {
    DataSearchModel m = modelOf({{"猫の話"}, {"犬"}, {"黒猫"}, {"ネコ"}});
    m.SetKind(DataSearchModel::ByTitle);
    EXPECT_TRUE(m.MemoEnabled());
    EXPECT_FALSE(m.ColorEnabled());
    // The spaces around the words (half- and full-width) do not count.
    m.Search(0, sj("　猫 "));
    EXPECT_EQ(titles(m), (Titles{"猫の話", "黒猫"}));
    EXPECT_EQ(m.Status(), QStringLiteral("『猫』のタイトルを持つデータを検索しました."));

    // "ア" is 83 41: "A" lies inside it and must not match there.
    DataSearchModel t = modelOf({{"ア"}, {"xA"}});
    t.SetKind(DataSearchModel::ByTitle);
    t.Search(0, "A");
    EXPECT_EQ(titles(t), (Titles{"xA"}));
}

TEST(DataSearchModel, SearchByBeginningAndEmptyBox) {
    DataSearchModel m = modelOf({{"T1", 0, 0, "昔々あるところに"}, {"T2", 0, 0, "ある日"}, {"T3"}});
    m.SetKind(DataSearchModel::ByHead);
    m.Search(0, sj("ある"));
    EXPECT_EQ(titles(m), (Titles{"T1", "T2"}));
    EXPECT_EQ(m.Status(), QStringLiteral("『ある』を冒頭に含むデータを検索しました."));
    // Each kind starts again from the full list, and a box holding only blanks lists nothing.
    for (int kind : {DataSearchModel::ByHead, DataSearchModel::ByTitle}) {
        m.SetKind(kind);
        EXPECT_EQ(m.Rows().size(), 3u); // changing the kind lists everything again
        m.Search(0, "  ");
        EXPECT_TRUE(m.Rows().empty()) << kind;
    }
}

// The search text is ignored for a colour search. The status is set even when there are no hits:
// index 9 reads as red and index 5 as purple.
TEST(DataSearchModel, SearchByColourReportsEvenWithoutHits) {
    DataSearchModel m = modelOf({{"a", 9}, {"b", 12}, {"c", 9}});
    m.SetKind(DataSearchModel::ByColor);
    EXPECT_TRUE(m.ColorEnabled());
    m.Search(9, "ignored");
    EXPECT_EQ(titles(m), (Titles{"a", "c"}));
    EXPECT_EQ(m.Status(), QStringLiteral("赤色：Redのデータを検索しました."));
    m.Search(5, "");
    EXPECT_TRUE(m.Rows().empty());
    EXPECT_EQ(m.Status(), QStringLiteral("紫色：Purpleのデータを検索しました."));
}

// Ties fall back to data order, not to the previous sort. さくら and かえで tie on colour 3 and count
// 20, so ColorOrder gives さくら before かえで even though IconOrder had just put かえで first. IconOrder
// ties あおい and かえで at y 10 and keeps them in data order.
TEST(DataSearchModel, SortsAreStableAndSayWhatTheyDid) {
    // title, colour, count, head, tree index, icon y
    DataSearchModel m = modelOf(
        {{"さくら", 3, 20, "", 2, 40}, {"あおい", 1, 5, "", 0, 10}, {"かえで", 3, 20, "", 1, 10}});
    struct Case {
        int key;
        Titles order;
        const char* status;
    };
    const Case cases[] = {
        {DataSearchModel::AmountOrder,
         {"あおい", "さくら", "かえで"},
         "本文の標準換算行数順で並べ替えました."},
        {DataSearchModel::TitleOrder,
         {"あおい", "かえで", "さくら"},
         "タイトルのあいうえお順で並べ替えました."},
        {DataSearchModel::TreeOrder,
         {"あおい", "かえで", "さくら"},
         "ツリーの昇降順で並べ替えました."},
        {DataSearchModel::IconOrder,
         {"あおい", "かえで", "さくら"},
         "アイコンの昇降順で並べ替えました."},
        {DataSearchModel::ColorOrder,
         {"あおい", "さくら", "かえで"},
         "データの色順で並べ替えました."},
        {DataSearchModel::LabelOrder,
         {"さくら", "あおい", "かえで"},
         "ラベルの昇降順で並べ替えました."},
    };
    for (const Case& c : cases) {
        m.Sort(c.key);
        EXPECT_EQ(titles(m), c.order) << c.status;
        EXPECT_EQ(m.Status(), QString::fromUtf8(c.status));
    }
}

// The sort works only on the filtered rows. Select takes an index into the visible rows and
// returns false outside 0 to size-1.
TEST(DataSearchModel, SortKeepsTheFilterAndSelectGivesTheRowsTitle) {
    DataSearchModel m = modelOf({{"黒猫", 0, 30}, {"犬", 0, 1}, {"猫の話", 0, 10}});
    m.SetKind(DataSearchModel::ByTitle);
    m.Search(0, sj("猫"));
    m.Sort(DataSearchModel::AmountOrder);
    EXPECT_EQ(titles(m), (Titles{"猫の話", "黒猫"}));
    ASSERT_TRUE(m.Select(1));
    EXPECT_EQ(u8(m.SelTitle()), "黒猫");
    EXPECT_FALSE(m.Select(2));
    EXPECT_FALSE(m.Select(-1));
}

// MakeHead keeps at most 200 bytes and never splits a character. With 199 bytes of x, あ would
// reach byte 201 and is dropped. With 198 bytes of x, あ ends exactly at 200 and is kept. CR, LF
// and tab each become one space.
TEST(DataSearchModel, HeadEndsOnACharacterAndShowsBreaksAsSpaces) {
    // 199 bytes, then a double-byte character across the 200-byte edge.
    const std::string text = std::string(199, 'x') + sj("あい");
    EXPECT_EQ(DataSearchModel::MakeHead(text), std::string(199, 'x'));
    EXPECT_EQ(DataSearchModel::MakeHead(std::string(198, 'x') + sj("あい")),
              std::string(198, 'x') + sj("あ"));
    EXPECT_EQ(DataSearchModel::MakeHead("a\r\nb\tc"), "a  b c");
    EXPECT_EQ(DataSearchModel::MakeHead(""), "");
}
