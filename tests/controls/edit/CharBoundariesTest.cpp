// Character boundaries found in one pass, and the mending of broken lead
// bytes in text from outside.

#include "controls/edit/CharBoundaries.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

// The walk agrees with the codec's own boundary test at every position of
// texts with broken bytes in them, asked forwards and backwards, and says
// no outside the text.
TEST(CharBoundaries, AgreeWithTheCodecEverywhere) {
    const std::string texts[] = {"",
                                 "abc",
                                 "\x8a\xbf\x8e\x9a",
                                 "zq\xfc"
                                 "12",
                                 "zq\xfcZ912",
                                 "\x82",
                                 "\x82\x82\x82",
                                 "a\x82\r\n\x82\xa0\xff\x81",
                                 "\x81\x81\x81\x81",
                                 "\x8a\xbf\x81\x81\x82\x81\x81\x40"
                                 "a\xe0\xe0\xe0"};
    for (const std::string& t : texts) {
        const CharBoundaries b(t);
        for (std::size_t pos = 0; pos <= t.size(); ++pos)
            EXPECT_EQ(b.IsBoundary(static_cast<std::int64_t>(pos)), platform::isBoundary(t, pos))
                << testing::PrintToString(t) << " at " << pos;
        for (std::size_t pos = t.size() + 1; pos-- > 0;) // and backwards
            EXPECT_EQ(b.IsBoundary(static_cast<std::int64_t>(pos)), platform::isBoundary(t, pos))
                << testing::PrintToString(t) << " at " << pos << " backwards";
        EXPECT_FALSE(b.IsBoundary(-1));
        EXPECT_FALSE(b.IsBoundary(static_cast<std::int64_t>(t.size()) + 1));
        EXPECT_FALSE(b.IsBoundary(INT64_MIN));
    }
}

// Every lead byte that begins no character becomes "〓"; whole characters
// and single bytes stay as they are.
TEST(MendLoneLeadBytes, ReplacesEveryBrokenLeadByte) {
    const std::string geta(platform::kGeta);
    struct Case {
        std::string in, out;
        int mended;
    } cases[] = {
        {"", "", 0},
        {"line1\r\nend", "line1\r\nend", 0},
        {"line1\r\nend\x82", "line1\r\nend" + geta, 1}, // a file ending in half of あ
        {"\x82\xa0\x82", "\x82\xa0" + geta, 1},         // あ then a broken byte
        {"a\x82\r\nb", "a" + geta + "\r\nb", 1},        // before a line break
        {"\xfc"
         "1\xe0",
         geta + "1" + geta, 2},                      // never followed by a second byte
        {"\x82Z", "\x82Z", 0},                       // a whole (if unusual) character
        {"\xa0\xdf\x80\xfd", "\xa0\xdf\x80\xfd", 0}, // single bytes, not lead bytes
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        unsigned char first = 0;
        EXPECT_EQ(MendLoneLeadBytes(s, &first), c.mended) << testing::PrintToString(c.in);
        EXPECT_EQ(s, c.out) << testing::PrintToString(c.in);
        if (c.mended > 0) {
            EXPECT_TRUE(platform::isLeadByte(first));
        }
        // The mended text joins nothing that follows it.
        const std::string joined = s + "D";
        EXPECT_TRUE(platform::isBoundary(joined, s.size())) << testing::PrintToString(c.in);
    }
}

} // namespace
