/*
 * Tests the title rules. checkTitleInput takes typed text, returns the first rule it breaks as a
 * TitleProblem and, when it passes, fills its out-parameter with CP932 bytes that
 * platform::toUnicode must turn back into the same text. IsValidTitleChars and checkTitleText look
 * at bytes already stored in files and walk them by whole characters, so a trail byte of 0x5C is
 * not taken as a backslash. titleProblemMessage gives the dialog text for each problem, and empty
 * text for None.
 */
#include "core/TitleRules.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>

using namespace core;

// Only the ASCII colon is forbidden; the full-width one passes. Length is counted in UTF-8 bytes:
// 66 × U+3042 is 198 bytes and passes, while 67 is 201 bytes and fails, as do 201 ASCII letters.
TEST(TitleRules, TypedTitlesAreCheckedAgainstEveryRule) {
    struct Case {
        QString input;
        TitleProblem expected;
    } cases[] = {
        {QStringLiteral("第一章"), TitleProblem::None},
        {QStringLiteral("Chapter 1"), TitleProblem::None},
        {QStringLiteral("表ソ能"), TitleProblem::None}, // trail bytes 0x5C are not backslashes
        {QStringLiteral("1211_19：05：33"), TitleProblem::None},
        {QString(), TitleProblem::Empty},
        {QStringLiteral("a:b"), TitleProblem::ForbiddenChar},
        {QStringLiteral("a|b"), TitleProblem::ForbiddenChar},
        {QStringLiteral("../x"), TitleProblem::ForbiddenChar},
        {QStringLiteral("a\\b"), TitleProblem::ForbiddenChar},
        {QStringLiteral("a\tb"), TitleProblem::ControlChar},
        {QStringLiteral("a\r\nb"), TitleProblem::ControlChar},
        {QStringLiteral(" a"), TitleProblem::EdgeBlank},
        {QStringLiteral("a　"), TitleProblem::EdgeBlank},
        {QStringLiteral("a b　c"), TitleProblem::None},
        {QStringLiteral("caf") + QChar(0xE9), TitleProblem::NotCp932},
        {QString(66, QChar(0x3042)), TitleProblem::None},    // 198 UTF-8 bytes
        {QString(67, QChar(0x3042)), TitleProblem::TooLong}, // 201 UTF-8 bytes
        {QString(201, QLatin1Char('a')), TitleProblem::TooLong},
    };
    for (const Case& c : cases) {
        std::string sjis;
        EXPECT_EQ(checkTitleInput(c.input, &sjis), c.expected) << c.input.toStdString();
        // The encoded bytes are compared only for accepted titles.
        if (c.expected == TitleProblem::None) {
            EXPECT_EQ(platform::toUnicode(sjis), c.input);
        }
    }
}

TEST(TitleRules, StoredTitlesFromFilesAreCheckedByWholeCharacters) {
    EXPECT_TRUE(IsValidTitleChars("\x83\x5C")); // ソ
    // The same character followed by a real backslash is refused.
    EXPECT_FALSE(IsValidTitleChars("\x83\x5C\\"));
    EXPECT_EQ(checkTitleText("\x82"), TitleProblem::NotCp932); // a broken lead byte
    // The explicit length keeps the embedded NUL, which counts as a control character.
    EXPECT_EQ(checkTitleText(std::string("a\0b", 3)), TitleProblem::ControlChar);
}

// The message lists the forbidden characters in the order backslash, slash, colon, comma,
// semicolon, asterisk, question mark, quote, less-than, greater-than and bar.
TEST(TitleRules, MessagesListTheElevenCharactersInOrder) {
    EXPECT_EQ(titleProblemMessage(TitleProblem::ForbiddenChar),
              QStringLiteral("\\/:,;*?\"<>|の文字は使えません.やりなおしますか?"));
    EXPECT_EQ(titleProblemMessage(TitleProblem::Duplicate),
              QStringLiteral("同じタイトルが存在します.やりなおしますか?"));
    EXPECT_TRUE(titleProblemMessage(TitleProblem::None).isEmpty());
}
