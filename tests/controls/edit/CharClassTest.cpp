// Character classes used by clause selection.

#include "controls/edit/CharClass.h"
#include "TestText.h"

#include <gtest/gtest.h>

// Each character is paired with its IsStrMode class: punctuation gives 10, "ー", "々" and "_" give
// 99, and unlisted symbols such as space and "#" give 0.
TEST(CharClassTest, ClassesInOrderOfTheLists) {
    struct Case {
        const char* ch;
        int cls;
    } cases[] = {
        {"、", 10}, {".", 10}, {"!", 10}, {"ー", 99}, {"々", 99}, {"_", 99},
        {"7", 1},   {"７", 2}, {"q", 3},  {"Ｑ", 4},  {"ぽ", 5},  {"ヴ", 6},
        {"ｶ", 7},   {"ﾞ", 7},  {"漢", 8}, {"「", 8},  {" ", 0},   {"#", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStrMode(sj(c.ch)), c.cls) << c.ch;
}

TEST(CharClassTest, PositionsAreOneBasedAndTrailBytesHaveNoClass) {
    const std::string s = sj("aあ");
    EXPECT_EQ(GetStrMode(s, 1), 3);
    EXPECT_EQ(GetStrMode(s, 2), 5);
    // Positions are 1-based bytes of the three-byte "aあ", so 3 is the trail byte of "あ" and 0 and
    // 4 fall outside the text; all three give -1.
    EXPECT_EQ(GetStrMode(s, 3), -1);
    EXPECT_EQ(GetStrMode(s, 0), -1);
    EXPECT_EQ(GetStrMode(s, 4), -1);
    EXPECT_TRUE(IsKanji(0x81));
    EXPECT_FALSE(IsKanji(0xA0));
}
