/*
 * Tests the .qy document file. BuildQyFile writes an item count, a fixed 356-byte settings header,
 * two variable strings and one entry per item with its title; ParseQyFile reads it back, brings
 * settings into range and refuses damaged input with a message. The tests pin exact byte offsets
 * and check that a round trip gives identical bytes. They also cover fixed text fields cut at a
 * character boundary, refusal of every truncation and of each kind of bad count or title, and
 * ReadTitles returning titles in file order.
 */
#include "core/QyFile.h"

#include "core/DocumentState.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Reads four bytes at at, low byte first; at + 3 must lie inside b. For example, the bytes 01 00
// 00 00 give 1.
std::uint32_t u32At(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Writes v low byte first over four bytes that must already exist in b.
void putU32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

// Every numeric field is derived from seed, so the items differ and a field mixed up with another
// on reading shows in the comparison.
Qyreth_Data item(std::string title, std::int32_t seed) {
    Qyreth_Data d;
    d.Title = std::move(title);
    d.LabelLeft = seed;
    d.LabelTop = -seed;
    d.LabelHeight = seed + 1;
    d.LabelWidth = seed + 2;
    d.Color = 0x00FF8000 + seed;
    d.LineThick = 3;
    d.IconX = seed * 10;
    d.IconY = seed * 20;
    d.LineCount = seed * 7;
    d.Reserved = 0x7EADBEEF - seed;
    d.FirstLine = seed * 3;
    return d;
}

// Titles whose second bytes are the codes of backslash and vertical bar.
const std::string kSo = "\x83\x5C";           // ソ
const std::string kHyou = "\x95\x5C\x8E\x86"; // 表紙
const std::string kPo = "\x83\x7C";           // ポ

} // namespace

TEST(QyFileTest, UntitledDocumentLayoutByteForByte) {
    Qyreth_Data d;
    d.Title = kUntitledTitle;
    const std::string b = BuildQyFile(QyrethSettings{}, 0, {d});

    // Worked: 4 count bytes + 356 header bytes + 6 + 4 string bytes + 52 entry bytes + a 4-byte
    // title gives 426 bytes.
    ASSERT_EQ(b.size(), 4u + 356 + 6 + 4 + 52 + 4);
    EXPECT_EQ(u32At(b, 0), 1u);
    // The ten-character marker is padded with NULs to a 20-byte field.
    EXPECT_EQ(b.substr(4, 20), std::string("qy_ver1.00\0\0\0\0\0\0\0\0\0\0", 20));
    EXPECT_EQ(u32At(b, 4 + 20), 600u);
    EXPECT_EQ(u32At(b, 4 + 24), 400u);
    EXPECT_EQ(b[4 + 32], 1); // tool bars
    // The 15-byte default font name is padded with NULs to the 23-byte field.
    EXPECT_EQ(b.substr(4 + 33, 23), kDefaultFontName + std::string(23 - 15, '\0'));
    EXPECT_EQ(u32At(b, 4 + 64), 0xFFFFFFu); // label board background clWhite
    EXPECT_EQ(u32At(b, 4 + 104), 19u);
    EXPECT_EQ(b.substr(4 + 144, 20), kDefaultFontName + std::string(5, '\0'));
    EXPECT_EQ(u32At(b, 4 + 204), 0xC0C0C0u);
    EXPECT_EQ(u32At(b, 4 + 244), 0x008080u);
    EXPECT_EQ(b.substr(4 + 257, 3), std::string(3, '\0'));
    EXPECT_EQ(u32At(b, 4 + 284), 42u);
    EXPECT_EQ(u32At(b, 4 + 296), 1000u);
    EXPECT_EQ(u32At(b, 4 + 300), 6u);
    EXPECT_EQ(u32At(b, 4 + 304), 4u);
    EXPECT_EQ(b[4 + 308], 0);
    EXPECT_EQ(u32At(b, 4 + 312), 8u);
    EXPECT_EQ(b.substr(4 + 320, 24), std::string("<r\"0>") + std::string(19, '\0'));
    EXPECT_EQ(u32At(b, 4 + 344), 0x0000FFu);
    EXPECT_EQ(b.substr(4 + 348, 8), std::string(8, '\0'));
    // These ten bytes are the two strings whose lengths, 6 and 4, are stored at header offsets 300
    // and 304.
    EXPECT_EQ(b.substr(360, 10), "\x81\x41\x81\x42\x81\x76\x81\x69\x81\x75");
    // The first entry starts after 4 + 356 + 10 bytes.
    const std::size_t e = 370;
    EXPECT_EQ(u32At(b, e + 8), 20u);        // LabelHeight
    EXPECT_EQ(u32At(b, e + 16), 0xFF0000u); // Color
    EXPECT_EQ(u32At(b, e + 20), 2u);        // LineThick
    EXPECT_EQ(u32At(b, e + 32), 4u);        // title length
    EXPECT_EQ(u32At(b, e + 36), 0u);        // text length
    EXPECT_EQ(b.substr(e + 52), kUntitledTitle);
}

TEST(QyFileTest, RoundTripKeepsEverySettingAndEntryField) {
    QyrethSettings s;
    // Each setting is given a value unlike its default, so a field that is not read back or is
    // read into the wrong place shows in the comparison.
    s.Width = 1234;
    s.LeftPanelWidth = 5;
    s.ToolBar = false;
    s.LblFontName = "Sans";
    s.TreFontColor = 0x80000008; // a system colour stays a system colour
    s.NodeExpand = false;
    s.IcoBkColor = 0x123456;
    s.CompClauseFontSize = 33;
    s.ProgressBar = false;
    s.EndMargin = 77;
    s.VerticalWriting = true;
    s.AutoScrollInterval = 250;
    s.RubyDiv = "[[";
    s.RubyColor = 0x00AB00;
    // An empty string must round-trip as empty.
    s.ForbiddenLineTop = "";
    s.ForbiddenLineBottom = "\x81\x69";
    const std::vector<Qyreth_Data> items = {item(kSo, 1), item(kHyou, 2), item(kPo, 3)};

    const std::string bytes = BuildQyFile(s, 1, items);
    QyReadResult r = ParseQyFile(bytes);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.contents.Settings, s);
    EXPECT_EQ(r.contents.RubyFileMode, 1);
    EXPECT_EQ(r.contents.Items, items);
    // Building again from the parsed contents gives the same bytes, so reading loses and
    // normalises nothing.
    EXPECT_EQ(BuildQyFile(r.contents.Settings, 1, r.contents.Items), bytes);
}

TEST(QyFileTest, TextFieldsAreCutAtACharacterBoundary) {
    QyrethSettings s;
    std::string longName;
    for (int i = 0; i < 15; ++i)
        longName += "\x82\xA0"; // あ
    s.LblFontName = longName;   // 23-byte field: 22 bytes fit, 11 characters
    s.TreFontName = longName;   // 22-byte field: 21 bytes fit, 10 characters
    const std::string b = BuildQyFile(s, 0, {item("a", 0)});
    // Worked: 15 two-byte characters are 30 bytes; 22 of them fit and end on a character, so 11
    // characters are kept with one NUL after them.
    EXPECT_EQ(b.substr(4 + 33, 23), longName.substr(0, 22) + '\0');
    // Here 21 bytes would split the eleventh character, so only 20 are kept, padded with two NULs.
    EXPECT_EQ(b.substr(4 + 70, 22), longName.substr(0, 20) + std::string(2, '\0'));
    QyReadResult r = ParseQyFile(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.contents.Settings.TreFontName, longName.substr(0, 20));
}

TEST(QyFileTest, TextLengthFieldDoesNotInfluenceReading) {
    std::string b = BuildQyFile(QyrethSettings{}, 0, {item("a", 0), item("b", 1)});
    // The first entry's text length is set to its highest value; the parse still finds both items,
    // so it steps from entry to entry by the title length alone.
    putU32(b, 370 + 36, 0xFFFFFFFF);
    QyReadResult r = ParseQyFile(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.contents.Items.size(), 2u);
}

TEST(QyFileTest, HostileFilesAreRefusedWithAMessageNamingTheFault) {
    const std::string good = BuildQyFile(QyrethSettings{}, 0, {item("a", 0), item("b", 1)});
    // The first title is the single byte "a", so the second entry begins 52 + 1 bytes after the
    // first.
    const std::size_t entry0 = 370, entry1 = 370 + 52 + 1;
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* expected; // part of the message
    };
    // Cuts the file at the end of the second entry's fixed part, sets its title length and appends
    // a new title, so only the second title changes.
    auto setTitle = [&](std::string& b, const std::string& t) {
        b.resize(entry1 + 52);
        putU32(b, entry1 + 32, static_cast<std::uint32_t>(t.size()));
        b += t;
    };
    // Stored lengths are read as signed, so 0xFFFFFFFF is reported as -1 and 0xFFFFFFF0 as -16.
    const std::vector<Case> cases = {
        {"empty file", [](std::string& b) { b.clear(); }, "途中で終わって"},
        {"other version", [](std::string& b) { b[4 + 9] = '1'; }, "バージョンが異なります"},
        {"magic without NUL", [](std::string& b) { b.replace(4 + 10, 10, "XXXXXXXXXX"); },
         "情報：qy_ver1.00XXXXXXXXXX"},
        {"header cut", [](std::string& b) { b.resize(200); }, "設定"},
        {"count zero", [](std::string& b) { putU32(b, 0, 0); }, "データ数が0"},
        {"count 2^31", [](std::string& b) { putU32(b, 0, 0x80000000u); }, "データ数（2147483648）"},
        {"count too high by one", [](std::string& b) { putU32(b, 0, 3); }, "データ数（3）"},
        // Fewer items claimed than the file holds: the rest would be lost at
        // the next save.
        {"count too low by one", [](std::string& b) { putU32(b, 0, 1); }, "データ数（1）"},
        {"bytes after the last entry", [](std::string& b) { b += 'x'; }, "データ数（2）"},
        {"negative kinsoku length", [](std::string& b) { putU32(b, 4 + 300, 0xFFFFFFFF); },
         "禁則文字列の長さ（-1）"},
        {"huge kinsoku length", [](std::string& b) { putU32(b, 4 + 304, 0x7FFFFFFF); },
         "禁則文字列"},
        {"negative title length", [=](std::string& b) { putU32(b, entry0 + 32, 0xFFFFFFF0); },
         "データ1のタイトルの長さ（-16）"},
        {"title past the end", [=](std::string& b) { putU32(b, entry1 + 32, 2); },
         "データ2のタイトルの長さ（2）"},
        {"slash", [&](std::string& b) { setTitle(b, "../x"); }, "../x"},
        {"backslash", [&](std::string& b) { setTitle(b, "..\\x"); }, "使えません"},
        {"dot dot", [&](std::string& b) { setTitle(b, ".."); }, "フォルダを指す"},
        {"control char", [&](std::string& b) { setTitle(b, "a\nb"); }, "a?b"},
        {"empty title", [&](std::string& b) { setTitle(b, ""); }, "空のタイトル"},
        {"leading blank", [&](std::string& b) { setTitle(b, " b"); }, "空白"},
        {"duplicate", [&](std::string& b) { setTitle(b, "a"); }, "「a」が重複"},
        {"same file name",
         [&](std::string& b) {
             // ≒ has two CP932 codes, 0x81E0 and the NEC code 0x8790.
             b.resize(entry0);
             putU32(b, entry0 + 32, 2);
             std::string e0(52, '\0');
             putU32(e0, 32, 2);
             b += e0 + "\x81\xE0" + e0 + "\x87\x90";
         },
         "重複"},
    };
    // Each case damages a fresh copy of the good file.
    for (const Case& c : cases) {
        std::string b = good;
        c.damage(b);
        QyReadResult r = ParseQyFile(b);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.expected)))
            << c.name << ": " << r.error.toStdString();
        // Even a refused read never returns more items than the file's two entries.
        EXPECT_TRUE(r.contents.Items.size() <= 2) << c.name;
    }
}

TEST(QyFileTest, HeaderValuesAreBroughtIntoTheSettingsRanges) {
    struct Case {
        const char* name;
        std::function<void(QyrethSettings&)> set;
        std::function<std::int32_t(const QyrethSettings&)> get;
        std::int32_t expected;
        const char* reported; // empty: in range, nothing said
    };
    // Worked: 1000 page lines becomes 999 with one message, while 999 is kept with none; a zero
    // window width becomes 100.
    const std::vector<Case> cases = {
        {"huge editor font", [](QyrethSettings& s) { s.DefaultFontSize = 100000; },
         [](const QyrethSettings& s) { return s.DefaultFontSize; }, 200,
         "テキストのフォントサイズ：100000 → 200"},
        {"zero label font", [](QyrethSettings& s) { s.LblFontSize = 0; },
         [](const QyrethSettings& s) { return s.LblFontSize; }, 4, "ラベルのフォントサイズ：0 → 4"},
        {"negative tree font", [](QyrethSettings& s) { s.TreFontSize = -9; },
         [](const QyrethSettings& s) { return s.TreFontSize; }, 4, "ツリーのフォントサイズ"},
        {"zero page characters", [](QyrethSettings& s) { s.DefinablePageStrs = 0; },
         [](const QyrethSettings& s) { return s.DefinablePageStrs; }, 1, "指定頁の字数：0 → 1"},
        {"page lines 1000", [](QyrethSettings& s) { s.DefinablePageLines = 1000; },
         [](const QyrethSettings& s) { return s.DefinablePageLines; }, 999, "指定頁の行数"},
        {"page lines 999", [](QyrethSettings& s) { s.DefinablePageLines = 999; },
         [](const QyrethSettings& s) { return s.DefinablePageLines; }, 999, ""},
        {"zero window", [](QyrethSettings& s) { s.Width = 0, s.LeftPanelWidth = 50; },
         [](const QyrethSettings& s) { return s.Width; }, 100, "ウィンドウの幅"},
        {"negative margin", [](QyrethSettings& s) { s.Margin = -1; },
         [](const QyrethSettings& s) { return s.Margin; }, 0, "マージン"},
        {"scroll interval 10^6", [](QyrethSettings& s) { s.AutoScrollInterval = 1000000; },
         [](const QyrethSettings& s) { return s.AutoScrollInterval; }, 999999, "自動スクロール"},
        {"scroll interval 0", [](QyrethSettings& s) { s.AutoScrollInterval = 0; },
         [](const QyrethSettings& s) { return s.AutoScrollInterval; }, 0, ""},
        {"ruby height 1", [](QyrethSettings& s) { s.RubyFontHeight = 1; },
         [](const QyrethSettings& s) { return s.RubyFontHeight; }, 2, "ルビの大きさ"},
        {"ruby beyond the line gap", [](QyrethSettings& s) { s.RubyMargin = 500; },
         [](const QyrethSettings& s) { return s.RubyMargin; }, 20, "ルビの距離"},
        {"indent", [](QyrethSettings& s) { s.NodeLength = INT32_MIN; },
         [](const QyrethSettings& s) { return s.NodeLength; }, 0, "ノード長"},
    };
    // Each case changes one setting in a built file and reads it back, expecting the value brought
    // into range and, when it changed, exactly one message naming it.
    for (const Case& c : cases) {
        QyrethSettings s;
        c.set(s);
        QyReadResult r = ParseQyFile(BuildQyFile(s, 0, {item("a", 0)}));
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(c.get(r.contents.Settings), c.expected) << c.name;
        // An empty reported string means the value was in range and nothing is listed as adjusted.
        if (*c.reported == '\0') {
            EXPECT_TRUE(r.adjusted.isEmpty())
                << c.name << ": " << r.adjusted.join("|").toStdString();
        } else {
            ASSERT_EQ(r.adjusted.size(), 1) << c.name << ": " << r.adjusted.join("|").toStdString();
            EXPECT_TRUE(r.adjusted[0].contains(QString::fromUtf8(c.reported)))
                << c.name << ": " << r.adjusted[0].toStdString();
        }
    }
    // The defaults are all in range.
    EXPECT_TRUE(ParseQyFile(BuildQyFile(QyrethSettings{}, 0, {item("a", 0)})).adjusted.isEmpty());
}

TEST(QyFileTest, EveryTruncationIsRefused) {
    const std::string good = BuildQyFile(QyrethSettings{}, 0, {item("abc", 0), item(kSo, 1)});
    // Every prefix shorter than the whole file, the empty one included, must be refused with a
    // message, and the whole file must be accepted.
    for (std::size_t n = 0; n < good.size(); ++n) {
        QyReadResult r = ParseQyFile(std::string_view(good).substr(0, n));
        EXPECT_FALSE(r.ok) << n;
        EXPECT_FALSE(r.error.isEmpty()) << n;
    }
    EXPECT_TRUE(ParseQyFile(good).ok);
}

TEST(QyFileTest, ReadTitlesInEntryOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.qy");
    std::vector<std::string> titles{"stale"};
    // A missing file fails, and the stale title is cleared even then.
    EXPECT_FALSE(ReadTitles(path, titles));
    EXPECT_TRUE(titles.empty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string b =
        BuildQyFile(QyrethSettings{}, 0, {item("z", 0), item(kSo, 1), item("a", 2)});
    f.write(b.data(), static_cast<qint64>(b.size()));
    f.close();
    ASSERT_TRUE(ReadTitles(path, titles));
    // Titles come back in entry order, not sorted, so "z" stays before "a".
    EXPECT_EQ(titles, (std::vector<std::string>{"z", kSo, "a"}));
}
