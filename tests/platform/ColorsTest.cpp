/*
 * Checks the colour names and text forms in both directions. Each entry of the named table must
 * print as its name and read back to its value. Values without a name print as "$" and eight hex
 * digits, and are read from hex or decimal. Colour values keep red in the low byte, so they are
 * swapped into QColor's order and back.
 */
#include "platform/Colors.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Colors, EveryNameRoundTrips) {
    int count = 0;
    const NamedColor* names = namedColors(&count);
    ASSERT_EQ(count, 52);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(colorToString(names[i].value), QLatin1String(names[i].name));
        EXPECT_EQ(colorFromString(QLatin1String(names[i].name)), names[i].value) << names[i].name;
    }
    EXPECT_EQ(colorFromString("clHotLight"), 0x8000001Au);
    EXPECT_EQ(colorFromString("clblue"), 0xFF0000u); // names read without regard to case
}

TEST(Colors, UnnamedValuesUseHexAndReadHexOrDecimal) {
    struct Case {
        const char* text;
        // nullopt marks text that colorFromString must reject, such as an empty string, a bare
        // "$", more than eight hex digits, an unknown name or trailing letters after digits.
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"$00123456", 0x123456u}, {"$FFFFFFFF", 0xFFFFFFFFu},   {"$1a", 0x1Au},
        {"1193046", 0x123456u},   {"-1", 0xFFFFFFFFu},          {"", std::nullopt},
        {"$", std::nullopt},      {"$123456789", std::nullopt}, {"clPink", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorFromString(QLatin1String(c.text)), c.value) << c.text;
    EXPECT_EQ(colorToString(0x123456), "$00123456");
    // Output is padded to eight upper-case digits, so 0xA0B0C0D gets a leading zero.
    EXPECT_EQ(colorToString(0xA0B0C0D), "$0A0B0C0D");
}

TEST(Colors, BgrValuesMapToQColor) {
    // The low byte is red, so 0x0000FF becomes pure red and 0xFF0000 pure blue.
    EXPECT_EQ(toQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(toQColor(kColorNone).alpha(), 0);
    EXPECT_TRUE(toQColor(kSystemColorBase + 5).isValid()); // window colour from the palette
}
