// Hierarchical text import and export, and the Aozora Bunko notation.
#include "core/HierText.h"
#include "CorpusHeadings.h"
#include "TestFiles.h"
#include "core/AozoraNotation.h"
#include "core/FileSet.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;
using testfiles::kStart;

using corpusheadings::corpusWithHeadings;

namespace {

// Tables are written in UTF-8; sj turns them into the CP932 bytes the converter works on, and u8
// turns results back for readable comparisons.
std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}
std::string u8(std::string_view cp932) {
    return platform::toUnicode(cp932).toStdString();
}

// Division template. The tests show that its markers are the template with the 0 replaced by 1, 2
// and 3, for start, divider and end.
const std::string kDiv = "<r\"0>";

// Program notation written with [ | ] for the markers, to keep tables short.
std::string prog(const char* utf8) {
    std::string s = sj(utf8);
    std::string out;
    // The replacement works byte by byte, so a table entry must not contain a character whose
    // second CP932 byte is 0x5B, 0x5D or 0x7C. ポ, 0x83 0x7C, would be split.
    for (char c : s) {
        if (c == '[')
            out += "<r\"1>";
        else if (c == '|')
            out += "<r\"2>";
        else if (c == ']')
            out += "<r\"3>";
        else
            out += c;
    }
    return out;
}

struct NotationCase {
    const char* aozora;
    const char* program;
};

// Forms that convert both ways and come back byte for byte.
const NotationCase kBothWays[] = {
    {"漢字《かんじ》", "[漢字|かんじ]"},
    {"今日は晴れ［＃「晴れ」に傍点］", "今日は[晴れ|傍点]"},
    {"今日［＃「今日」に傍点］", "[今日|傍点]"},
    {"あ［＃「あ」に丸傍点］い［＃「い」に白丸傍点］う［＃「う」に二重丸傍点］",
     "[あ|丸傍点][い|白丸傍点][う|二重丸傍点]"},
    {"其の男《をとこ》は", "其の[男|をとこ]は"},
    {"山々《やまやま》〆切《しめきり》", "[山々|やまやま][〆切|しめきり]"},
    {"｜ロンドン《倫敦》", "[ロンドン|倫敦]"},
    {"漢字｜文字《もじ》", "漢字[文字|もじ]"},
    {"漢《かん》字《じ》", "[漢|かん][字|じ]"},
    {"「鍵」［＃「「鍵」」に傍点］", "[「鍵」|傍点]"},
    {"鑑※［＃「金＋監」、第3水準1-93-17］［＃「鑑※［＃「金＋監」、第3水準1-93-17］」に傍点］",
     "[鑑※［＃「金＋監」、第3水準1-93-17］|傍点]"},
    {"一行目《いちぎょうめ》\r\n二行目《にぎょうめ》\r\n",
     "[一行目|いちぎょうめ]\r\n[二行目|にぎょうめ]\r\n"},
};

TEST(AozoraNotation, ConvertsTheFormsBothWays) {
    // Each case converts both ways and must come back byte for byte.
    for (const NotationCase& c : kBothWays) {
        SCOPED_TRACE(c.aozora);
        EXPECT_EQ(u8(ConvertNotation(kNotationAozora, kNotationProgram, sj(c.aozora), kDiv)),
                  u8(prog(c.program)));
        EXPECT_EQ(u8(ConvertNotation(kNotationProgram, kNotationAozora, prog(c.program), kDiv)),
                  c.aozora);
    }
}

TEST(AozoraNotation, KeepsEverythingElseAsPlainText) {
    const char* plain[] = {
        "｜",
        "あ｜い",
        "かな《かな》",
        "《よみ》",
        "｜《よみ》",
        "｜漢字《》",
        "｜漢字《かんじ",
        "｜漢字\r\n《かんじ》",
        "漢字《かん\r\nじ》",
        "漢字《かん｜じ》",
        "漢字《かん《じ》",
        "漢字《とてもながいよみがなとてもながいよみがな》",
        "漢字《傍点》",
        "あいう［＃「い」に傍点］",
        "あいう［＃「あい」に傍点］",
        "［＃「あ」に傍点］",
        "あ［＃「あ」に傍線］",
        "あ［＃「あ」に白ゴマ傍点］",
        "あ［＃「あ」は太字］",
        "［＃傍点］あ［＃傍点終わり］",
        "［＃ここから２字下げ］",
        "［＃「第一」は大見出し］",
        "［＃改頁］",
        "※［＃「言＋墟のつくり」、第4水準2-88-74］",
        "いろいろ／＼と、／″＼",
        "底本：「羅生門」岩波書店",
        "\x8E\x81\x74",         // 氏t: 》's bytes at offset 1
        "\x89\x96\x54\x93\x5F", // 塩T点: 傍点's bytes at offset 1
    };
    for (const char* p : plain) {
        // The two raw CP932 entries are used as they stand, since they are already bytes and not
        // UTF-8.
        const std::string s = p[0] == '\x8E' || p[0] == '\x89' ? std::string(p) : sj(p);
        SCOPED_TRACE(u8(s));
        // Every plain case is unchanged in both directions.
        EXPECT_EQ(ConvertNotation(kNotationAozora, kNotationProgram, s, kDiv), s);
        EXPECT_EQ(ConvertNotation(kNotationProgram, kNotationAozora, s, kDiv), s);
    }
}

TEST(AozoraNotation, ExportWritesTheBarOnlyWhereAReaderNeedsIt) {
    const NotationCase cases[] = {
        {"漢字｜語《ご》", "漢字[語|ご]"}, // a kanji stands before the base
        {"｜かな《カナ》", "[かな|カナ]"}, // the base is not kanji
        {"｜漢ア《かんあ》", "[漢ア|かんあ]"},
        {"字《じ》", "[字|じ]"}, // read from ｜字《じ》 as well
    };
    for (const NotationCase& c : cases)
        EXPECT_EQ(u8(ConvertNotation(kNotationProgram, kNotationAozora, prog(c.program), kDiv)),
                  c.aozora);
    // Import reads ｜字《じ》 the same as 字《じ》, so dropping the bar on export loses nothing.
    EXPECT_EQ(ConvertNotation(kNotationAozora, kNotationProgram, sj("｜字《じ》"), kDiv),
              prog("[字|じ]"));
}

TEST(AozoraNotation, DroppingAnnotationsKeepsTheBases) {
    // kNotationNone drops readings and emphasis marks and keeps only the base text.
    EXPECT_EQ(u8(ConvertNotation(kNotationProgram, kNotationNone,
                                 prog("[漢字|かんじ]と[今日|傍点]"), kDiv)),
              "漢字と今日");
    // A marker without its triple stays.
    EXPECT_EQ(ConvertNotation(kNotationProgram, kNotationNone, "a<r\"1>b", kDiv), "a<r\"1>b");
    // The template's own markers are used.
    EXPECT_EQ(ConvertNotation(kNotationAozora, kNotationProgram, sj("漢《かん》"), "ABC0>"),
              sj("ABC1>漢ABC2>かんABC3>"));
}

// ---------------------------------------------------------------- headings

struct Parsed {
    std::vector<int> levels;
    std::vector<std::string> titles;
    std::vector<std::string> texts;
};

Parsed levelsOf(const HierParseResult& r) {
    Parsed p;
    for (const HierItem& i : r.items) {
        p.levels.push_back(i.Level);
        p.titles.push_back(u8(i.Title));
        p.texts.push_back(i.Text);
    }
    return p;
}

TEST(HierText, ReadsTheFolderAndItemExample) {
    const std::string bytes("\x2E\x46\x0D\x0A\x2E\x2E\x41\x0D\x0A\x78\x0D\x0A");
    // The default title is "file" and the base level is 1.
    const HierParseResult r = ParseHierText(bytes, "file", 1, kDiv);
    ASSERT_TRUE(r.ok);
    const Parsed p = levelsOf(r);
    EXPECT_EQ(p.levels, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.titles, (std::vector<std::string>{"F", "A"}));
    EXPECT_EQ(p.texts, (std::vector<std::string>{"", "x\r\n"}));
}

TEST(HierText, PlacesLevelsPreamblesAndLineEnds) {
    struct Case {
        std::string bytes;
        std::vector<int> levels;
        std::vector<std::string> titles;
        std::vector<std::string> texts;
    } cases[] = {
        {"...A\r\nx\r\n", {1}, {"A"}, {"x\r\n"}},
        {".A\n...B\r.C\r\n..D\n", {1, 2, 1, 2}, {"A", "B", "C", "D"}, {"", "", "", ""}},
        {"pre\r\n\r\n.A\r\nx", {1, 1}, {"file", "A"}, {"pre\r\n\r\n", "x\r\n"}},
        {"no headings\r\nat all\r\n", {1}, {"file"}, {"no headings\r\nat all\r\n"}},
        {"", {1}, {"file"}, {""}},
        {".A\r\n\r\n\r\n", {1}, {"A"}, {"\r\n\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const HierParseResult r = ParseHierText(c.bytes, "file", 1, kDiv);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const Parsed p = levelsOf(r);
        EXPECT_EQ(p.levels, c.levels);
        EXPECT_EQ(p.titles, c.titles);
        EXPECT_EQ(p.texts, c.texts);
    }
}

TEST(HierText, RefusesBadTitlesWithTheReasonAndTheTitle) {
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {".A\r\n.A\r\n",
         "無題、もしくは同名のタイトル（見出し）がありました.\r\n「A」\r\nインポートを終了します."},
        {".A\r\n.\r\n",
         "無題、もしくは同名のタイトル（見出し）がありました.\r\n「」\r\nインポートを終了します."},
        {"../x\r\n", "タイトルに許されない文字がありました.\r\n「/x」\r\nインポートを終了します."},
        {".a\tb\r\n", "制御文字を含むタイトルがありました.\r\n「a?b」\r\nインポートを終了します."},
        {". A\r\n", "先頭か末尾が空白のタイトルがありました.\r\n「 A」\r\nインポートを終了します."},
        {"x\r\n.file\r\n", "無題、もしくは同名のタイトル（見出し）がありました."
                           "\r\n「file」\r\nインポートを終了します."},
        {"x\r\n", "フォルダを指すタイトルがありました.\r\n「..」\r\nインポートを終了します."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Only the last case passes ".." as the default title.
        const bool dotted = &c == &cases[std::size(cases) - 1];
        const HierParseResult r = ParseHierText(c.bytes, dotted ? ".." : "file", 1, kDiv);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.toStdString(), c.message);
        EXPECT_TRUE(r.items.empty() || !r.ok);
    }
}

TEST(HierText, ImportMakesAnUntitledDocumentAndLeavesTheOpenOneAlone) {
    QTemporaryDir work, files;
    // current has a file name, a text and a label width of 40. The import must build a separate
    // untitled state and leave current as it was.
    DocumentState current(work.path(), kStart, 40);
    current.DocFileName = files.filePath("doc/doc.qy");
    current.Data[0].Text = "kept\r\n";
    const DocumentState before = current;
    const QString good = files.filePath("novel.txt");
    testfiles::writeBytes(good, sj("序\r\n.一\r\n漢字《かんじ》\r\n..二\r\n"));
    const HierImportResult r = ImportHierText(good, current, kNotationAozora, kDiv);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const DocumentState& d = *r.state;
    ASSERT_EQ(d.DataCount(), 3u);
    // The preamble item takes the file's stem as its title.
    EXPECT_EQ(u8(d.Data[0].Title), "novel");
    EXPECT_EQ(d.Data[1].Text, prog("[漢字|かんじ]\r\n"));
    EXPECT_TRUE(d.DocFileName.isEmpty());
    EXPECT_TRUE(d.Modified);
    EXPECT_EQ(d.Data[2].LabelLeft, 20);
    EXPECT_EQ(d.Data[2].LabelWidth, 40);
    EXPECT_EQ(d.Data[2].LineCount, 20);
    // Imported items get distinct icon positions and distinct journal files.
    EXPECT_NE(d.Data[0].IconX == d.Data[1].IconX && d.Data[0].IconY == d.Data[1].IconY, true);
    EXPECT_NE(d.Data[0].URFile, d.Data[1].URFile);
    EXPECT_EQ(r.tree,
              (TreeOutline{{0, d.Data[0].Title}, {0, d.Data[1].Title}, {1, d.Data[2].Title}}));

    const QString bad = files.filePath("bad.txt");
    testfiles::writeBytes(bad, ".A\r\n.B\r\n.A\r\n");
    // A duplicate title and a missing file both fail without touching current.
    EXPECT_FALSE(ImportHierText(bad, current, 1, kDiv).ok);
    EXPECT_FALSE(ImportHierText(files.filePath("missing.txt"), current, 1, kDiv).ok);
    EXPECT_EQ(current.Data, before.Data);
    EXPECT_EQ(current.URNumber, before.URNumber);
    EXPECT_EQ(current.DocFileName, before.DocFileName);
}

TEST(HierText, ExportWritesEveryNodeAndNamesWhatReadsBackDifferently) {
    QTemporaryDir work, files;
    DocumentState doc(work.path(), kStart);
    // The title ".B" and the text line ".y" read back as headings, so export lists A and .B in
    // misread. The text is still written unchanged.
    doc.Data = {doc.newItem("A"), doc.newItem(".B")};
    doc.Data[0].Text = prog("x\r\n[漢字|かんじ]\r\n.y\r\n");
    doc.Data[1].Text = "z";
    const TreeOutline tree{{0, "F"}, {1, "A"}, {0, ".B"}};
    const HierExport e = BuildHierText(tree, inlineTexts(doc), kNotationAozora, kDiv);
    // The folder node F has no item and is written as a heading only, and "z" gains CRLF.
    EXPECT_EQ(u8(e.bytes), ".F\r\n..A\r\nx\r\n漢字《かんじ》\r\n.y\r\n..B\r\nz\r\n");
    EXPECT_EQ(e.misread, (std::vector<std::string>{"A", ".B"}));
    EXPECT_EQ(u8(BuildHierText(tree, inlineTexts(doc), kNotationNone, kDiv).bytes),
              ".F\r\n..A\r\nx\r\n漢字\r\n.y\r\n..B\r\nz\r\n");

    const QString out = files.filePath("out.txt");
    testfiles::writeBytes(out, "old");
    // A missing parent folder fails, while an existing file is overwritten.
    EXPECT_FALSE(
        ExportHierText(files.filePath("none/out.txt"), tree, inlineTexts(doc), 1, kDiv).ok);
    ASSERT_TRUE(ExportHierText(out, tree, inlineTexts(doc), 1, kDiv).ok);
    EXPECT_EQ(testfiles::readBytes(out),
              e.bytes.size() ? BuildHierText(tree, inlineTexts(doc), 1, kDiv).bytes : "");
    // ".txt" is added only when it is missing.
    EXPECT_EQ(exportFileName("a.txt"), "a.txt");
    EXPECT_EQ(exportFileName("a"), "a.txt");
}

// ------------------------------------------------------------------ corpus

QString corpusDir() {
    return QStringLiteral(QYRETH_CORPUS_DIR);
}

// Places where the export drops a ｜ the text did not need, as
// "file: excerpt"; any other difference is reported as such.
std::vector<std::string> differences(const std::string& name, const std::string& want,
                                     const std::string& got) {
    // Walks both strings in step. Where want has a ｜ that got lacks, it records an excerpt and
    // skips the bar's two bytes. Any other mismatch is recorded once and ends the walk. For want
    // "x｜煮" and got "x煮", one excerpt is recorded.
    std::vector<std::string> found;
    const std::string bar = sj("｜");
    std::size_t i = 0, j = 0;
    while (i < want.size() || j < got.size()) {
        if (i < want.size() && j < got.size() && want[i] == got[j]) {
            ++i;
            ++j;
            continue;
        }
        if (want.compare(i, bar.size(), bar) == 0) {
            // The excerpt runs from 8 bytes before the bar to 16 after, snapped to character
            // starts. The i > 8 guard keeps the unsigned start from wrapping.
            const std::size_t from = platform::floorBoundary(want, i > 8 ? i - 8 : 0);
            found.push_back(name + ": " +
                            u8(want.substr(from, platform::floorBoundary(want, i + 16) - from)));
            i += bar.size();
            continue;
        }
        found.push_back(name + ": differs at byte " + std::to_string(i));
        break;
    }
    return found;
}

TEST(HierTextCorpus, EveryTextComesBackByteForByte) {
    QDir dir(corpusDir());
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        GTEST_SKIP() << "no corpus at " << corpusDir().toStdString();
    QTemporaryDir work, files;
    std::vector<std::string> dropped;
    bool nested = false;
    for (const QString& name : names) {
        const std::string text = testfiles::readBytes(dir.filePath(name));
        const std::string stem = QFileInfo(name).completeBaseName().toStdString();
        std::size_t plainDrops = 0;
        // Each text is tested whole under one heading and split by corpusWithHeadings. The split
        // form must drop exactly as many bars as the whole one.
        for (bool split : {false, true}) {
            const std::string form =
                "." + stem + "\r\n" + (split ? corpusWithHeadings(text) : text);
            const QString path = files.filePath(QStringLiteral("form.txt"));
            testfiles::writeBytes(path, form);
            DocumentState current(work.path(), kStart);
            const HierImportResult r = ImportHierText(path, current, kNotationAozora, kDiv);
            ASSERT_TRUE(r.ok) << stem << ": " << r.error.toStdString();
            // Confirms that at least one split text yields a deeper level, so nesting is
            // exercised.
            if (split && stem == "dazai_ningen_shikkaku")
                for (const OutlineNode& n : r.tree)
                    nested = nested || n.Level > 0;
            const std::string back =
                BuildHierText(r.tree, inlineTexts(*r.state), kNotationAozora, kDiv).bytes;
            std::vector<std::string> d = differences(stem, form, back);
            if (!split) {
                plainDrops = d.size();
                dropped.insert(dropped.end(), d.begin(), d.end());
            } else {
                EXPECT_EQ(d.size(), plainDrops) << stem;
            }
            for (const std::string& s : d)
                EXPECT_EQ(s.find("differs"), std::string::npos) << s;
        }
    }
    EXPECT_TRUE(nested) << "dazai_ningen_shikkaku's split form has no nested heading";
    // The one ruby of the corpus written with a ｜ it did not need.
    EXPECT_EQ(dropped, (std::vector<std::string>{"natsume_yume_juya: ば》った｜煮〆《にしめ》"}));
}

// Runs the full path: import, Save As, reopen, export. The reopened export must equal the export
// taken before saving.
TEST(HierTextCorpus, ImportSaveReopenExport) {
    const QString file = corpusDir() + QStringLiteral("/dazai_ningen_shikkaku.txt");
    if (!QFileInfo::exists(file))
        GTEST_SKIP() << "no corpus at " << corpusDir().toStdString();
    QTemporaryDir work, files;
    const std::string form = ".dazai\r\n" + corpusWithHeadings(testfiles::readBytes(file));
    const QString path = files.filePath(QStringLiteral("form.txt"));
    testfiles::writeBytes(path, form);
    DocumentState current(work.path(), kStart);
    HierImportResult r = ImportHierText(path, current, kNotationAozora, kDiv);
    ASSERT_TRUE(r.ok);
    const std::string exported =
        BuildHierText(r.tree, inlineTexts(*r.state), kNotationAozora, kDiv).bytes;
    ASSERT_TRUE(
        SaveDataAs(files.filePath(QStringLiteral("doc")), *r.state, QyrethSettings{}, r.tree).ok);
    // LoadData returns a new state, so current serves only as the open document.
    LoadResult reopened = LoadData(r.state->DocFileName, current);
    ASSERT_TRUE(reopened.ok) << reopened.error.toStdString();
    EXPECT_EQ(reopened.tree, r.tree);
    EXPECT_EQ(
        BuildHierText(reopened.tree, inlineTexts(*reopened.state), kNotationAozora, kDiv).bytes,
        exported);
}

} // namespace
