// Folioset's intake: hand-off jobs, sound and hostile, and the texts a user
// adds (Aozora notation, hierarchical files).
#include "print/JobIntake.h"
#include "TestText.h"
#include "core/PrintJobWriter.h"
#include "print/PrintData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;

namespace {

// On failure the ASSERT returns from this helper only, and the test goes on with the file
// unwritten.
void put(const QString& path, std::string_view bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Four bytes, least significant first: int32(1) gives 01 00 00 00, and int32(-1) gives four FF
// bytes.
std::string int32(std::int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

std::vector<std::string> titles(const PrintJob& job) {
    std::vector<std::string> t;
    for (const PrintData& d : job.Documents)
        t.push_back(u8(d.Title));
    return t;
}

std::string inlineTriple(const char* base, const char* text) {
    // Builds the inline ruby form that conversion should produce, with base and text between the
    // three <r"n> markers.
    return "<r\"1>" + sj(base) + "<r\"2>" + sj(text) + "<r\"3>";
}

class JobIntakeTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    // The job lives under Temp/Job so that a ../x entry resolves to Temp/x.txt, which the hostile
    // cases plant.
    QString job() const { return home.filePath("Temp/Job"); }
    QString zPreData() const { return job() + "/ZPreData.dat"; }

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(job()));
        // The header names a font and the two forbidden-character sets, which the first test reads
        // back.
        put(zPreData(), core::zPreDataBytes("IPAMincho", sj("、。"), sj("「")));
        put(job() + "/一.txt", sj("吾輩は猫である。\r\n名前はまだ無い。\r\n"));
        put(job() + "/二.txt", sj("二の本文\r\n"));
        // The side file of 一: ねこ over 猫.
        TRubyStruct r;
        // Offsets are CP932 bytes: 吾輩は takes bytes 0 to 5 and 猫 takes 6 and 7, so BaseEnd 8 is one
        // past its last byte.
        r.ParIndex = 0;
        r.BaseStart = 6;
        r.BaseEnd = 8;
        r.setText(sj("ねこ"));
        // The side file shares the title of 一.txt, and that title decides which text it annotates.
        ASSERT_TRUE(RubySaveToFile(job() + "/一.rby", {r}));
    }
};

TEST_F(JobIntakeTest, aSoundJobBringsKinsokuTextsAndAnnotations) {
    // List order sets document order: 二 comes before 一.
    put(job() + "/PrintList.dat", sj("二\r\n一\r\n"));
    PrintJob j;
    QString error;
    ASSERT_TRUE(loadHandoff(zPreData(), j, &error)) << error.toStdString();
    EXPECT_EQ(j.FontName, "IPAMincho");
    EXPECT_EQ(j.ForbiddenLineTop, sj("、。"));
    EXPECT_EQ(j.ForbiddenLineBottom, sj("「"));
    EXPECT_EQ(titles(j), (std::vector<std::string>{"二", "一"}));
    EXPECT_EQ(j.Documents[1].Text, sj("吾輩は猫である。\r\n名前はまだ無い。\r\n"));
    ASSERT_EQ(j.Documents[1].SourceRubies.size(), 1u);
    EXPECT_EQ(j.Documents[1].SourceRubies[0].text(), sj("ねこ"));
    EXPECT_TRUE(j.Documents[0].SourceRubies.empty());
    EXPECT_TRUE(j.Problems.isEmpty());
}

// Hostile jobs: what is refused, what is named, what is still loaded.
struct HostileCase {
    const char* name;
    std::string zPreData;  ///< empty: the sound one
    std::string printList; ///< CP932
    bool loads;
    std::vector<std::string> documents;
    int problems;
};

TEST_F(JobIntakeTest, hostileJobsAreRefusedOrLoadTheRest) {
    // A 16-byte header text padded with zero bytes; each hostile case appends its own 32-bit
    // fields.
    const std::string header("Folioset_ver01\0\0", 16);
    const std::vector<HostileCase> cases = {
        {"negative N", header + int32(-1) + int32(0) + int32(0), sj("一\r\n"), false, {}, 0},
        {"N past the end",
         header + int32(2) + int32(1000) + int32(0) + "ab",
         sj("一\r\n"),
         false,
         {},
         0},
        {"short header", header + int32(0), sj("一\r\n"), false, {}, 0},
        {"../x", "", sj("../x\r\n一\r\n../x\r\n"), true, {"一"}, 1},
        {"TAB in a title", "", sj("二\r\n一\tx\r\n"), true, {"二"}, 1},
        {"backslash, colon, dot-dot", "", sj("a\\b\r\nc:d\r\n..\r\n一\r\n"), true, {"一"}, 3},
        {"undecodable byte", "", std::string("\xEB\x40\r\n") + sj("二\r\n"), true, {"二"}, 1},
        {"missing .txt", "", sj("無い\r\n一\r\n"), true, {"一"}, 1},
        {"duplicate title", "", sj("一\r\n一\r\n"), true, {"一", "一"}, 0},
    };
    // A file outside the job that "../x" would reach.
    put(home.filePath("Temp/x.txt"), "outside\r\n");
    // A case either refuses the whole job with the not-prepared message and no documents, or loads
    // the sound entries and names each refused one. ../x listed twice is named once, and a
    // duplicate title is loaded twice with no problem.
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty zPreData in a case stands for the sound header with empty strings.
        put(zPreData(), c.zPreData.empty() ? core::zPreDataBytes("", "", "") : c.zPreData);
        put(job() + "/PrintList.dat", c.printList);
        PrintJob j;
        QString error;
        EXPECT_EQ(loadHandoff(zPreData(), j, &error), c.loads);
        if (!c.loads) {
            EXPECT_EQ(error, QStringLiteral("印刷の準備ができていません."));
        }
        EXPECT_EQ(titles(j), c.documents);
        // Problems are joined into the failure message so it shows what was named.
        EXPECT_EQ(j.Problems.size(), c.problems) << j.Problems.join('\n').toStdString();
        for (const PrintData& d : j.Documents)
            EXPECT_NE(d.Text, "outside\r\n");
    }
}

TEST_F(JobIntakeTest, duplicateTitlesKeepTheirOwnAnnotations) {
    put(job() + "/PrintList.dat", sj("一\r\n一\r\n"));
    PrintJob j;
    ASSERT_TRUE(loadHandoff(zPreData(), j, nullptr));
    ASSERT_EQ(j.Documents.size(), 2u);
    // Clearing the first copy's annotations must not touch the second's, so each document holds
    // its own list.
    j.Documents[0].SourceRubies.clear();
    EXPECT_EQ(j.Documents[1].SourceRubies.size(), 1u);
}

TEST_F(JobIntakeTest, aSideFileThatLiesAboutItsCountLeavesTheTextWithoutAnnotations) {
    // A count of 1000 with only 48 bytes after it: the side file is dropped as a whole, one
    // problem is named, and the text still loads.
    put(job() + "/一.rby", int32(1000) + std::string(48, '\0'));
    put(job() + "/PrintList.dat", sj("一\r\n"));
    PrintJob j;
    ASSERT_TRUE(loadHandoff(zPreData(), j, nullptr));
    ASSERT_EQ(j.Documents.size(), 1u);
    EXPECT_TRUE(j.Documents[0].SourceRubies.empty());
    EXPECT_EQ(j.Problems.size(), 1);
}

TEST_F(JobIntakeTest, missingFilesSayWhatIsNotPrepared) {
    PrintJob j;
    QString error;
    // SetUp writes no PrintList.dat, so the header loads but the list is missing, and the error
    // gains a line naming it.
    EXPECT_FALSE(loadHandoff(zPreData(), j, &error)); // no PrintList.dat
    EXPECT_EQ(error,
              QStringLiteral("印刷の準備ができていません.\r\n::PrintListファイルがありません."));
    // The header's fields are filled in even though the load fails.
    EXPECT_EQ(j.ForbiddenLineTop, sj("、。"));
    // A path that does not exist gives only the first line of the error.
    EXPECT_FALSE(loadHandoff(home.filePath("none.dat"), j, &error));
    EXPECT_EQ(error, QStringLiteral("印刷の準備ができていません."));
}

TEST_F(JobIntakeTest, aTextFileInPlaceOfAJobIsAddedAsOneDocument) {
    const QString path = home.filePath("猫.txt");
    // A .txt path in place of the header gives one document titled by the file's base name. The
    // Aozora ruby is split out and the tab becomes four spaces.
    put(path, sj("｜吾輩《わがはい》は\t猫") + "\r\n");
    PrintJob j;
    ASSERT_TRUE(loadHandoff(path, j, nullptr));
    ASSERT_EQ(j.Documents.size(), 1u);
    EXPECT_EQ(u8(j.Documents[0].Title), "猫");
    EXPECT_EQ(j.Documents[0].Text, sj("吾輩は    猫\r\n"));
    ASSERT_EQ(j.Documents[0].SourceRubies.size(), 1u);
    // Once ｜ and the reading are removed, 吾輩 is bytes 0 to 3, so BaseEnd is 4.
    EXPECT_EQ(j.Documents[0].SourceRubies[0].BaseEnd, 4);
}

// Aozora notation as the print program converts it.
TEST(AozoraIntake, emphasisRubyAndWhatStaysPlain) {
    struct Case {
        const char* in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"今日は晴れ［＃「晴れ」に傍点］", sj("今日は") + inlineTriple("晴れ", "傍点")},
        // A 」に earlier in the text is not the note's.
        {"「雨」に濡れ、晴れ［＃「晴れ」に丸傍点］",
         sj("「雨」に濡れ、") + inlineTriple("晴れ", "丸傍点")},
        {"空［＃「空」に白丸傍点］と海［＃「海」に二重丸傍点］",
         inlineTriple("空", "白丸傍点") + sj("と") + inlineTriple("海", "二重丸傍点")},
        // The run before the note is not its base: nothing is removed.
        {"雨［＃「晴れ」に傍点］", sj("雨［＃「晴れ」に傍点］")},
        // The base must start at a character boundary: ア (83 41) ends in 'A'.
        {"アA［＃「A」に傍点］", sj("ア") + inlineTriple("A", "傍点")},
        {"｜吾輩《わがはい》", inlineTriple("吾輩", "わがはい")},
        {"猫の漢字《かんじ》", sj("猫の") + inlineTriple("漢字", "かんじ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(u8(aozoraToInline(sj(c.in), kDefaultRubyDiv)), u8(c.out)) << c.in;
}

TEST(AozoraIntake, programNotationIsTakenAsItIsWithTheChosenTemplate) {
    // The template <x0> gives the markers <x1>, <x2> and <x3> for base, ruby and end. The Aozora
    // 《》 after them stays as plain text.
    IntakeOptions options;
    options.rubyType = kRubyTypeProgram;
    options.rubyDiv = "<x0>";
    const PrintData d =
        textDocument("<x1>" + sj("猫") + "<x2>" + sj("ねこ") + "<x3>" + sj("《だ》"), "t", options);
    EXPECT_EQ(d.Text, sj("猫《だ》\r\n"));
    ASSERT_EQ(d.SourceRubies.size(), 1u);
    EXPECT_EQ(d.SourceRubies[0].text(), sj("ねこ"));
}

TEST(HierarchicalIntake, oneDocumentPerHeadingAndTheTextBeforeTheFirst) {
    QStringList problems;
    const std::vector<PrintData> docs = hierarchicalDocuments(
        sj("前書き\r\n.一\r\n本文\r\n..二\r\n猫［＃「猫」に傍点］\r\n.a/b\r\n消える\r\n.a/b\r\n"),
        sj("ファイル"), IntakeOptions(), &problems);
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(u8(docs[0].Title), "ファイル");
    EXPECT_EQ(docs[0].Text, sj("前書き\r\n"));
    EXPECT_EQ(u8(docs[1].Title), "一");
    EXPECT_EQ(docs[1].Text, sj("本文\r\n\r\n"));
    EXPECT_EQ(u8(docs[2].Title), "二");
    EXPECT_EQ(docs[2].Text, sj("猫\r\n\r\n"));
    ASSERT_EQ(docs[2].SourceRubies.size(), 1u);
    EXPECT_EQ(problems.size(), 1); // named once
    // A first line starting with a dot marks the text as hierarchical; a first line without one
    // does not.
    EXPECT_TRUE(isHierarchical(sj(".一\r\n")));
    EXPECT_FALSE(isHierarchical(sj("一\r\n")));
}

} // namespace
