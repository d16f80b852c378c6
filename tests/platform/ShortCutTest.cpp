/*
 * Checks that a shortcut code (a key joined by OR with Ctrl, Alt and Shift flags) turns into a
 * QKeySequence and back to the same code, and that it has display text. Zero and a key with no
 * name give empty results.
 */
#include "platform/ShortCut.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ShortCut, EveryUsableCodeRoundTripsThroughQKeySequence) {
    std::vector<std::uint16_t> codes = usableShortCuts();
    // The list length is pinned at 106, so adding or dropping a usable shortcut means changing
    // this count as well.
    ASSERT_EQ(codes.size(), 106u);
    // The defaults of the command table beyond the usable list.
    codes.push_back(kShortCutCtrl | 'N');
    codes.push_back(kShortCutCtrl | kShortCutAlt | 'C');
    codes.push_back(kShortCutCtrl | vk::Delete);
    codes.push_back(vk::F1);
    for (std::uint16_t code : codes) {
        QKeySequence seq = shortCutToKeySequence(code);
        ASSERT_FALSE(seq.isEmpty()) << std::hex << code;
        // The round trip must give back the exact code, so a modifier flag lost or added by either
        // mapping fails here. The hex code in the message names the failing entry.
        EXPECT_EQ(keySequenceToShortCut(seq), code) << std::hex << code;
        EXPECT_FALSE(shortCutText(code).isEmpty());
    }
}

TEST(ShortCut, TextAndOddCodes) {
    EXPECT_EQ(shortCutText(kShortCutCtrl | kShortCutAlt | 'C'), "Ctrl+Alt+C");
    EXPECT_EQ(shortCutText(kShortCutShift | vk::Insert), "Shift+Ins");
    EXPECT_EQ(shortCutText(kShortCutShift | kShortCutAlt | vk::Back), "Shift+Alt+BkSp");
    EXPECT_EQ(shortCutText(kShortCutShift | kShortCutCtrl | (vk::F1 + 11)), "Shift+Ctrl+F12");
    EXPECT_TRUE(shortCutText(0).isEmpty());
    EXPECT_TRUE(shortCutToKeySequence(0).isEmpty());
    EXPECT_TRUE(shortCutToKeySequence(0x00FF).isEmpty()); // a key with no name
    EXPECT_EQ(shortCutToKeySequence(kShortCutCtrl | 'S'), QKeySequence(QStringLiteral("Ctrl+S")));
}
