// Editing operations and the undo journal, driven without a display.
// Widths are cells (half width 1, full width 2); lines are 8 cells long.

#include "controls/edit/TextEditor.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

// A journal's four numbers in failure messages.
void PrintTo(const JournalState& s, std::ostream* os) {
    *os << "{undo " << s.UndoCount << ", redo " << s.RedoCount << ", U " << s.UFileReadPos << ", R "
        << s.RFileReadPos << "}";
}

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The paragraphs of the model, for readable failures.
std::vector<std::string> paragraphs(const TextModel& m) {
    std::vector<std::string> out;
    for (int p = 0; p < m.ParagraphCount(); ++p)
        out.push_back(u8(m.Paragraph(p)));
    return out;
}

class TextEditorTest : public testing::Test {
protected:
    TextEditorTest() {
        dir = fs::temp_directory_path() /
              ("texteditor_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        m.SetLineLength(8);
        ed.Journal().SetURFile((dir / "a.tmp").string());
        ed.SetMessenger([this](const char* text) { told.push_back(text); });
    }
    ~TextEditorTest() override { fs::remove_all(dir); }

    // Loads paragraphs; a leading '#' marks a title.
    void load(std::vector<std::string> paras) {
        std::vector<ParagraphEntry> list;
        for (std::string& p : paras) {
            const bool title = !p.empty() && p[0] == '#';
            list.push_back({sj(title ? p.c_str() + 1 : p.c_str()), title});
        }
        m.SetParagraphList(list);
    }
    void caret(int p, int o) { m.SetCaret({p, o}), m.SetAnchor(m.GetParagraphStrNum()); }

    fs::path dir;
    TextModel m;
    TextEditor ed{m};
    std::vector<std::string> told;
};

using Paras = std::vector<std::string>;

// --- Delete, Back Space and Enter at paragraph and title boundaries ----------------

TEST_F(TextEditorTest, KeysAtParagraphAndTitleBoundaries) {
    enum Key { Del, Back, Enter };
    struct Case {
        const char* name;
        Paras before;
        StrNum at;
        Key key;
        int result;
        Paras after;
        StrNum caret;
    } cases[] = {
        {"delete joins the next paragraph", {"ab", "cd"}, {0, 2}, Del, 1, {"abcd"}, {0, 2}},
        {"delete removes an empty paragraph", {"", "cd"}, {0, 0}, Del, 1, {"cd"}, {0, 0}},
        {"delete takes both bytes", {"あい"}, {0, 0}, Del, 1, {"い"}, {0, 0}},
        {"delete at the very end", {"ab", "cd"}, {1, 2}, Del, -1, {"ab", "cd"}, {1, 2}},
        {"delete on one empty paragraph", {""}, {0, 0}, Del, -1, {""}, {0, 0}},
        {"delete before a title", {"ab", "#T"}, {0, 2}, Del, -1, {"ab", "T"}, {0, 2}},
        {"delete at a title's end", {"#T", "ab"}, {0, 1}, Del, -1, {"T", "ab"}, {0, 1}},
        {"delete an empty line before a title", {"", "#T"}, {0, 0}, Del, 1, {"T"}, {0, 0}},
        {"back joins onto the previous", {"ab", "cd"}, {1, 0}, Back, 1, {"abcd"}, {0, 2}},
        {"back takes both bytes", {"あい"}, {0, 4}, Back, 1, {"あ"}, {0, 2}},
        {"back at the start", {"ab"}, {0, 0}, Back, -1, {"ab"}, {0, 0}},
        {"back after a title", {"#T", "ab"}, {1, 0}, Back, -1, {"T", "ab"}, {1, 0}},
        {"back in a title", {"#TU"}, {0, 2}, Back, -1, {"TU"}, {0, 2}},
        {"enter splits", {"abcd"}, {0, 1}, Enter, 1, {"a", "bcd"}, {1, 0}},
        {"enter at a start", {"ab"}, {0, 0}, Enter, 1, {"", "ab"}, {1, 0}},
        {"enter in a title", {"#TU"}, {0, 1}, Enter, -1, {"TU"}, {0, 1}},
    };
    for (const Case& c : cases) {
        load(c.before);
        caret(c.at.Index, c.at.Offset);
        const int before = ed.Journal().GetUndoCount();
        const int r = c.key == Del    ? ed.DellKeyPress()
                      : c.key == Back ? ed.BackKeyPress()
                                      : ed.AddParagraph();
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(paragraphs(m), c.after) << c.name;
        EXPECT_EQ(m.GetParagraphStrNum(), c.caret) << c.name;
        // A refusal writes no record; a change writes one.
        EXPECT_EQ(ed.Journal().GetUndoCount(), before + (r > 0 ? 1 : 0)) << c.name;
        if (r > 0) {
            ASSERT_TRUE(ed.Undo()) << c.name;
            Paras plain = c.before;
            for (std::string& p : plain)
                if (!p.empty() && p[0] == '#')
                    p.erase(0, 1);
            EXPECT_EQ(paragraphs(m), plain) << c.name;
            for (int p = 0; p < m.ParagraphCount(); ++p)
                EXPECT_EQ(m.GetFlagTitle(p), c.before[static_cast<std::size_t>(p)][0] == '#')
                    << c.name;
        }
    }
}

TEST_F(TextEditorTest, UndoLeavesTheCaretAfterTheRestoredCharacter) {
    load({"あいう"});
    caret(0, 2);
    ASSERT_EQ(ed.DellKeyPress(), 1); // removes い
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(u8(m.Paragraph(0)), "あいう");
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 4}));
    caret(0, 4);
    ASSERT_EQ(ed.BackKeyPress(), 1); // removes い
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(u8(m.Paragraph(0)), "あいう");
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 4}));
}

// --- typing, pasting and the selection --------------------------------------------------

TEST_F(TextEditorTest, TypedLineBreaksBecomeParagraphs) {
    load({"abcd"});
    caret(0, 2);
    ASSERT_EQ(ed.AddInput("x\r\ny"), 1);
    EXPECT_EQ(paragraphs(m), (Paras{"abx", "ycd"}));
    ASSERT_EQ(ed.SetSelText("1\n2"), 1);
    for (int p = 0; p < m.ParagraphCount(); ++p)
        EXPECT_EQ(m.Paragraph(p).find_first_of("\r\n"), std::string::npos);
    ASSERT_TRUE(ed.Undo());
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(paragraphs(m), (Paras{"abcd"}));
}

TEST_F(TextEditorTest, PastePutsTheCaretWhereItBelongs) {
    struct Case {
        const char* text;
        Paras after;
        StrNum caret;
    } cases[] = {
        {"xy", {"abxycd"}, {0, 4}},
        {"x\r\n", {"abx", "cd"}, {1, 0}},           // at the start of the tail
        {"x\r\ny\nz", {"abx", "y", "zcd"}, {2, 3}}, // after the old tail
        {"x\ry\r\n", {"abx", "y", "cd"}, {2, 0}},
    };
    for (const Case& c : cases) {
        load({"abcd"});
        caret(0, 2);
        ASSERT_EQ(ed.Paste(c.text), 1) << c.text;
        EXPECT_EQ(paragraphs(m), c.after) << c.text;
        EXPECT_EQ(m.GetParagraphStrNum(), c.caret) << c.text;
        ASSERT_TRUE(ed.Undo()) << c.text;
        EXPECT_EQ(paragraphs(m), (Paras{"abcd"})) << c.text;
        ASSERT_TRUE(ed.Redo()) << c.text;
        EXPECT_EQ(paragraphs(m), c.after) << c.text;
    }
}

TEST_F(TextEditorTest, NothingEntersOrLeavesATitle) {
    load({"ab", "#T", "cd"});
    caret(1, 1);
    EXPECT_EQ(ed.AddInput("x"), -1);
    EXPECT_EQ(ed.Paste("x\r\ny"), -1);
    // A selection across the title: refused with the message, and the
    // paste over it stops there.
    ed.SetSelection({0, 1}, {2, 1});
    EXPECT_EQ(ed.Paste("zz"), -1);
    EXPECT_EQ(told, (std::vector<std::string>{"削除できません."}));
    EXPECT_EQ(ed.ClearSelection(false), -1);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(paragraphs(m), (Paras{"ab", "T", "cd"}));
    EXPECT_TRUE(m.GetFlagTitle(1));
    EXPECT_EQ(ed.Journal().GetUndoCount(), 0);
}

TEST_F(TextEditorTest, SelectionTextAndDeletionInEitherDirection) {
    for (const bool backwards : {false, true}) {
        load({"abc", "def", "ghi"});
        const StrNum a{0, 1}, c{2, 2};
        backwards ? ed.SetSelection(c, a) : ed.SetSelection(a, c);
        EXPECT_EQ(ed.GetSelText(), "bc\r\ndef\r\ngh");
        EXPECT_EQ(ed.GetSelLength(), 11);
        ASSERT_EQ(ed.ClearSelection(true), 1);
        EXPECT_EQ(paragraphs(m), (Paras{"ai"}));
        EXPECT_EQ(m.GetParagraphStrNum(), a);
        EXPECT_FALSE(ed.HasSelection());
        ASSERT_TRUE(ed.Undo());
        EXPECT_EQ(paragraphs(m), (Paras{"abc", "def", "ghi"}));
        ASSERT_TRUE(ed.Redo());
        EXPECT_EQ(paragraphs(m), (Paras{"ai"}));
    }
    load({"abc"});
    ed.SelectAll();
    EXPECT_EQ(ed.GetSelText(), "abc");
    ASSERT_EQ(ed.SetSelText("x"), 1);
    EXPECT_EQ(paragraphs(m), (Paras{"x"}));
}

TEST_F(TextEditorTest, LeftAndRightCrossAWrapWithoutMovingInTheParagraph) {
    load({"あいうえおか"}); // "あいうえ" | "おか" at 8 cells
    ASSERT_EQ(m.LineCount(), 2);
    caret(0, 8);
    EXPECT_EQ(m.GetLineStrNum(), (StrNum{0, 8})); // the end of the upper line
    ed.CaretRight();
    EXPECT_EQ(m.GetLineStrNum(), (StrNum{1, 0}));
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 8}));
    ed.CaretLeft();
    EXPECT_EQ(m.GetLineStrNum(), (StrNum{0, 8}));
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 8}));
    ed.CaretLeft(); // a whole character back
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 6}));
    ed.CaretToLineX(1, 3, 0); // inside "か": before it with mode 0
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 10}));
    ed.CaretToLineX(1, 1, 1); // inside "お": after it with mode 1
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 10}));
    ed.CaretEnd();
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 12}));
    ed.CaretHome();
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{0, 8}));
}

TEST_F(TextEditorTest, ClauseWalksByCharacters) {
    struct Case {
        const char* line;
        int offset; // bytes
        const char* clause;
    } cases[] = {
        {"漢字かなカナ", 2, "漢字"},   {"漢字かなカナ", 4, "かな"},
        {"かなカナー漢", 8, "カナー"}, // "ー" takes the class before it
        {"ーかな。", 0, "ー"},         // a leading "ー" keeps its own class
        {"abc、def", 3, "、"},         {"ab12cd", 2, "12"},
        {"xあい", 1, "あい"}, // odd byte offsets still step by characters
    };
    m.SetLineLength(80); // one display line each
    for (const Case& c : cases) {
        load({c.line});
        EXPECT_EQ(u8(ed.SelectClause(0, c.offset)), c.clause) << c.line << " @" << c.offset;
        EXPECT_EQ(u8(ed.GetSelText()), c.clause) << c.line;
    }
    load({"あい"});
    EXPECT_EQ(ed.SelectClause(0, 1), ""); // inside a character
}

// --- the journal on disk ----------------------------------------------------------------------

std::string record(int kind, int li, int lo, int pi, int po, std::string_view text) {
    return UndoJournal::Encode({kind, li, lo, pi, po}, text);
}

TEST_F(TextEditorTest, JournalRecordsAreByteExact) {
    load({""});
    ASSERT_EQ(ed.AddInput("a"), 1);
    ASSERT_EQ(ed.AddInput(sj("あ")), 1);
    ASSERT_EQ(ed.AddParagraph(), 1);
    ASSERT_EQ(ed.BackKeyPress(), 1);
    // An empty-text record is exactly 28 bytes: N, the five fields, N.
    const std::string enter("\0\0\0\0"
                            "\x02\0\0\0"
                            "\0\0\0\0"
                            "\x03\0\0\0"
                            "\0\0\0\0"
                            "\x03\0\0\0"
                            "\0\0\0\0",
                            28);
    EXPECT_EQ(record(2, 0, 3, 0, 3, ""), enter);
    const std::string expected = record(1, 0, 0, 0, 0, "a") + record(1, 0, 1, 0, 1, sj("あ")) +
                                 enter + record(7, 0, 3, 0, 3, "");
    EXPECT_EQ(readFile(dir / "a.tmp"), expected);
    const JournalState s = ed.Journal().GetURState();
    EXPECT_EQ(s, (JournalState{4, 0, static_cast<int>(expected.size()),
                               static_cast<int>(expected.size())}));

    // Two undos and a new edit: redo is gone, the old bytes stay unread.
    ASSERT_TRUE(ed.Undo());
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Journal().GetRedoCount(), 2);
    ASSERT_EQ(ed.AddInput("b"), 1);
    EXPECT_EQ(ed.Journal().GetRedoCount(), 0);
    EXPECT_FALSE(ed.Redo());
    EXPECT_EQ(u8(m.GetText()), "aあb\r\n");
    EXPECT_EQ(readFile(dir / "a.tmp").size(), expected.size());
}

// Which caret each kind records depends on whether it is written before or
// after the change; a layer that follows the text hears of the change only
// after the record, so its own records come after the step's first one.
TEST_F(TextEditorTest, EachKindRecordsItsPositionsAndListenersHearAfterIt) {
    struct Listener : EditListener {
        const UndoJournal* journal = nullptr;
        std::vector<std::string> heard;
        void TextInserted(StrNum a, StrNum b) override { add("+", a, b); }
        void TextRemoved(StrNum a, StrNum b) override { add("-", a, b); }
        void add(const char* sign, StrNum a, StrNum b) {
            heard.push_back(sign + std::to_string(a.Index) + ":" + std::to_string(a.Offset) + "-" +
                            std::to_string(b.Index) + ":" + std::to_string(b.Offset) + " after " +
                            std::to_string(journal->GetUndoCount()));
        }
    } listener;
    listener.journal = &ed.Journal();
    ed.SetListener(&listener);
    struct Case {
        const char* name;
        std::function<int()> op;
        std::string record; // the record appended
        std::string heard;
    } cases[] = {
        {"delete a character (after: caret unchanged)",
         [&] { return caret(0, 1), ed.DellKeyPress(); }, record(3, 0, 1, 0, 1, "b"),
         "-0:1-0:2 after 1"},
        {"back space a character (before: caret after it)",
         [&] { return caret(0, 2), ed.BackKeyPress(); }, record(6, 0, 2, 0, 2, "b"),
         "-0:1-0:2 after 1"},
        {"back space a break (after: the join point)",
         [&] { return caret(1, 0), ed.BackKeyPress(); }, record(7, 0, 3, 0, 3, ""),
         "-0:3-1:0 after 1"},
        {"delete a selection (its start, backwards made)",
         [&] {
             return ed.SetSelection({1, 1}, {0, 2}), ed.ClearSelection(true);
         },
         record(8, 0, 2, 0, 2, "c\r\nd"), "-0:2-1:1 after 1"},
        {"paste", [&] { return caret(1, 1), ed.Paste("x\ny"); }, record(9, 1, 1, 1, 1, "x\ny"),
         "+1:1-2:1 after 1"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        ed.Journal().SetURFile(path);
        ed.Journal().SetURState({});
        load({"abc", "def"});
        listener.heard.clear();
        ASSERT_EQ(c.op(), 1) << c.name;
        EXPECT_EQ(readFile(path), c.record) << c.name;
        EXPECT_EQ(listener.heard, std::vector<std::string>{c.heard}) << c.name;
    }
    ed.SetListener(nullptr);
}

TEST_F(TextEditorTest, JournalsSwitchWithTheirFourNumbers) {
    // Item A: two steps.
    load({"A"});
    caret(0, 1);
    ed.AddInput("1");
    ed.AddInput("2");
    ASSERT_TRUE(ed.Undo());
    const JournalState a = ed.Journal().GetURState();
    EXPECT_EQ(a.UndoCount, 1);
    EXPECT_EQ(a.RedoCount, 1);
    const std::string textA = m.GetText();

    // Item B in its own journal.
    ed.Journal().SetURFile((dir / "b.tmp").string());
    ed.Journal().SetURState({});
    load({"B"});
    caret(0, 1);
    ed.AddInput("x");
    const JournalState b = ed.Journal().GetURState();

    // Back to A: its text and numbers, and its history goes on.
    ed.Journal().SetURFile((dir / "a.tmp").string());
    ed.Journal().SetURState(a);
    m.SetText(textA);
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(m.GetText(), "A12\r\n");
    ASSERT_TRUE(ed.Undo());
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(m.GetText(), "A\r\n");
    EXPECT_FALSE(ed.Undo());

    // And B's journal still undoes B.
    ed.Journal().SetURFile((dir / "b.tmp").string());
    ed.Journal().SetURState(b);
    m.SetText("Bx\r\n");
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(m.GetText(), "B\r\n");
}

// Undo then redo, or redo then undo, gives back the journal's four numbers
// too: a document stores them, and the next undo, redo or edit starts there.
TEST_F(TextEditorTest, UndoAndRedoGiveBackTheJournalPlace) {
    load({""});
    ed.AddInput("a");
    ed.AddInput("b");
    const JournalState typed = ed.Journal().GetURState();
    ASSERT_TRUE(ed.Undo());
    const JournalState undone = ed.Journal().GetURState();
    ASSERT_TRUE(ed.Redo()); // the last redo record leaves the place of the last edit
    EXPECT_EQ(ed.Journal().GetURState(), typed);
    ASSERT_TRUE(ed.Undo());
    ASSERT_TRUE(ed.Undo());
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(ed.Journal().GetURState(), undone);
}

// A stored place whose redo part is not the record at UFileReadPos in its
// journal keeps its undo part only, so undo and redo still give it back.
TEST_F(TextEditorTest, AGivenPlaceKeepsARedoPartOnlyWhereItsJournalHoldsIt) {
    // "a" and "b" typed, then a chained annotation record; [0,29) [29,58) [58,86).
    writeFile(dir / "a.tmp", record(1, 0, 0, 0, 0, "a") + record(1, 0, 1, 0, 1, "b") +
                                 record(undokind::RubyMove, 0, 0, 0, 0, ""));
    struct Case {
        const char* name;
        const char* text; // the text the place belongs to
        JournalState given, kept;
    } cases[] = {
        {"redo part as written", "a", {1, 1, 29, 58}, {1, 1, 29, 58}},
        {"redo end inside the record", "a", {1, 1, 29, 57}, {1, 0, 29, 29}},
        {"redo record starts elsewhere", "a", {1, 1, 29, 86}, {1, 0, 29, 29}},
        {"redo end past the file", "a", {1, 1, 29, 200}, {1, 0, 29, 29}},
        {"nothing to redo, redo end elsewhere", "a", {1, 0, 29, 7}, {1, 0, 29, 29}},
        {"redo record continues a step", "ab", {2, 1, 58, 86}, {2, 0, 58, 58}},
    };
    for (const Case& c : cases) {
        load({c.text});
        ed.Journal().SetURState(c.given);
        EXPECT_EQ(ed.Journal().GetURState(), c.kept) << c.name;
        ASSERT_TRUE(ed.Undo()) << c.name;
        ASSERT_TRUE(ed.Redo()) << c.name;
        EXPECT_EQ(u8(m.GetText()), std::string(c.text) + "\r\n") << c.name;
        EXPECT_EQ(ed.Journal().GetURState(), c.kept) << c.name;
    }
}

TEST_F(TextEditorTest, UnsoundRecordsAreRefusedAndTheTextStays) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"trailing length differs", [](std::string& f) { f[f.size() - 4] = 9; }},
        {"leading length differs", [](std::string& f) { f[f.size() - 29] = 9; }},
        {"kind 0", [](std::string& f) { f[f.size() - 24] = 0; }},
        {"kind 15", [](std::string& f) { f[f.size() - 24] = 15; }},
        {"length beyond the start", [](std::string& f) { f[f.size() - 1] = 0x7F; }},
        {"file cut short", [](std::string& f) { f.resize(f.size() - 3); }},
        {"text no longer matches", [](std::string& f) { f[f.size() - 25] = 'z'; }},
    };
    for (const Case& c : cases) {
        ed.Journal().SetURFile((dir / c.name).string());
        ed.Journal().SetURState({});
        load({"abc"});
        caret(0, 3);
        ed.AddInput("d");
        ed.AddInput("e");
        std::string file = readFile(dir / c.name);
        c.damage(file);
        writeFile(dir / c.name, file);
        const JournalState s = ed.Journal().GetURState();
        EXPECT_FALSE(ed.Undo()) << c.name;
        EXPECT_EQ(m.GetText(), "abcde\r\n") << c.name;
        EXPECT_EQ(ed.Journal().GetURState(), s) << c.name;
    }
}

TEST_F(TextEditorTest, AJournalThatCannotBeWrittenDropsItsHistoryAndSaysSo) {
    int failures = 0;
    ed.SetJournalFailed([&] { ++failures; });
    load({"ab"});
    caret(0, 2);
    ed.AddInput("c");
    ed.Journal().SetURFile((dir / "missing" / "j.tmp").string());
    ed.Journal().SetURState(ed.Journal().GetURState());
    ASSERT_EQ(ed.AddInput("d"), 1); // the typing itself goes on
    EXPECT_EQ(m.GetText(), "abcd\r\n");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(ed.Journal().GetURState(), JournalState{});
    EXPECT_FALSE(ed.Undo()); // never a record that no longer fits the text
    EXPECT_EQ(m.GetText(), "abcd\r\n");
}

// --- random edits and undos against a plain string
// ------------------------------------------------

// The caret as a byte position in GetText().
long long flat(const TextModel& m, StrNum s) {
    long long pos = s.Offset;
    for (int p = 0; p < s.Index; ++p)
        pos += static_cast<long long>(m.Paragraph(p).size()) + 2;
    return pos;
}

TEST_F(TextEditorTest, RandomEditsAndUndosMatchAPlainString) {
    std::mt19937 rng(20261212);
    const std::vector<std::string> pieces = {
        "a", "xy", sj("あ"), sj("漢字"), sj("ー"), " ", sj("「長い文章の一部」")};
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto randomPos = [&] {
        const int p = pick(m.ParagraphCount());
        const std::string& para = m.Paragraph(p);
        std::size_t o = static_cast<std::size_t>(pick(static_cast<int>(para.size()) + 1));
        o = platform::floorBoundary(para, o);
        return StrNum{p, static_cast<int>(o)};
    };

    load({"start", "", sj("二行目の文")});
    std::string ref = m.GetText();
    std::vector<std::string> history{ref}; // texts after each step
    std::size_t now = 0;                   // history[now] is the current text

    for (int step = 0; step < 3000; ++step) {
        const int op = pick(10);
        const StrNum at = randomPos();
        const long long g = flat(m, at);
        bool changed = false;
        std::string expect = ref;
        if (op <= 6) {
            caret(at.Index, at.Offset);
            const bool lastEnd = at.Index + 1 == m.ParagraphCount() &&
                                 at.Offset == static_cast<int>(m.Paragraph(at.Index).size());
            switch (op) {
            case 0:
            case 1: {
                const std::string t = pieces[static_cast<std::size_t>(pick(7))];
                changed = ed.AddInput(t) > 0;
                expect.insert(static_cast<std::size_t>(g), t);
                break;
            }
            case 2:
                changed = ed.AddParagraph() > 0;
                expect.insert(static_cast<std::size_t>(g), "\r\n");
                break;
            case 3: {
                changed = ed.DellKeyPress() > 0;
                if (!lastEnd) {
                    const std::size_t n =
                        expect.compare(static_cast<std::size_t>(g), 2, "\r\n") == 0
                            ? 2
                            : platform::nextChar(expect, static_cast<std::size_t>(g)) -
                                  static_cast<std::size_t>(g);
                    expect.erase(static_cast<std::size_t>(g), n);
                }
                break;
            }
            case 4: {
                const auto o = static_cast<std::size_t>(at.Offset);
                const std::size_t n = o == 0 ? 2 : o - platform::prevChar(m.Paragraph(at.Index), o);
                changed = ed.BackKeyPress() > 0;
                if (g > 0)
                    expect.erase(static_cast<std::size_t>(g) - n, n);
                break;
            }
            case 5: {
                const StrNum other = randomPos();
                ed.SetSelection(at, other);
                const long long g2 = flat(m, other);
                const bool empty = g2 == g;
                changed = ed.ClearSelection(true) > 0;
                if (!empty)
                    expect.erase(static_cast<std::size_t>(std::min(g, g2)),
                                 static_cast<std::size_t>(std::abs(g2 - g)));
                break;
            }
            default: {
                const std::string t = pieces[static_cast<std::size_t>(pick(7))] + "\n" +
                                      pieces[static_cast<std::size_t>(pick(7))] +
                                      (pick(2) ? "\r\n" : "");
                changed = ed.Paste(t) > 0;
                std::string crlf;
                for (std::size_t i = 0; i < t.size(); ++i) {
                    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                        continue;
                    t[i] == '\n' ? crlf += "\r\n" : crlf += t[i];
                }
                expect.insert(static_cast<std::size_t>(g), crlf);
                break;
            }
            }
            if (changed) {
                ref = expect;
                history.resize(now + 1);
                history.push_back(ref);
                ++now;
            }
        } else if (op <= 8) {
            if (ed.Undo()) {
                ASSERT_GT(now, 0u) << "step " << step;
                ref = history[--now];
            } else {
                EXPECT_EQ(now, 0u) << "step " << step;
            }
        } else {
            if (ed.Redo()) {
                ASSERT_LT(now + 1, history.size()) << "step " << step;
                ref = history[++now];
            }
        }
        ASSERT_EQ(m.GetText(), ref) << "step " << step << " op " << op;
        EXPECT_EQ(ed.Journal().GetUndoCount(), static_cast<int>(now)) << "step " << step;
        for (int p = 0; p < m.ParagraphCount(); ++p)
            ASSERT_EQ(m.Paragraph(p).find_first_of("\r\n"), std::string::npos);
    }
}

} // namespace

// Around title paragraphs: whatever is typed, deleted, pasted, undone and
// redone, the titles keep their text and their mark, and every undo gives
// back exactly the paragraphs (marks included) of the step before.
TEST_F(TextEditorTest, RandomEditsAroundTitlesNeverTouchATitle) {
    std::mt19937 rng(4242);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    load({"#第一章", "", "本文です。", "#第二章", "x", "", "#第三章"});
    auto titles = [&] {
        std::vector<std::string> t;
        for (int p = 0; p < m.ParagraphCount(); ++p)
            if (m.GetFlagTitle(p))
                t.push_back(m.Paragraph(p));
        return t;
    };
    auto state = [&] {
        std::string s;
        for (const ParagraphEntry& e : m.GetParagraphList())
            s += (e.Title ? "#" : "") + e.Text + "\n";
        return s;
    };
    const std::vector<std::string> fixed = titles();
    std::vector<std::string> history{state()};
    std::size_t now = 0;
    for (int step = 0; step < 3000; ++step) {
        const int p = pick(m.ParagraphCount());
        const int o = static_cast<int>(platform::floorBoundary(
            m.Paragraph(p),
            static_cast<std::size_t>(pick(static_cast<int>(m.Paragraph(p).size()) + 1))));
        caret(p, o);
        int r = -1;
        switch (pick(9)) {
        case 0:
            r = ed.AddInput(pick(2) ? "a" : sj("字"));
            break;
        case 1:
            r = ed.AddParagraph();
            break;
        case 2:
            r = ed.DellKeyPress();
            break;
        case 3:
            r = ed.BackKeyPress();
            break;
        case 4: {
            const int q = pick(m.ParagraphCount());
            ed.SetSelection({p, o}, {q, pick(2) ? 0 : static_cast<int>(m.Paragraph(q).size())});
            r = ed.ClearSelection(false); // (replacing is two steps: this and typing)
            ed.OffSel();
            break;
        }
        case 5:
            r = ed.Paste(pick(2) ? "p\r\nq" : "\r\n");
            break;
        case 6:
        case 7:
            if (ed.Undo()) {
                ASSERT_GT(now, 0u);
                --now;
                ASSERT_EQ(state(), history[now]) << "undo at step " << step;
            }
            continue;
        default:
            if (ed.Redo()) {
                ++now;
                ASSERT_EQ(state(), history[now]) << "redo at step " << step;
            }
            continue;
        }
        ASSERT_EQ(titles(), fixed) << "step " << step;
        if (r > 0) {
            history.resize(now + 1);
            history.push_back(state());
            ++now;
        } else {
            ASSERT_EQ(state(), history[now]) << "a refusal changed the text at step " << step;
        }
        ASSERT_EQ(ed.Journal().GetUndoCount(), static_cast<int>(now)) << "step " << step;
    }
    EXPECT_GT(history.size(), 200u); // the walk did edit, not only meet refusals
}

// Replacing many ranges is one journal record and one undo step; undo and
// redo give the texts back exactly. Ranges off the text or over a title
// are refused whole.
TEST_F(TextEditorTest, ReplacingRangesIsOneStep) {
    load({"a-a-a-a-a", "ab"});
    const StrNum a{0, 0}, b{0, 1};
    ASSERT_EQ(
        ed.ReplaceRanges({{{0, 4}, {0, 5}}, {{0, 6}, {0, 7}}, {{0, 8}, {0, 9}}, {{1, 0}, {1, 1}}},
                         sj("び")),
        1);
    EXPECT_EQ(paragraphs(m), (std::vector<std::string>{"a-a-び-び-び", "びb"}));
    EXPECT_EQ(ed.Journal().GetUndoCount(), 1);
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(paragraphs(m), (std::vector<std::string>{"a-a-a-a-a", "ab"}));
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(paragraphs(m), (std::vector<std::string>{"a-a-び-び-び", "びb"}));
    // Nothing to change: no record.
    EXPECT_EQ(ed.ReplaceRanges({{a, b}}, "b"), 1);
    EXPECT_EQ(ed.ReplaceRanges({{a, b}}, "b"), 0);
    // Off the text, overlapping, inside a character, over a title: refused.
    load({"#T", "あい"});
    EXPECT_EQ(ed.ReplaceRanges({{{1, 0}, {1, 9}}}, "x"), -1);
    EXPECT_EQ(ed.ReplaceRanges({{{1, 0}, {1, 2}}, {{1, 1}, {1, 2}}}, "x"), -1);
    EXPECT_EQ(ed.ReplaceRanges({{{1, 1}, {1, 2}}}, "x"), -1);
    EXPECT_EQ(ed.ReplaceRanges({{{0, 0}, {1, 2}}}, "x"), -1);
    EXPECT_EQ(paragraphs(m), (std::vector<std::string>{"T", "あい"}));
}

// The parts of a replace record: a range's unchanged bytes before it, its
// old length (both 32-bit little-endian) and its old text.
std::string hitPart(std::uint32_t gap, std::string_view old) {
    std::string out;
    for (std::uint32_t v : {gap, static_cast<std::uint32_t>(old.size())})
        for (int k = 0; k < 4; ++k)
            out += static_cast<char>((v >> (8 * k)) & 0xFF);
    return out.append(old);
}

// A replace-all's record is the replacement, then each range's old text
// with the unchanged bytes before it, also across paragraphs and when the
// unchanged stretch is longer than the journal writes at once.
TEST_F(TextEditorTest, AReplaceRecordHoldsTheReplacementThenEachRange) {
    const std::string body(70000, 'x');
    load({"xaby", "a" + body + "a", "az"});
    ASSERT_EQ(
        ed.ReplaceRanges(
            {{{0, 1}, {0, 2}}, {{1, 0}, {1, 1}}, {{1, 70001}, {1, 70002}}, {{1, 70002}, {2, 1}}},
            "QQ"),
        1);
    EXPECT_EQ(m.GetText(), "xQQby\r\nQQ" + body + "QQQQz\r\n");
    const std::string hits =
        hitPart(0, "a") + hitPart(4, "a") + hitPart(70000, "a") + hitPart(0, "\r\na");
    EXPECT_EQ(readFile(dir / "a.tmp"), record(undokind::Replace, 0, 2, 0, 1, "QQ" + hits));
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(m.GetText(), "xaby\r\na" + body + "a\r\naz\r\n");
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(m.GetText(), "xQQby\r\nQQ" + body + "QQQQz\r\n");
}

// A replace record that does not fit the text as it stands is refused
// whole, and neither the text nor the journal's place moves.
TEST_F(TextEditorTest, UnsoundReplaceRecordsAreRefused) {
    // The text after replacing both "a" of "ab", "ac" by "Q".
    struct Case {
        const char* name;
        int replLength;
        std::string body;
    } cases[] = {
        {"sound", 1, "Q" + hitPart(0, "a") + hitPart(3, "a")},
        {"no range", 1, "Q"},
        {"replacement longer than the record", 9, "Q"},
        {"range cut short", 1, "Q" + hitPart(0, "a") + std::string("\x03\0\0", 3)},
        {"bytes after the last range", 1, "Q" + hitPart(0, "a") + hitPart(3, "a") + "\x7F"},
        {"old length past the record", 1,
         "Q" + hitPart(0, "a") + std::string("\x03\0\0\0\x09\0\0\0a", 9)},
        {"unchanged bytes past the text", 1, "Q" + hitPart(0, "a") + hitPart(40, "a")},
        {"range past the text's end", 1, "Q" + hitPart(0, "a") + hitPart(3, "a") + hitPart(1, "a")},
        {"range inside CR LF", 1, "Q" + hitPart(0, "a") + hitPart(2, "a")},
        {"replacement not in the text", 1, "Z" + hitPart(0, "a") + hitPart(3, "a")},
    };
    for (const Case& c : cases) {
        const auto file = dir / c.name;
        writeFile(file, record(undokind::Replace, 0, c.replLength, 0, 0, c.body));
        load({"Qb", "Qc"});
        ed.Journal().SetURFile(file.string());
        const JournalState placed{1, 0, static_cast<int>(c.body.size()) + 28, 0};
        ed.Journal().SetURState(placed);
        const JournalState s = ed.Journal().GetURState();
        const bool sound = std::string(c.name) == "sound";
        EXPECT_EQ(ed.Undo(), sound) << c.name;
        if (sound) {
            EXPECT_EQ(m.GetText(), "ab\r\nac\r\n");
            continue;
        }
        EXPECT_EQ(m.GetText(), "Qb\r\nQc\r\n") << c.name;
        EXPECT_EQ(ed.Journal().GetURState(), s) << c.name;
    }
}

// Whatever the replacement, the replaced paragraphs end up with the display
// lines a fresh layout of their new text gives, after the edit and after
// undo and redo; a replacement that breaks alike skips the rebreak.
TEST_F(TextEditorTest, ReplacedParagraphsBreakAsAFreshLayout) {
    auto sameAsFresh = [&](const char* when) {
        TextModel fresh;
        fresh.SetLineLength(8);
        fresh.SetParagraphList(m.GetParagraphList());
        ASSERT_EQ(m.LineCount(), fresh.LineCount()) << when;
        for (int p = 0; p < m.ParagraphCount(); ++p)
            EXPECT_EQ(m.LineStarts(p), fresh.LineStarts(p)) << when << ", paragraph " << p;
    };
    const std::string hit = sj("の");
    // Same width, wider, as many bytes in other characters, a character that
    // may not begin a line, one that may not end one, nothing.
    for (const char* to : {"ノ", "のの", "ab", "。", "「", ""}) {
        SCOPED_TRACE(to);
        load({"のあのいのうのえのお。のかのきの", "くの"});
        std::vector<TextEditor::Range> ranges;
        for (int p = 0; p < m.ParagraphCount(); ++p)
            for (auto at = m.Paragraph(p).find(hit); at != std::string::npos;
                 at = m.Paragraph(p).find(hit, at + hit.size()))
                ranges.push_back(
                    {{p, static_cast<int>(at)}, {p, static_cast<int>(at + hit.size())}});
        ASSERT_EQ(ed.ReplaceRanges(ranges, sj(to)), 1);
        sameAsFresh("replaced");
        ASSERT_TRUE(ed.Undo());
        sameAsFresh("undone");
        ASSERT_TRUE(ed.Redo());
        sameAsFresh("redone");
    }
    EXPECT_TRUE(m.BreaksAlike(sj("の"), sj("ノ")));
    EXPECT_FALSE(m.BreaksAlike(sj("の"), sj("。")));
    EXPECT_FALSE(m.BreaksAlike(sj("の"), "ab"));
    EXPECT_FALSE(m.BreaksAlike("a", "\x82")); // a lone lead byte may pair with the next
}
