// The properties dialog's checks on typed values, without the dialog.
#include "mainwin/PropertyData.h"
#include "mainwin/WindowPlacement.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>

using namespace mainwin;

namespace {
// Converts a UTF-8 literal into CP932 bytes, the encoding the functions under test take and
// return.
std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}
} // namespace

// Ten full-width kana take 2 CP932 bytes each, 20 in all, which is accepted and wrapped as "<" +
// text + "0>". One more ASCII letter makes 21 bytes and is refused, and Hangul has no CP932 form.
// `rubyDivBoxText` strips the wrapping again, so "<r\"0>" gives back r".
TEST(PropertyDataTest, RubyDividerTakesAtMostTwentyCp932Bytes) {
    EXPECT_EQ(rubyDivFromBox(QString::fromUtf8("あいうえおかきくけこ")),
              "<" + sj("あいうえおかきくけこ") + "0>");
    EXPECT_FALSE(rubyDivFromBox(QString::fromUtf8("あいうえおかきくけこa"))); // 21 bytes
    EXPECT_FALSE(rubyDivFromBox(QString::fromUtf8("한")));                    // not CP932
    EXPECT_EQ(rubyDivTooLongText(),
              QString::fromUtf8("20バイトまでです（半角20文字／全角10文字）"));
    EXPECT_EQ(rubyDivBoxText("<r\"0>"), QStringLiteral("r\""));
}

TEST(PropertyDataTest, ForbiddenSortOrdersDropsDuplicatesAndLineBreaks) {
    // The repeated ゃ is kept once and the result is in sorted order. In the next case CR and LF
    // disappear along with the second 」.
    EXPECT_EQ(sortForbidden(sj("ゃぁゃ")), sj("ぁゃ"));
    EXPECT_EQ(sortForbidden(sj("」\r\n、」。")), sj("、。」"));
    // One entry per character, whether it takes one CP932 byte or two.
    EXPECT_EQ(forbiddenChars(sj("a、")).size(), 2u);
}

TEST(PropertyDataTest, BoxesTakeOnlyTheirRanges) {
    // Page size: 0 and 1000 are refused and 999 is kept. The autosave interval is typed in seconds
    // and returned in milliseconds, so 60 gives 60000, while 30 is refused.
    EXPECT_FALSE(pageSizeFromText("0"));
    EXPECT_EQ(pageSizeFromText("999"), 999);
    EXPECT_FALSE(pageSizeFromText("1000"));
    EXPECT_FALSE(autoSaveIntervalFromText("30"));
    EXPECT_EQ(autoSaveIntervalFromText("60"), 60000);
    // Text that is not a number gives 1000 here instead of a refusal.
    EXPECT_EQ(autoScrollFromText("x"), 1000);
    EXPECT_EQ(autoScrollFromText("0"), 0);
    EXPECT_FALSE(autoScrollFromText("1000000"));
    EXPECT_FALSE(wheelGapFromText("1000"));
    // Whether 0 is allowed depends on the second argument. A negative value and 40000 are refused
    // either way.
    EXPECT_EQ(labelMemoFromText("0", true), 0);
    EXPECT_FALSE(labelMemoFromText("0", false));
    EXPECT_FALSE(labelMemoFromText("-1", true));
    EXPECT_FALSE(labelMemoFromText("40000", true));
}

// Off is 0. The program folder gives a negative mode and another folder a positive one, and the
// option raises the size from 1 to 2. Only modes that are on are checked for folder and option,
// since 0 carries neither.
TEST(PropertyDataTest, AutoSaveModeComposesAndDecomposes) {
    struct Case {
        bool on, appDir, option;
        int mode;
    };
    for (const Case c :
         {Case{false, true, false, 0}, Case{true, true, false, -1}, Case{true, true, true, -2},
          Case{true, false, false, 1}, Case{true, false, true, 2}}) {
        EXPECT_EQ(composeAutoSaveMode(c.on, c.appDir, c.option), c.mode);
        const AutoSaveChoice back = decomposeAutoSaveMode(c.mode);
        EXPECT_EQ(back.on, c.on);
        if (c.on) {
            EXPECT_EQ(back.programFolder, c.appDir);
            EXPECT_EQ(back.option, c.option);
        }
    }
}

TEST(PropertyDataTest, AKeyHeldByAnotherOperationIsRefused) {
    // Value-initialising the array sets every slot to 0, meaning no key is assigned.
    core::ShortCutCodes codes{};
    const std::uint16_t ctrlAltN = 0xC04E;
    codes[28] = ctrlAltN; // 次へ移動させる
    // The key is already held by slot 28, so the call returns the holder's index and leaves slot
    // 15 at 0. `freeShortCuts` does not offer a held key.
    EXPECT_EQ(assignShortCut(codes, 15, ctrlAltN), 28);
    EXPECT_EQ(codes[15], 0);
    const auto before = freeShortCuts(codes);
    EXPECT_EQ(std::count(before.begin(), before.end(), ctrlAltN), 0);
    // Clearing slot 28 returns -1, meaning no conflict. After that the same key goes to slot 15.
    EXPECT_EQ(assignShortCut(codes, 28, 0), -1);
    EXPECT_EQ(assignShortCut(codes, 15, ctrlAltN), -1);
    EXPECT_EQ(codes[15], ctrlAltN);
    EXPECT_EQ(shortCutHeldText(QString::fromUtf8(shortCutOperationNames()[15])),
              QString::fromUtf8("「タイトル変更」に割り当て済みのキーです."));
    // With no key assigned anywhere, 106 keys are offered as free.
    EXPECT_EQ(freeShortCuts(core::ShortCutCodes{}).size(), 106u);
}

TEST(PropertyDataTest, FaceNamesTheHeaderCannotKeepAreRefused) {
    // An empty refusal text means the name is accepted with a limit of 19. The first name is 15
    // CP932 bytes. The Latin name has 24 characters, and Hangul cannot be written in CP932 at all.
    EXPECT_TRUE(faceRefusal(QString::fromUtf8("ＭＳ Ｐゴシック"), 19).isEmpty());
    EXPECT_FALSE(faceRefusal(QStringLiteral("Noto Sans CJK JP Regular"), 19).isEmpty());
    EXPECT_FALSE(faceRefusal(QString::fromUtf8("한글"), 19).isEmpty());
}

// A rectangle on either screen keeps its place, including one entirely on the second screen. One
// far outside every screen moves to the primary's origin.
TEST(PropertyDataTest, AWindowOffEveryScreenOpensOnThePrimaryOne) {
    const QRect primary(0, 0, 1280, 900);
    const QList<QRect> screens{primary, QRect(1280, 0, 1024, 768)};
    EXPECT_EQ(placeOnScreen(QRect(100, 100, 600, 400), screens, primary),
              QRect(100, 100, 600, 400));
    EXPECT_EQ(placeOnScreen(QRect(1500, 50, 600, 400), screens, primary),
              QRect(1500, 50, 600, 400));
    EXPECT_EQ(placeOnScreen(QRect(5000, 3000, 600, 400), screens, primary), QRect(0, 0, 600, 400));
    // Spanning x from -590 to 10, the window reaches only 10 pixels onto the primary and still
    // moves to its origin.
    EXPECT_EQ(placeOnScreen(QRect(-590, 100, 600, 400), screens, primary), QRect(0, 0, 600, 400));
    // A rectangle 2000 wide is narrowed to the primary's 1280 and moved to its top-left corner.
    EXPECT_EQ(placeOnScreen(QRect(100, -5000, 2000, 400), screens, primary),
              QRect(0, 0, 1280, 400));
}
