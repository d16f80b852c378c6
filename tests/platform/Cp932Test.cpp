#include "platform/Cp932.h"

#include <QList>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Row {
    const char* bytes;
    char32_t unicode;
};

// The rows where CP932 differs from plain Shift-JIS, and the extension rows.
const Row kRows[] = {
    {"\x81\x5F", 0xFF3C}, // FULLWIDTH REVERSE SOLIDUS (the second half of the kunoji mark)
    {"\x81\x60", 0xFF5E}, // FULLWIDTH TILDE, not WAVE DASH
    {"\x81\x7C", 0xFF0D}, // FULLWIDTH HYPHEN-MINUS, not MINUS SIGN
    {"\x87\x40", 0x2460}, // NEC row 13: circled digit one
    {"\x87\x54", 0x2160}, // NEC row 13: Roman numeral one
    {"\xED\x40", 0x7E8A}, // NEC-selected IBM extension
    {"\xEE\xEF", 0x2170}, // NEC-selected small Roman numeral one
    {"\xFA\x40", 0x2170}, // IBM extension: small Roman numeral one
    {"\xFB\xFC", 0x9AD9}, // IBM extension: 髙
    {"\xFC\x4B", 0x9ED1}, // last IBM extension code
    {"\x82\xA0", 0x3042}, // hiragana a
    {"\xB1", 0xFF71},     // half-width katakana a
    {"\x5C", 0x005C},     {"\x7E", 0x007E},
};

TEST(Cp932, DecodesEveryRowAsWindowsDoes) {
    for (const Row& r : kRows) {
        std::string_view s(r.bytes);
        EXPECT_EQ(decodeChar(s, 0), r.unicode) << std::hex << static_cast<int>(s[0] & 0xFF);
        QString u = toUnicode(s);
        EXPECT_EQ(u.toUcs4().value(0), static_cast<uint>(r.unicode));
    }
}

TEST(Cp932, EncodesBackToWindowsPreferredCodes) {
    // Characters with two codes encode to the one Windows prefers.
    EXPECT_EQ(toCp932(QString(QChar(0x2170))), "\xFA\x40");
    EXPECT_EQ(toCp932(QString(QChar(0x7E8A))), "\xFA\x5C");
    EXPECT_EQ(toCp932(QString(QChar(0x2160))), "\x87\x54");
    EXPECT_EQ(toCp932(QString(QChar(0xFFE2))), "\x81\xCA");
    for (const char* s : {"\x81\x5F", "\x81\x60", "\x81\x7C", "\x87\x40", "\xFB\xFC"})
        EXPECT_EQ(toCp932(toUnicode(s)), s);
}

TEST(Cp932, EncodesWhatLinuxInputMethodsTypeOneWay) {
    // What an input method on Linux gives for the keys, and the CP932 code
    // glibc and Windows encode it to; decoding still gives the code's own character.
    const Row oneWay[] = {
        {"\x81\x60", 0x301C}, // WAVE DASH, typed for "~"
        {"\x81\x7C", 0x2212}, // MINUS SIGN
        {"\x81\x61", 0x2016}, // DOUBLE VERTICAL LINE
        {"\x81\x5C", 0x2014}, // EM DASH
        {"\x81\x91", 0x00A2}, // CENT SIGN
        {"\x81\x92", 0x00A3}, // POUND SIGN
        {"\x81\xCA", 0x00AC}, // NOT SIGN
    };
    for (const Row& r : oneWay) {
        const QString typed = QString::fromUcs4(&r.unicode, 1);
        const EncodeResult e = fromUnicode(typed, Unmappable::Refuse);
        EXPECT_TRUE(e.ok) << std::hex << static_cast<unsigned>(r.unicode);
        EXPECT_EQ(e.bytes, r.bytes) << std::hex << static_cast<unsigned>(r.unicode);
        EXPECT_NE(decodeChar(r.bytes, 0), r.unicode);
        EXPECT_EQ(toCp932(toUnicode(r.bytes)), r.bytes); // the code's own character is kept
    }
    EXPECT_EQ(toCp932(QStringLiteral("10\u301C20")), "10\x81\x60"
                                                     "20");
}

TEST(Cp932, CharacterSteppingCountsBrokenLeadBytesAsOne) {
    // "あ", a lead byte followed by an ASCII byte below 0x40, then a lone lead byte at the end.
    std::string s = "\x82\xA0"
                    "\x82\x21"
                    "a\x82";
    EXPECT_EQ(charLength(s, 0), 2);
    EXPECT_EQ(charLength(s, 2), 1); // 0x82 followed by '!' is not a pair
    EXPECT_EQ(charLength(s, 3), 1);
    EXPECT_EQ(charLength(s, 5), 1); // lone lead byte at the end
    EXPECT_EQ(charLength(s, 6), 0);
    EXPECT_EQ(charCount(s), 5u);
    EXPECT_EQ(prevChar(s, 2), 0u);
    EXPECT_EQ(prevChar(s, 6), 5u);
    EXPECT_EQ(floorBoundary(s, 1), 0u);
    EXPECT_TRUE(isBoundary(s, 2));
    EXPECT_FALSE(isBoundary(s, 1));
    // Broken bytes never vanish: each still gives one character.
    EXPECT_EQ(toUnicode(s).size(), 5);
    EXPECT_EQ(toUnicode(s).at(1), QChar(0xFFFD));
}

TEST(Cp932, UnmappableInputFollowsThePolicy) {
    QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600", 1) + "b" + QChar(0x00E9);
    EncodeResult sub = fromUnicode(text, Unmappable::Substitute);
    EXPECT_TRUE(sub.ok);
    EXPECT_EQ(sub.unmappable, 2);
    EXPECT_EQ(sub.bytes, "a\x81\xAC"
                         "b\x81\xAC");
    EXPECT_EQ(sub.firstUnmappable, QString::fromUcs4(U"\U0001F600", 1));

    EncodeResult refused = fromUnicode(text, Unmappable::Refuse);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.bytes.empty());

    EncodeResult clean = fromUnicode(QStringLiteral("吾輩は猫である。"), Unmappable::Refuse);
    EXPECT_TRUE(clean.ok);
    EXPECT_EQ(clean.unmappable, 0);
}

} // namespace
