#include "controls/edit/RubyStruct.h"
#include "platform/Cp932.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

TRubyStruct record(int p, int s, int e, const char* utf8) {
    TRubyStruct r;
    r.ParIndex = p;
    r.BaseStart = s;
    r.BaseEnd = e;
    r.setText(sjis(utf8));
    return r;
}

} // namespace

TEST(RubyNotation, WritesAndReadsBackARubyInsideAParagraph) {
    const std::string para = sjis("吾輩猫也");
    const std::string text =
        RubyArrToRubyText({para}, {record(0, 2, 6, "はいね")}, kDefaultRubyDiv);
    EXPECT_EQ(text, sjis("吾<r\"1>輩猫<r\"2>はいね<r\"3>也\r\n"));
    EXPECT_EQ(GetRubyStructNum(text, kDefaultRubyDiv), 1);
    NotationResult back = RubyTextToRubyArr(text, kDefaultRubyDiv);
    EXPECT_FALSE(back.malformed);
    EXPECT_EQ(back.plain, para + "\r\n");
    ASSERT_EQ(back.records.size(), 1u);
    EXPECT_EQ(back.records[0], record(0, 2, 6, "はいね"));
}

TEST(RubyNotation, PastedNotationStartsAtTheCaret) {
    const std::string line =
        sjis("<r\"1>一<r\"2>いち<r\"3>と<r\"1>二<r\"2>に<r\"3>\r\n次<r\"1>行<r\"2>ぎょう<r\"3>");
    NotationResult r = RubyTextToRubyArr(line, kDefaultRubyDiv, 4, 10);
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[0], record(4, 10, 12, "いち"));
    EXPECT_EQ(r.records[1], record(4, 14, 16, "に"));
    EXPECT_EQ(r.records[2], record(5, 2, 4, "ぎょう")); // the next paragraph counts from 0
    EXPECT_EQ(r.plain, sjis("一と二\r\n次行"));
}

TEST(RubyNotation, BadTriplesStopTheReadingAndStayPlain) {
    struct Case {
        const char* text;
        std::size_t records;
    } cases[] = {
        {"<r\"1>甲<r\"2>こう<r\"3>、<r\"1>乙\r\n<r\"2>おつ<r\"3>", 1}, // line break in a base
        {"<r\"1>甲<r\"2>こう\r\n<r\"3>", 0},                           // line break in a reading
        {"<r\"1>甲<r\"3>こう<r\"2>", 0},                               // markers out of order
        {"<r\"1>甲<r\"2>ああああああああああああああああ<r\"3>", 0},   // 32 bytes: too long
    };
    for (const Case& c : cases) {
        const std::string text = sjis(c.text);
        NotationResult r = RubyTextToRubyArr(text, kDefaultRubyDiv);
        EXPECT_TRUE(r.malformed) << c.text;
        EXPECT_EQ(r.records.size(), c.records) << c.text;
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("ルビ区切り文字が正確ではありません.")));
        // Nothing is lost: the unread rest is still there as text.
        EXPECT_NE(r.plain.find(sjis("<r\"")), std::string::npos) << c.text;
    }
}

TEST(RubyNotation, TemplateMarkers) {
    EXPECT_EQ(rubyMarkers("ab").open, "<r\"1>"); // too short: the default
    RubyMarkers m = rubyMarkers("ABC0>");
    EXPECT_EQ(m.open, "ABC1>");
    EXPECT_EQ(m.middle, "ABC2>");
    EXPECT_EQ(m.close, "ABC3>");
    TRubyStruct r;
    EXPECT_FALSE(r.setText(std::string(32, 'a'))); // never past the field
    EXPECT_TRUE(r.setText(std::string(31, 'a')));
}

TEST(RubyKinds, StickyNotesAndEmphasisMarks) {
    EXPECT_EQ(rubyKind(sjis("赤付箋")), RubyKind::StickyNote);
    EXPECT_EQ(stickyNoteColor(sjis("赤付箋")), 0x0000FFu);
    EXPECT_EQ(stickyNoteColor(sjis("黄付箋")), 0x00FFFFu);
    EXPECT_EQ(stickyNoteColor(sjis("青付箋")), 0xFF0000u);
    EXPECT_EQ(stickyNoteColor(sjis("緑付箋")), 0xFF0000u);
    EXPECT_EQ(rubyKind(sjis("丸傍点")), RubyKind::Emphasis);
    EXPECT_EQ(rubyKind(sjis("わがはい")), RubyKind::Ruby);
    EXPECT_EQ(ChangeBouten(""), sjis("ヽ"));
    EXPECT_EQ(ChangeBouten(sjis("丸")), sjis("●"));
    EXPECT_EQ(ChangeBouten(sjis("白丸")), sjis("○"));
    EXPECT_EQ(ChangeBouten(sjis("二重丸")), sjis("◎"));
    EXPECT_EQ(ChangeBouten(sjis("三角")), "");
}

TEST(RubyList, KeepsOrderAndRefusesOverlaps) {
    RubyList list;
    list.RubyOnArr(record(1, 4, 8, "b"));
    list.RubyOnArr(record(0, 6, 8, "a"));
    EXPECT_EQ(list.RubyOnArr(record(1, 0, 2, "c")), 1);
    EXPECT_EQ(list.Records()[0].ParIndex, 0);
    EXPECT_EQ(list.Records()[2].BaseStart, 4);
    // Ending exactly where one begins overlaps; beginning where one ends does not.
    EXPECT_TRUE(list.overlaps(1, 2, 4));
    EXPECT_FALSE(list.overlaps(1, 8, 10));
    EXPECT_TRUE(list.overlaps(1, 6, 10)); // starts inside
    EXPECT_TRUE(list.overlaps(1, 4, 5));  // same start
    int past = 0;
    EXPECT_EQ(list.RubyHitIndex(1, &past), 2);
    EXPECT_EQ(past, 3);
    list.RubyOnArr(record(2, 0, 2, "赤付箋"));
    list.RubyOnArr(record(3, 0, 2, "青付箋"));
    EXPECT_EQ(list.GetRubyFindNum(sjis("付箋"), true), 2);
    int s = 0, e = 0;
    EXPECT_EQ(list.GetRubyFindPos(sjis("付箋"), 1, &s, &e, true), 3);
    EXPECT_EQ(list.GetRubyFindPos(sjis("付箋"), 2, &s, &e, true), -1);
}

TEST(RubyFile, RoundTripAndHostileFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.rby");
    const std::vector<std::string> paras = {sjis("吾輩は猫"), sjis("である")};
    std::vector<TRubyStruct> records = {record(0, 0, 4, "わがはい"), record(1, 2, 4, "る")};
    ASSERT_TRUE(RubySaveToFile(path, records));
    EXPECT_EQ(QFile(path).size(), 4 + 2 * 48);
    RubyFileResult back = RubyLoadFromFile(path, &paras);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.records, records);

    ASSERT_TRUE(RubySaveToFile(path, {}));
    EXPECT_TRUE(RubyLoadFromFile(path, &paras).records.empty());

    // A count the file cannot hold is refused; bad records are dropped.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xff\xff\xff\x7f", 4));
    f.close();
    EXPECT_FALSE(RubyLoadFromFile(path, &paras).ok);
    std::vector<TRubyStruct> bad = {record(0, 1, 4, "x"), // inside a character
                                    record(5, 0, 2, "y"), // no such paragraph
                                    record(1, 4, 2, "z"), // end before start
                                    record(1, 0, 2, "ok")};
    ASSERT_TRUE(RubySaveToFile(path, bad));
    RubyFileResult checked = RubyLoadFromFile(path, &paras);
    EXPECT_EQ(checked.dropped, 3);
    ASSERT_EQ(checked.records.size(), 1u);
    EXPECT_EQ(checked.records[0].text(), "ok");
    EXPECT_FALSE(RubySaveToFile(dir.filePath("missing/a.rby"), records));
}

namespace {

// One side-file record, byte for byte (text field given whole, 32 bytes).
QByteArray rawRecord(int p, int s, int e, int len, const QByteArray& text32) {
    QByteArray out;
    for (int v : {p, s, e, len})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
    QByteArray t = text32.left(32);
    t.append(QByteArray(32 - t.size(), '\0'));
    return out + t;
}

QByteArray sideFile(const std::vector<QByteArray>& records) {
    QByteArray out;
    const auto n = static_cast<unsigned>(records.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xFF);
    for (const QByteArray& r : records)
        out += r;
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// A record whose text holds a control character is dropped (written as
// notation a line break would split its paragraph); bytes after a text's
// terminator are cleared, so the record equals one made from its text.
TEST(RubyFile, ControlCharactersAreRefusedAndPaddingIsCleared) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.rby");
    const std::vector<std::string> paras = {"abcdefghijkl"};
    struct Case {
        const char* name;
        QByteArray text;
        bool kept;
    } cases[] = {
        {"plain", "ab", true},      {"CR LF", "a\r\nb", false}, {"LF", "a\nb", false},
        {"CR", "a\rb", false},      {"tab", "a\tb", false},     {"unit separator", "a\x1f", false},
        {"delete", "a\x7f", false}, {"kana", "\x82\xa0", true},
    };
    for (const Case& c : cases) {
        writeFile(path, sideFile({rawRecord(0, 2, 4, static_cast<int>(c.text.size()), c.text)}));
        for (const auto* given : {&paras, static_cast<const std::vector<std::string>*>(nullptr)}) {
            const RubyFileResult r = RubyLoadFromFile(path, given);
            ASSERT_TRUE(r.ok) << c.name;
            EXPECT_EQ(r.records.size(), c.kept ? 1u : 0u) << c.name;
            EXPECT_EQ(r.dropped, c.kept ? 0 : 1) << c.name;
        }
    }
    QByteArray padded("ruby\0garbage after the end", 27);
    writeFile(path, sideFile({rawRecord(0, 2, 4, 4, padded)}));
    const RubyFileResult r = RubyLoadFromFile(path, &paras);
    ASSERT_EQ(r.records.size(), 1u);
    TRubyStruct clean;
    clean.ParIndex = 0, clean.BaseStart = 2, clean.BaseEnd = 4;
    clean.setText("ruby");
    EXPECT_EQ(r.records[0], clean);
}

// A record that does not fit the text never hides a good one it overlaps:
// the fit is checked first, then the overlap (with the paragraphs given,
// and through keepFitting for a reader that checks against its own text).
TEST(RubyFile, FitIsCheckedBeforeOverlap) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.rby");
    const std::vector<std::string> paras = {sjis("吾輩は猫")};
    writeFile(path, sideFile({rawRecord(0, 0, 3, 1, "x"),  // ends inside 輩
                              rawRecord(0, 0, 99, 1, "y"), // ends past the paragraph
                              rawRecord(0, 2, 4, 1, "g")}));
    const RubyFileResult checked = RubyLoadFromFile(path, &paras);
    ASSERT_EQ(checked.records.size(), 1u);
    EXPECT_EQ(checked.records[0].text(), "g");
    EXPECT_EQ(checked.dropped, 2);
    RubyFileResult unchecked = RubyLoadFromFile(path, nullptr);
    ASSERT_EQ(unchecked.records.size(), 3u); // left to the reader that knows the text
    EXPECT_EQ(keepFitting(unchecked.records, 1,
                          [&paras](int p) -> const std::string& { return paras[p]; }),
              2);
    ASSERT_EQ(unchecked.records.size(), 1u);
    EXPECT_EQ(unchecked.records[0].text(), "g");
}

// overlaps answers by binary search what a walk over the paragraph's
// annotations would: compared with that walk for every base of a row.
TEST(RubyList, OverlapsAgreesWithAWalkOverThePargraph) {
    RubyList list;
    for (auto [s, e] : {std::pair{2, 4}, {4, 7}, {10, 11}, {15, 20}})
        list.RubyOnArr(record(1, s, e, "r"));
    list.RubyOnArr(record(0, 0, 30, "r"));
    list.RubyOnArr(record(2, 0, 30, "r"));
    for (int start = 0; start < 24; ++start)
        for (int end = start + 1; end < 25; ++end) {
            bool walk = false;
            for (const TRubyStruct& r : list.Records())
                if (r.ParIndex == 1 &&
                    ((start < r.BaseStart && r.BaseStart <= end) || r.BaseStart == start ||
                     (r.BaseStart < start && start < r.BaseEnd)))
                    walk = true;
            EXPECT_EQ(list.overlaps(1, start, end), walk) << start << "-" << end;
        }
    EXPECT_FALSE(list.overlaps(3, 0, 5));
}
