/*
 * Checks that item text ends up with every line break as CR LF, that non-empty text gets a final
 * CR LF, and that reading a file applies the same rule and reports a missing file through ok.
 */
#include "core/ItemText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;

TEST(ItemTextTest, EveryKindOfLineBreakBecomesCrLf) {
    struct Case {
        std::string in, out;
    };
    // A lone CR followed by CR LF counts as two breaks, so the input CR, CR LF, LF, CR gives four
    // CR LF pairs and no extra final one.
    const std::vector<Case> cases = {
        {"", ""},
        {"abc", "abc\r\n"},
        {"abc\r\n", "abc\r\n"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"\r\r\n\n\r", "\r\n\r\n\r\n\r\n"},
        {"\x83\x5C\r\x82\xA0", "\x83\x5C\r\n\x82\xA0\r\n"}, // ソ, trail byte 0x5C
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeLineBreaks(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(ItemTextTest, ReadsFileNormalisedAndReportsAMissingOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    // The fresh temporary folder has no such file yet, so this read must fail before the write
    // below creates it.
    EXPECT_FALSE(ReadItemText(path).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one\ntwo");
    f.close();
    ItemTextRead r = ReadItemText(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, "one\r\ntwo\r\n");
}
