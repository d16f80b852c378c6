// The text model: loading and reading the whole text, display lines and
// their counts, positions, titles and the caret. Widths are cells (half
// width 1, full width 2).

#include "controls/edit/TextModel.h"
#include "TestCorpus.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Our fixture, then every corpus text when the corpus is there.
std::vector<std::filesystem::path> corpusFiles() {
    std::vector<std::filesystem::path> files;
    if (testcorpus::haveCorpus()) {
        for (const auto& e : std::filesystem::directory_iterator(testcorpus::corpusDir()))
            if (e.path().extension() == ".txt")
                files.push_back(e.path());
    } else {
        std::cout << testcorpus::skipReason("every Aozora text round-trips byte for byte") << '\n';
    }
    std::sort(files.begin(), files.end());
    files.insert(files.begin(), testcorpus::fixture("sample.txt"));
    return files;
}

// Every structural invariant of the model, checked the slow way.
void expectConsistent(const TextModel& m) {
    ASSERT_GE(m.ParagraphCount(), 1);
    int line = 0;
    for (int p = 0; p < m.ParagraphCount(); ++p) {
        ASSERT_EQ(m.FirstLineOf(p), line) << "paragraph " << p;
        std::string joined;
        for (int k = 0; k < m.LineCountOf(p); ++k, ++line) {
            const DisplayLine l = m.Line(line);
            ASSERT_EQ(l.Paragraph, p);
            ASSERT_EQ(m.ParagraphOfLine(line), p);
            ASSERT_EQ(l.ParagraphEnd, k + 1 == m.LineCountOf(p));
            ASSERT_EQ(l.Title, m.GetFlagTitle(p));
            joined += l.Text;
        }
        ASSERT_EQ(joined, m.Paragraph(p));
    }
    ASSERT_EQ(line, m.LineCount());
}

class TextModelTest : public testing::Test {
protected:
    TextModelTest() { m.SetLineLength(8); } // four full-width characters
    TextModel m;
};

TEST_F(TextModelTest, EmptyTextIsOneEmptyParagraph) {
    m.SetText("");
    EXPECT_EQ(m.ParagraphCount(), 1);
    ASSERT_EQ(m.LineCount(), 1);
    EXPECT_TRUE(m.Line(0).ParagraphEnd);
    EXPECT_EQ(m.GetText(), "\r\n");
    EXPECT_TRUE(m.IsEmpty());
    m.SetText("\r\n"); // reading it back is stable
    EXPECT_EQ(m.ParagraphCount(), 1);
    EXPECT_EQ(m.GetText(), "\r\n");
}

TEST_F(TextModelTest, SplitsAtEveryKindOfLineEnd) {
    struct Case {
        std::string in;
        std::vector<std::string> paragraphs;
        StrNum caret;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}, {1, 0}},
        {"a\r\nbc", {"a", "bc"}, {1, 2}},
        {"a\rb\nc\r\n\r\nd", {"a", "b", "c", "", "d"}, {4, 1}},
        {"\n", {""}, {0, 0}},
        {"a\n\n", {"a", ""}, {1, 0}},
    };
    for (const Case& c : cases) {
        m.SetText(c.in);
        EXPECT_EQ(m.ParagraphCount(), static_cast<int>(c.paragraphs.size())) << c.in;
        for (int p = 0; p < m.ParagraphCount() && p < static_cast<int>(c.paragraphs.size()); ++p)
            EXPECT_EQ(m.Paragraph(p), c.paragraphs[p]) << c.in;
        EXPECT_EQ(m.GetParagraphStrNum(), c.caret) << c.in;
        EXPECT_EQ(m.LStr_PStr(m.GetLineStrNum()), c.caret) << c.in;
    }
}

TEST_F(TextModelTest, LoadingKeepsEveryByteOfTheText) {
    // Trailing spaces and control bytes of the first paragraph stay, and a
    // NUL byte is text like any other.
    const std::string text = std::string("ab \t \x01\r\nc\0d \r\n\0\r\n", 17);
    m.SetText(text);
    ASSERT_EQ(m.ParagraphCount(), 3);
    EXPECT_EQ(m.Paragraph(0), "ab \t \x01");
    EXPECT_EQ(m.Paragraph(1), std::string("c\0d ", 4));
    EXPECT_EQ(m.Paragraph(2), std::string("\0", 1));
    EXPECT_EQ(m.GetText(), text);
}

TEST_F(TextModelTest, CorpusTextsRoundTripByteForByte) {
    // A folder of this run's own: two test runs at once must not share it.
    const auto dir =
        std::filesystem::temp_directory_path() / ("textmodel_test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& path : corpusFiles()) {
        SCOPED_TRACE(path.filename().string());
        const std::string original = readFile(path);
        TextModel t;
        t.SetLineLength(40);
        t.SetText(original);
        EXPECT_EQ(t.GetText(), original);
        expectConsistent(t);

        // Load into an empty control, save, load again: nothing grows.
        TextModel a;
        ASSERT_TRUE(a.LoadFromFile(path.string()));
        const auto saved = dir / path.filename();
        ASSERT_TRUE(a.SaveToFile(saved.string()));
        TextModel b;
        ASSERT_TRUE(b.LoadFromFile(saved.string()));
        ASSERT_TRUE(b.SaveToFile(saved.string()));
        EXPECT_EQ(readFile(saved), original);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(TextModelTest, FileFailuresAreReported) {
    m.SetText("keep\r\n");
    EXPECT_FALSE(m.LoadFromFile("/nonexistent/dir/file.txt"));
    EXPECT_FALSE(m.LoadFromFile(std::filesystem::temp_directory_path().string())); // a folder
    EXPECT_EQ(m.GetText(), "keep\r\n");
    EXPECT_FALSE(m.SaveToFile("/nonexistent/dir/file.txt"));
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(m.SaveToFile("/dev/full")); // the write itself fails
    }
}

TEST_F(TextModelTest, LoadingIntoTextPastesAtTheCaret) {
    const auto path = std::filesystem::temp_directory_path() / "textmodel_paste.txt";
    std::ofstream(path, std::ios::binary) << "a\r\nb";
    m.SetText("XYZ");
    m.SetCaret({0, 1});
    ASSERT_TRUE(m.LoadFromFile(path.string()));
    // Each line of the file ends with CR LF, so the tail starts a paragraph.
    EXPECT_EQ(m.GetText(), "Xa\r\nb\r\nYZ\r\n");
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{2, 0}));
    std::filesystem::remove(path);
}

TEST_F(TextModelTest, PasteAtCaret) {
    struct Case {
        const char* paste;
        std::vector<std::string> paragraphs;
        StrNum caret;
    } cases[] = {
        {"x", {"abxcd"}, {0, 3}},
        {"x\r\n", {"abx", "cd"}, {1, 0}},
        {"x\r\ny\r\nz", {"abx", "y", "zcd"}, {2, 3}}, // after the old tail
        {"x\ny\n", {"abx", "y", "cd"}, {2, 0}},
        {"", {"abcd"}, {0, 2}},
    };
    for (const Case& c : cases) {
        m.SetText("abcd");
        m.SetCaret({0, 2});
        m.PasteAtCaret(c.paste);
        std::vector<std::string> got;
        for (int p = 0; p < m.ParagraphCount(); ++p)
            got.push_back(m.Paragraph(p));
        EXPECT_EQ(got, c.paragraphs) << c.paste;
        EXPECT_EQ(m.GetParagraphStrNum(), c.caret) << c.paste;
        expectConsistent(m);
    }
}

TEST_F(TextModelTest, PositionsAtLineBoundaries) {
    // Three lines: "あいうえ" [0,8), "おかきく" [8,16), "けこ" [16,20).
    m.SetText(sj("前\r\nあいうえおかきくけこ"));
    ASSERT_EQ(m.LineCountOf(1), 3);
    const int first = m.FirstLineOf(1);
    struct Case {
        int offset;
        StrNum pstrLstr; // a boundary belongs to the end of the earlier line
        StrNum caret;    // ... but the caret shows at the start of the later one
    } cases[] = {
        {0, {0, 0}, {0, 0}},  {2, {0, 2}, {0, 2}},  {8, {0, 8}, {1, 0}},
        {10, {1, 2}, {1, 2}}, {16, {1, 8}, {1, 8}}, // before the last line
        {18, {2, 2}, {2, 2}}, {20, {2, 4}, {2, 4}},
    };
    for (const Case& c : cases) {
        const StrNum par{1, c.offset};
        const StrNum a = m.PStr_LStr(par), b = m.CaretLine(par);
        EXPECT_EQ(a, (StrNum{first + c.pstrLstr.Index, c.pstrLstr.Offset})) << c.offset;
        EXPECT_EQ(b, (StrNum{first + c.caret.Index, c.caret.Offset})) << c.offset;
        EXPECT_EQ(m.LStr_PStr(a), par);
        EXPECT_EQ(m.LStr_PStr(b), par);
    }
    m.SetCaret({1, 8});
    EXPECT_EQ(m.GetStrNumCaption(), "1:8 / 2:0");
    m.SetCaretLine({first, 8}); // the end of the first line is the same place
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{1, 8}));
    EXPECT_EQ(m.GetLineStrNum(), (StrNum{first, 8}));
}

TEST_F(TextModelTest, CaretNeverFallsInsideACharacter) {
    m.SetText(sj("あいうえお") + "\x82");
    m.SetCaret({0, 3});
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 4}));
    m.SetCaret({0, 99});
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 11}));
    const DisplayLine last = m.Line(m.LineCount() - 1);
    EXPECT_EQ(last.End, 11);
    EXPECT_EQ(m.GetLineStrNum(), (StrNum{1, last.Length()}));
}

TEST_F(TextModelTest, RebreakingOneParagraphKeepsTheRestInStep) {
    m.SetText(sj("一\r\n二\r\n三\r\n四"));
    m.SetCaret({3, 2});
    m.SetAnchor({2, 0});
    // Paragraph 1 grows from one line to three: everything after shifts.
    m.SetParagraphText(1, sj("あいうえおかきくけこ"));
    expectConsistent(m);
    EXPECT_EQ(m.GetLineStrNum(), (StrNum{5, 2}));
    EXPECT_EQ(m.GetAnchorLineStrNum(), (StrNum{4, 0}));
    // A longer line makes fewer lines.
    m.SetLineLength(40);
    m.RebreakAll();
    expectConsistent(m);
    EXPECT_EQ(m.LineCount(), 4);
    EXPECT_EQ(m.GetLineStrNum(), (StrNum{3, 2}));
    // Inserting and removing paragraphs.
    m.InsertParagraphs(1, {{"x", false}, {"y", true}});
    expectConsistent(m);
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{5, 2}));
    m.RemoveParagraphs(0, 3);
    expectConsistent(m);
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{2, 2}));
    m.RemoveParagraphs(0, m.ParagraphCount());
    expectConsistent(m);
    EXPECT_TRUE(m.IsEmpty());
}

TEST_F(TextModelTest, TitleParagraphsCarryAFlagNotBytes) {
    m.SetParagraphList({{sj("題名のある段落です"), true}, {sj("本文"), false}});
    expectConsistent(m);
    EXPECT_TRUE(m.GetFlagTitle(0));
    EXPECT_FALSE(m.GetFlagTitle(1));
    ASSERT_EQ(m.LineCountOf(0), 3); // titles wrap at the body width
    const DisplayLine l = m.Line(1);
    EXPECT_TRUE(l.Title);
    EXPECT_EQ(u8(l.Text), "る段落で");
    EXPECT_EQ(l.Start, 8);
    EXPECT_EQ(m.GetText(), sj("題名のある段落です\r\n本文\r\n"));
    EXPECT_TRUE(m.GetPList().Title(0));
    EXPECT_EQ(u8(m.GetLines()[1].Text), "る段落で");
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 0}));
    // The flag moves with its paragraph.
    m.InsertParagraph(sj("先頭"));
    EXPECT_FALSE(m.GetFlagTitle(0));
    EXPECT_TRUE(m.GetFlagTitle(1));
}

TEST_F(TextModelTest, DeleteParagraphKeepsOneParagraph) {
    m.SetText("a\r\nb\r\n");
    EXPECT_EQ(m.DeleteParagraph(), 0);
    EXPECT_EQ(m.GetText(), "b\r\n");
    EXPECT_EQ(m.DeleteParagraph(), 0);
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.DeleteParagraph(), 0);
    EXPECT_TRUE(m.IsEmpty());
    expectConsistent(m);
    EXPECT_EQ(m.InsertParagraph("top"), 0);
    EXPECT_EQ(m.GetText(), "top\r\n\r\n");
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 0}));
}

TEST_F(TextModelTest, LineCountsStayRightUnderManyEdits) {
    // The line-count table is a Fenwick tree: compare it with plain sums
    // after edits that grow and shrink paragraphs all over the text.
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += std::string(static_cast<std::size_t>(i % 7), 'a') + "\r\n";
    m.SetText(text);
    for (int step = 0; step < 200; ++step) {
        const int p = (step * 37) % m.ParagraphCount();
        m.SetParagraphText(p, std::string(static_cast<std::size_t>((step * 13) % 30), 'b'));
        if (step % 50 == 0)
            m.InsertParagraphs(p, {{std::string(20, 'c'), false}});
    }
    expectConsistent(m);
}

} // namespace
