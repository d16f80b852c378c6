/*
 * Tests the manuscript line count: paragraphs wrap at a width in full-width characters, half-width
 * bytes take half a column, and ruby notation triples count as their base text only. Totals become
 * sheet or page captions, and outline rows add up the lines of every row below them. The count's
 * own paragraph split and notation reading are compared against the editor's RubyTextToRubyArr, so
 * Enter and a recount give the same number.
 */
#include "core/ManuscriptCount.h"
#include "controls/edit/LineEnds.h"
#include "controls/edit/RubyStruct.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Returns s repeated n times; n of zero or less gives an empty string.
std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Full-width characters are two bytes and take one column of the twenty; the one-byte kana takes
// half a column, so 40 of them fill exactly one line.
const std::string A = "\x82\xA0";    // あ
const std::string I = "\x82\xA2";    // い
const std::string Maru = "\x81\x42"; // 。
const std::string Kana = "\xB1";     // half-width ｱ

// Wraps base and reading in the three numbered markers the tests' notation reads; only the base is
// counted toward lines.
std::string ruby(const std::string& base, const std::string& reading) {
    return "<r\"1>" + base + "<r\"2>" + reading + "<r\"3>";
}

} // namespace

TEST(ManuscriptCountTest, LinesOfTextsAtTwentyCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::int64_t lines;
    };
    // The same marker template is given to RubyTextToRubyArr in the next test, so both readings
    // use one notation.
    const NotationMarkers m = notationMarkers("<r\"0>");
    // Worked: "notation inside text" counts 19 + 1 base + 1 = 21 full-width, two lines; the
    // unclosed triple counts as 5 + 2 + 5 + 30 = 42 half-width units, past 40, so two lines.
    const std::vector<Case> cases = {
        {"empty text is one empty paragraph", "", 1},
        {"400 full-width", times(A, 400), 20},
        {"401 full-width", times(A, 401), 21},
        {"40 full-width fill two lines exactly", times(A, 40), 2},
        {"40 half-width", std::string(40, 'a'), 1},
        {"41 half-width", std::string(41, 'a'), 2},
        {"20 full-width and a hanging maru", times(A, 20) + Maru, 2},
        {"empty paragraph between two", A + "\r\n\r\n" + I, 3},
        {"final CR LF adds no paragraph", A + "\r\n", 1},
        {"final Enter leaves an empty paragraph", A + "\r\n\r\n", 2},
        {"CR and LF alone split too", A + "\r" + A + "\n" + A, 3},
        {"40 half-width kana", times(Kana, 40), 1},
        {"41 half-width kana", times(Kana, 41), 2},
        {"TAB is one byte", std::string(39, 'a') + "\t", 1},
        {"broken lead byte is one byte", std::string(39, 'a') + "\x82", 1},
        {"broken lead byte past the line", std::string(40, 'a') + "\x82", 2},
        {"notation counts as its base", ruby(times(A, 20), times(A, 10)), 1},
        {"notation inside text", times(A, 19) + ruby(A, I + I) + A, 2},
        {"unclosed notation counts as text", "<r\"1>" + A + "<r\"2>" + std::string(30, 'a'), 2},
    };
    // The width of 20 and the markers are passed for every case; with the markers, notation is
    // reduced to its base before wrapping.
    for (const Case& c : cases)
        EXPECT_EQ(CountTextLines(c.text, 20, &m), c.lines) << c.name;
}

TEST(ManuscriptCountTest, SplitsAndReducesNotationAsTheEditorReadsIt) {
    // The count's own split and notation reading must agree with the
    // editor's, or Enter and the recount would give different numbers.
    const NotationMarkers m = notationMarkers("<r\"0>");
    const std::vector<std::string> texts = {
        "",
        "\r\n",
        "a\r\n\r\nb",
        "a\rb\nc\r\n",
        "\n\n",
        ruby(A, I) + "x" + ruby("ab", "cd"),
        "<r\"1><r\"2>" + I + "<r\"3>tail",            // empty base stops reading
        ruby(A, std::string(32, 'r')) + ruby(A, I),   // over-long reading stops it
        ruby(A, std::string(31, 'r')) + "<r\"1>" + A, // unfinished triple
        "<r\"2>" + A + "<r\"3>" + ruby(A, I),         // stray markers
    };
    for (const std::string& t : texts) {
        // The expected total is built from the editor's plain text length per paragraph, so a
        // difference in either the split or the notation reading changes the sum.
        const std::vector<std::string> paragraphs = splitParagraphs(t);
        std::int64_t expected = 0;
        for (const std::string& p : paragraphs) {
            const std::size_t base = RubyTextToRubyArr(p, "<r\"0>").plain.size();
            EXPECT_EQ(BaseTextLength(p, m), base) << p;
            // The sum over paragraphs must equal CountTextLines on the whole text at the same
            // width of 1.
            expected += ParagraphLines(base, 1);
        }
        EXPECT_EQ(CountTextLines(t, 1, &m), expected) << t;
    }
}

TEST(ManuscriptCountTest, PagesCaptionsUnitsAndLabelHeights) {
    // Worked: a sheet holds 20 lines, so 45 is 2 sheets and 5 lines and 100 is 5 sheets and 0
    // lines; a 17-line page gives 45 = 2 × 17 + 11.
    EXPECT_EQ(CountCaption(QStringLiteral("総"), 45, SheetUnit()), QStringLiteral("総2枚5行"));
    EXPECT_EQ(CountCaption(QString(), 45, PageUnit(42, 17)), QStringLiteral("2頁11行"));
    EXPECT_EQ(CountCaption(QStringLiteral("小計"), 100, SheetUnit()), QStringLiteral("小計5枚0行"));
    // PageUnit brings both values into 1 to 999; DefaultUnit picks the sheet when asked, otherwise
    // a page unit whose zero line count becomes 1.
    EXPECT_EQ(PageUnit(0, -3), (CountUnit{1, 1, false}));
    EXPECT_EQ(PageUnit(1000, 999), (CountUnit{999, 999, false}));
    EXPECT_EQ(DefaultUnit(true, 42, 17), SheetUnit());
    EXPECT_EQ(DefaultUnit(false, 42, 0), (CountUnit{42, 1, false}));
    // A zero height falls back to kMinLabelSize, while 37 is kept as it is.
    EXPECT_EQ(CountedLabelHeight(0), kMinLabelSize);
    EXPECT_EQ(CountedLabelHeight(37), 37);
}

TEST(ManuscriptCountTest, BranchLinesAddEveryDescendant) {
    // F (folder) over a 25, b 15 with child c 60; d alone.
    const TreeOutline outline = {{0, "F"}, {1, "a"}, {1, "b"}, {2, "c"}, {0, "d"}};
    const std::vector<std::int64_t> own = {0, 25, 15, 60, 7};
    // Worked: F gets 0 + 25 + 15 + 60 = 100 and b gets 15 + 60 = 75, while a, c and d keep their
    // own lines.
    EXPECT_EQ(BranchLines(outline, own), (std::vector<std::int64_t>{100, 25, 75, 60, 7}));
    EXPECT_TRUE(HasChildren(outline, 0));
    EXPECT_FALSE(HasChildren(outline, 1));
    EXPECT_TRUE(HasChildren(outline, 2));
    EXPECT_FALSE(HasChildren(outline, 4));
}
