// Greedy breaking and kinsoku of one paragraph. Widths are cells: a
// half-width character is 1, a full-width one 2, so a line of N full-width
// characters is 2N long.

#include "controls/edit/LineBreaker.h"
#include "TestText.h"
#include "controls/edit/TextModel.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> breakLines(const std::string& text, int lineLength, const KinsokuSet& top,
                                    const KinsokuSet& bottom) {
    static const CharWidths cells;
    std::vector<int> starts;
    breakParagraph(text, LineBreakRules{lineLength, &cells, &top, &bottom}, starts);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        lines.push_back(text.substr(starts[i], end - starts[i]));
    }
    return lines;
}

struct BreakCase {
    const char* name;
    const char* text;
    int lineLength;
    std::vector<const char*> expected;
    const char* top = nullptr; // nullptr: the default sets
    const char* bottom = nullptr;
};

class Breaking : public testing::TestWithParam<BreakCase> {};

TEST_P(Breaking, GivesTheExpectedLines) {
    const BreakCase& c = GetParam();
    const KinsokuSet top(c.top ? sj(c.top) : TextModel::kDefaultForbiddenLineTop);
    const KinsokuSet bottom(c.bottom ? sj(c.bottom) : TextModel::kDefaultForbiddenLineBottom);
    std::vector<std::string> got;
    for (const std::string& l : breakLines(sj(c.text), c.lineLength, top, bottom))
        got.push_back(u8(l));
    std::vector<std::string> want(c.expected.begin(), c.expected.end());
    EXPECT_EQ(got, want);
}

const BreakCase kCases[] = {
    BreakCase{"Empty", "", 8, {""}},
    BreakCase{"ExactWidthStaysOneLine", "あいうえ", 8, {"あいうえ"}},
    BreakCase{"Greedy", "あいうえおかきくけ", 8, {"あいうえ", "おかきく", "け"}},
    BreakCase{"HalfWidth", "abcdefghi", 4, {"abcd", "efgh", "i"}},
    BreakCase{"MixedWidthsNeverOverfill", "aあいうえ", 8, {"aあいう", "え"}},
    BreakCase{"PeriodHangsPastLineEnd", "あいうえ。おか", 8, {"あいうえ。", "おか"}},
    BreakCase{"HangingPeriodEndsParagraph", "あいうえ。", 8, {"あいうえ。"}},
    BreakCase{
        "CommaAndBracketHang", "あいうえ、おかきく」け", 8, {"あいうえ、", "おかきく」", "け"}},
    BreakCase{"OnlyOneCharacterHangs", "あいうえ。。お", 8, {"あいうえ。", "。お"}},
    BreakCase{"OpeningBracketMovesDown", "あいう「えお」", 8, {"あいう", "「えお」"}},
    BreakCase{"OpeningParenMovesDown", "abcdef（g）", 8, {"abcdef", "（g）"}},
    BreakCase{"LoneOpeningBracketStays", "「あ", 2, {"「", "あ"}},
    BreakCase{"BracketMovedDownThenPeriodHangs", "あいう「え。", 8, {"あいう", "「え。"}},
    BreakCase{"NarrowerThanOneCharacter", "あいa", 1, {"あ", "い", "a"}},
    BreakCase{"ZeroLength", "ab", 0, {"a", "b"}},
    BreakCase{"EmptySetsForbidNothing", "あいう「え。", 8, {"あいう「", "え。"}, "", ""},
    // "ー" is 81 5B and "ア" is 83 41: a set holding "[" or "A" must not
    // match their trail bytes.
    BreakCase{"TrailByteNeverMatchesTop", "あいうえーア", 8, {"あいうえ", "ーア"}, "[A", ""},
    BreakCase{"TrailByteNeverMatchesBottom", "あいうーアい", 8, {"あいうー", "アい"}, "", "[A"},
    BreakCase{"HalfWidthMembersWork", "abcd.efg(hi", 4, {"abcd.", "efg", "(hi"}, ".", "("},
};

INSTANTIATE_TEST_SUITE_P(Kinsoku, Breaking, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BreakCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Breaking, TruncatedLeadByteCountsAsOneByte) {
    // A file cut inside its last character ends in a lone lead byte.
    const std::string text = sj("あい") + "\x82";
    const KinsokuSet top(TextModel::kDefaultForbiddenLineTop), bottom;
    auto lines = breakLines(text, 2, top, bottom);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "\x82");
    // And a lead byte followed by a byte that cannot trail is one byte too.
    lines = breakLines("\x82 ", 1, top, bottom);
    EXPECT_EQ(lines, (std::vector<std::string>{"\x82", " "}));
}

TEST(KinsokuSetTest, StoresSortedCaseInsensitively) {
    EXPECT_EQ(u8(KinsokuSet(sj("」。、")).Text()), "、。」");
    EXPECT_EQ(KinsokuSet("bAa").Text(), "Aab");
    EXPECT_EQ(u8(KinsokuSet(sj("。。")).Text()), "。。"); // duplicates stay
}

} // namespace
