// Annotations following the text through edits, and undo and redo
// putting them back, driven without a display. Widths are cells (half
// width 1, full width 2); lines are 8 cells long.

#include "controls/edit/Annotations.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace fs = std::filesystem;

namespace {

struct Ann {
    int p, s, e;
    bool operator==(const Ann&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Ann& a) {
    return os << "(" << a.p << "," << a.s << "," << a.e << ")";
}

class AnnotationsTest : public testing::Test {
public:
    AnnotationsTest() {
        dir = fs::temp_directory_path() /
              ("annotations_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        m.SetLineLength(8);
        ed.Journal().SetURFile((dir / "j.tmp").string());
        ed.SetListener(&ann);
    }
    ~AnnotationsTest() override { fs::remove_all(dir); }

    void load(const std::vector<std::string>& paras, const std::vector<Ann>& anns) {
        std::vector<ParagraphEntry> list;
        for (const std::string& p : paras)
            list.push_back({p, false});
        m.SetParagraphList(list);
        std::vector<TRubyStruct> recs;
        for (const Ann& a : anns) {
            TRubyStruct r;
            r.ParIndex = a.p, r.BaseStart = a.s, r.BaseEnd = a.e;
            r.setText("r");
            recs.push_back(r);
        }
        ASSERT_EQ(ann.Assign(recs), 0);
        ed.Journal().ClearUndo();
    }
    std::vector<Ann> anns() const {
        std::vector<Ann> out;
        for (const TRubyStruct& r : ann.Records())
            out.push_back({r.ParIndex, r.BaseStart, r.BaseEnd});
        return out;
    }
    std::vector<std::string> paras() const {
        std::vector<std::string> out;
        for (int p = 0; p < m.ParagraphCount(); ++p)
            out.push_back(m.Paragraph(p));
        return out;
    }
    void caret(int p, int o) { m.SetCaret({p, o}), m.SetAnchor(m.GetParagraphStrNum()); }
    /// Puts raw journal bytes in place of the journal, as its whole history.
    void journalBytes(const std::string& bytes, int undoCount) {
        std::ofstream((dir / "j.tmp").string(), std::ios::binary | std::ios::trunc) << bytes;
        ed.Journal().SetURState({undoCount, 0, static_cast<std::int32_t>(bytes.size()), 0});
    }

    fs::path dir;
    TextModel m;
    TextEditor ed{m};
    Annotations ann{ed};
};

// Each edit moves, keeps or removes annotations; one undo puts text and
// annotations back as they were, one redo makes the edit again.
TEST_F(AnnotationsTest, EditsMoveOrRemoveAnnotationsAndUndoRestoresThem) {
    using P = std::vector<std::string>;
    using A = std::vector<Ann>;
    struct Case {
        const char* name;
        P text;
        A before;
        std::function<int()> edit;
        A after;
    } cases[] = {
        {"typing at a base start shifts it",
         {"abcdef"},
         {{0, 2, 4}},
         [&] { return caret(0, 2), ed.AddInput("xy"); },
         {{0, 4, 6}}},
        {"typing inside a base removes it",
         {"abcdef"},
         {{0, 2, 4}},
         [&] { return caret(0, 3), ed.AddInput("x"); },
         {}},
        {"typing at a base end keeps it",
         {"abcdef"},
         {{0, 2, 4}},
         [&] { return caret(0, 4), ed.AddInput("x"); },
         {{0, 2, 4}}},
        {"Enter before a base moves it and later paragraphs down",
         {"abcdef", "gh"},
         {{0, 0, 1}, {0, 3, 5}, {1, 0, 2}},
         [&] { return caret(0, 2), ed.AddParagraph(); },
         {{0, 0, 1}, {1, 1, 3}, {2, 0, 2}}},
        {"Enter inside a base removes it",
         {"abcdef", "gh"},
         {{0, 1, 4}, {1, 0, 2}},
         [&] { return caret(0, 2), ed.AddParagraph(); },
         {{2, 0, 2}}},
        {"Delete inside a base removes it",
         {"abcdef"},
         {{0, 2, 4}},
         [&] { return caret(0, 2), ed.DellKeyPress(); },
         {}},
        {"Back Space before a base shifts it back",
         {"abcdef"},
         {{0, 2, 4}, {0, 4, 6}},
         [&] { return caret(0, 2), ed.BackKeyPress(); },
         {{0, 1, 3}, {0, 3, 5}}},
        {"Back Space at a paragraph start joins its annotations on",
         {"ab", "cd", "ef"},
         {{0, 0, 1}, {1, 0, 2}, {2, 1, 2}},
         [&] { return caret(1, 0), ed.BackKeyPress(); },
         {{0, 0, 1}, {0, 2, 4}, {1, 1, 2}}},
        {"a selection across paragraphs takes what it touches and joins the tail",
         {"abcdef", "gh", "ijklmn", "op"},
         {{0, 0, 2}, {0, 3, 5}, {1, 0, 1}, {2, 1, 3}, {2, 4, 6}, {3, 0, 1}},
         [&] {
             return ed.SetSelection({0, 4}, {2, 3}), ed.ClearSelection(false);
         },
         {{0, 0, 2}, {0, 5, 7}, {1, 0, 1}}},
        {"a pasted paragraph break carries the tail's annotations",
         {"abcdef", "gh"},
         {{0, 3, 5}, {1, 0, 1}},
         [&] { return caret(0, 3), ed.Paste("XY\r\nZ"); },
         {{1, 1, 3}, {2, 0, 1}}},
        {"replacing several hits at once keeps an annotation between them, in one step",
         {"a-bc-a", "xa"},
         {{0, 2, 4}, {1, 0, 1}},
         [&] {
             return ed.ReplaceRanges({{{0, 0}, {0, 1}}, {{0, 5}, {0, 6}}, {{1, 1}, {1, 2}}}, "zzz");
         },
         {{0, 4, 6}, {1, 0, 1}}},
        {"a replaced hit takes an annotation over it; a line break in the text moves the rest",
         {"abcab", "cd"},
         {{0, 0, 2}, {0, 2, 3}, {1, 0, 1}},
         [&] {
             return ed.ReplaceRanges({{{0, 0}, {0, 2}}, {{0, 3}, {0, 5}}}, "Q\r\nR");
         },
         {{1, 1, 2}, {3, 0, 1}}},
        {"empty hits get the text inserted at each place",
         {"ab"},
         {{0, 1, 2}},
         [&] {
             return ed.ReplaceRanges({{{0, 0}, {0, 0}}, {{0, 1}, {0, 1}}, {{0, 2}, {0, 2}}}, "-");
         },
         {{0, 3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.text, c.before);
        const P text = paras();
        ASSERT_EQ(c.edit(), 1);
        EXPECT_EQ(anns(), c.after);
        const P edited = paras();
        ASSERT_TRUE(ed.Undo());
        EXPECT_EQ(paras(), text);
        EXPECT_EQ(anns(), c.before);
        EXPECT_EQ(ed.Journal().GetUndoCount(), 0);
        ASSERT_TRUE(ed.Redo());
        EXPECT_EQ(paras(), edited);
        EXPECT_EQ(anns(), c.after);
    }
}

// Typing inside a base writes the text record and then the removal, as one step.
TEST_F(AnnotationsTest, AStepIsItsTextRecordFollowedByItsAnnotationRecords) {
    load({"abcdef"}, {{0, 2, 4}});
    caret(0, 3);
    ASSERT_EQ(ed.AddInput("x"), 1);
    EXPECT_EQ(ed.Journal().GetUndoCount(), 2);
    UndoRecord last;
    ASSERT_TRUE(ed.Journal().PeekUndo(last));
    EXPECT_EQ(last.Data.Kind, undokind::RubyOffDelete);
    EXPECT_EQ(last.Text, "r");
    EXPECT_EQ(last.Data.ParOffset, 2);
    EXPECT_EQ(last.Data.LineOffset, 4);
}

// A journal record that does not match the annotations is refused and
// changes nothing.
TEST_F(AnnotationsTest, MismatchedRecordsAreRefused) {
    load({"abcdef"}, {{0, 2, 4}});
    UndoRecord rec;
    rec.Data = {undokind::RubyOn, 0, 5, 0, 3};
    rec.Text = "r";
    EXPECT_FALSE(ann.ApplyAnnotationRecord(rec, true)); // not the annotation at index 0
    rec.Data = {undokind::RubyMove, 7, 0, 0, 1};
    EXPECT_FALSE(ann.ApplyAnnotationRecord(rec, true)); // no annotation 7
    EXPECT_EQ(anns(), (std::vector<Ann>{{0, 2, 4}}));
}

// A step is all or nothing. The case: a file ending in a broken
// lead byte dropped at (0,3) of "ABCDEF" joins that byte to "D"; one undo
// takes back the text and moves the ruby of the next paragraph back with
// it. And when the text record of a step no longer fits, the step's
// annotation records are not applied either: nothing changes, once said.
TEST_F(AnnotationsTest, AStepIsUndoneWholeOrNotAtAll) {
    std::vector<std::string> told;
    ed.SetMessenger([&told](const char* t) { told.push_back(t); });
    const std::vector<std::string> start = {"ABCDEF", sj("漢字仮名")};
    load(start, {{1, 2, 6}});
    caret(0, 3);
    ASSERT_EQ(ed.Paste("line1\r\nend\x82"), 1);
    EXPECT_EQ(paras(), (std::vector<std::string>{"ABCline1",
                                                 "end\x82"
                                                 "DEF",
                                                 sj("漢字仮名")}));
    EXPECT_EQ(anns(), (std::vector<Ann>{{2, 2, 6}}));
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(paras(), start);
    EXPECT_EQ(anns(), (std::vector<Ann>{{1, 2, 6}}));
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(anns(), (std::vector<Ann>{{2, 2, 6}}));

    // The text changed behind the journal's back: the text record does not
    // fit, so the moves recorded after it are not applied either.
    m.SetParagraphText(1, "endXDEF");
    const JournalState before = ed.Journal().GetURState();
    caret(2, 4);
    EXPECT_FALSE(ed.Undo());
    EXPECT_EQ(anns(), (std::vector<Ann>{{2, 2, 6}}));
    EXPECT_EQ(ed.Journal().GetURState(), before);
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{2, 4}));
    EXPECT_EQ(told.size(), 1u);

    // The text record fits but an annotation record does not: the text is
    // put back as it was.
    m.SetParagraphText(1, "end\x82"
                          "DEF");
    TRubyStruct first;
    first.ParIndex = 0, first.BaseStart = 0, first.BaseEnd = 2;
    first.setText("r");
    ASSERT_EQ(ann.Assign({first}), 0); // the move back would put it in paragraph -1
    const std::vector<std::string> now = paras();
    EXPECT_FALSE(ed.Undo());
    EXPECT_EQ(paras(), now);
    EXPECT_EQ(anns(), (std::vector<Ann>{{0, 0, 2}}));
    EXPECT_EQ(ed.Journal().GetURState(), before);
    EXPECT_EQ(m.GetParagraphStrNum(), (StrNum{2, 4}));
    EXPECT_EQ(told.size(), 2u);
}

// "Z9" typed after a broken lead byte joins the byte to "Z"; the record's
// bytes are exactly the bytes at its place, so it is undone and redone.
TEST_F(AnnotationsTest, ARecordWhoseBytesAreAtItsPlaceApplies) {
    load({"zq\xfc"
          "12"},
         {});
    caret(0, 3);
    ASSERT_EQ(ed.AddInput("Z9"), 1);
    EXPECT_EQ(m.Paragraph(0), "zq\xfcZ912");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ed.Undo());
        EXPECT_EQ(m.Paragraph(0), "zq\xfc"
                                  "12");
        ASSERT_TRUE(ed.Redo());
        EXPECT_EQ(m.Paragraph(0), "zq\xfcZ912");
    }
    // Removing the "1" after a broken byte joins it to "2"; undo parts them.
    load({"a\xfc"
          "12"},
         {});
    caret(0, 2);
    ASSERT_EQ(ed.DellKeyPress(), 1);
    EXPECT_EQ(m.Paragraph(0), "a\xfc"
                              "2");
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(m.Paragraph(0), "a\xfc"
                              "12");
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(m.Paragraph(0), "a\xfc"
                              "2");
}

// A damaged journal never moves an annotation outside the text, off a
// character boundary, out of order or over another: such a step is refused
// whole. First the 28-byte journal found by fuzzing (a move of annotation 0
// by one byte, which would put it inside 漢), then records with extreme
// values (64-bit arithmetic: INT_MIN and INT_MAX neither overflow nor pass).
TEST_F(AnnotationsTest, DamagedJournalsAreRefusedWhole) {
    const std::vector<std::string> start = {sj("漢字仮名"), "abcdef"};
    load(start, {{0, 2, 6}, {1, 0, 2}});
    const std::string fuzzed("\x00\x00\x00\x00\x0c\x00\x00\x00\x00\x00\x00\x00"
                             "\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"
                             "\x00\x00\x00\x00",
                             28);
    journalBytes(fuzzed, 1);
    EXPECT_FALSE(ed.Undo());
    EXPECT_EQ(anns(), (std::vector<Ann>{{0, 2, 6}, {1, 0, 2}}));
    EXPECT_EQ(ed.Journal().GetUndoCount(), 1);

    const int lo = INT_MIN, hi = INT_MAX;
    struct Case {
        const char* name;
        UndoDataStruct data;
        std::string text;
    } cases[] = {
        {"move to paragraph -1", {undokind::RubyMove, 0, -1, 1, 0}, ""},
        {"move all by INT_MIN", {undokind::RubyMove, 0, 2, lo, 0}, ""},
        {"move all by INT_MAX", {undokind::RubyMove, 0, 2, hi, 0}, ""},
        {"move all from past the end", {undokind::RubyMove, 3, 2, 1, 0}, ""},
        {"move paragraph by INT_MIN", {undokind::RubyMove, 1, -1, lo, 0}, ""},
        {"move paragraph past the text", {undokind::RubyMove, 1, -1, -5, 0}, ""},
        {"move bytes by INT_MIN", {undokind::RubyMove, 0, 0, 0, lo}, ""},
        {"move bytes by INT_MAX", {undokind::RubyMove, 0, 0, 0, hi}, ""},
        {"move bytes to the paragraph end", {undokind::RubyMove, 1, 0, 0, -5}, ""},
        {"move bytes past the paragraph", {undokind::RubyMove, 1, 0, 0, -6}, ""},
        {"move index INT_MIN", {undokind::RubyMove, lo, 0, 0, 1}, ""},
        {"move index INT_MAX", {undokind::RubyMove, hi, -1, 1, 0}, ""},
        {"put back at index INT_MIN", {undokind::RubyOff, lo, 4, 1, 2}, "r"},
        {"put back at index INT_MAX", {undokind::RubyOff, hi, 4, 1, 2}, "r"},
        {"put back over another", {undokind::RubyOff, 2, 2, 1, 1}, "r"},
        {"put back out of order", {undokind::RubyOff, 0, 4, 1, 2}, "r"},
        {"put back inside a character", {undokind::RubyOff, 0, 1, 0, 0}, "r"},
        {"put back past the paragraph", {undokind::RubyOff, 2, hi, 1, 2}, "r"},
        {"put back in paragraph INT_MAX", {undokind::RubyOff, 2, 4, hi, 2}, "r"},
        {"put back from offset INT_MIN", {undokind::RubyOff, 2, 4, 1, lo}, "r"},
        {"put back with a line break", {undokind::RubyOff, 2, 4, 1, 2}, "a\r\nb"},
        {"take away another", {undokind::RubyOn, 0, 6, 0, 2}, "x"},
        {"take away index INT_MIN", {undokind::RubyOn, lo, 6, 0, 2}, "r"},
        {"text at offset INT_MIN", {undokind::BackChar, 0, 0, 1, lo}, "ab"},
        {"text at paragraph INT_MAX", {undokind::AddInput, 0, 0, hi, 0}, "ab"},
        {"text at offset INT_MAX", {undokind::AddInput, 0, 0, 1, hi}, "ab"},
        {"text before the paragraph", {undokind::BackChar, 0, 0, 1, 1}, "ab"},
        {"text inside a character", {undokind::DeleteChar, 0, 0, 0, 1}, "x"},
    };
    for (const Case& c : cases) {
        // Each damaged record as the last one of a one-step history, and
        // after a sound text record of the same step.
        for (const bool afterText : {false, true}) {
            std::string bytes;
            if (afterText)
                bytes += UndoJournal::Encode({undokind::AddInput, 0, 0, 1, 6}, "");
            bytes += UndoJournal::Encode(c.data, c.text);
            journalBytes(bytes, afterText ? 2 : 1);
            const JournalState before = ed.Journal().GetURState();
            EXPECT_FALSE(ed.Undo()) << c.name;
            EXPECT_EQ(paras(), start) << c.name;
            EXPECT_EQ(anns(), (std::vector<Ann>{{0, 2, 6}, {1, 0, 2}})) << c.name;
            EXPECT_EQ(ed.Journal().GetURState(), before) << c.name;
        }
    }
}

// Random edits with undo and redo: a surviving annotation always covers the
// same base text it was made on, the list stays sorted and inside the text
// (on character boundaries when the text has no broken bytes), and undoing
// everything, one whole step at a time, gives back the first text and
// annotations.
void randomEdits(AnnotationsTest& t, const std::vector<std::string>& start,
                 const std::vector<std::string>& inserts, unsigned seed, bool wellFormed) {
    std::mt19937 rng(seed);
    t.load(start, {});
    std::vector<TRubyStruct> recs;
    for (int p = 0; p < static_cast<int>(start.size()); ++p)
        for (int s = 0; s + 4 <= static_cast<int>(start[p].size()); s += 6) {
            if (!platform::isBoundary(start[p], s) || !platform::isBoundary(start[p], s + 4))
                continue;
            TRubyStruct r;
            r.ParIndex = p, r.BaseStart = s, r.BaseEnd = s + 4;
            r.setText(start[p].substr(s, 4)); // the base itself, to check it later
            recs.push_back(r);
        }
    ASSERT_EQ(t.ann.Assign(recs), 0);
    const auto initial = t.ann.Records();
    ASSERT_FALSE(initial.empty());

    auto check = [&](int step) {
        int prevP = -1, prevEnd = 0;
        for (const TRubyStruct& r : t.ann.Records()) {
            ASSERT_LT(r.ParIndex, t.m.ParagraphCount()) << step;
            ASSERT_LE(r.BaseEnd, static_cast<int>(t.m.Paragraph(r.ParIndex).size())) << step;
            if (wellFormed) {
                ASSERT_TRUE(t.ann.Fits(r)) << step;
            }
            ASSERT_EQ(t.m.Paragraph(r.ParIndex).substr(r.BaseStart, r.BaseEnd - r.BaseStart),
                      r.text())
                << step;
            if (r.ParIndex == prevP) {
                ASSERT_GE(r.BaseStart, prevEnd) << step;
            }
            prevP = r.ParIndex, prevEnd = r.BaseEnd;
        }
    };
    int done = 0;
    for (int step = 0; step < 600; ++step) {
        const int op = static_cast<int>(rng() % 6);
        const int p = static_cast<int>(rng() % static_cast<unsigned>(t.m.ParagraphCount()));
        const std::string& para = t.m.Paragraph(p);
        int o = static_cast<int>(rng() % (para.size() + 1));
        while (!platform::isBoundary(para, static_cast<std::size_t>(o)))
            --o;
        t.caret(p, o);
        const auto beforeParas = t.paras();
        const auto beforeAnns = t.ann.Records();
        const int beforeCount = t.ed.Journal().GetUndoCount();
        if (op == 0 || op == 1)
            done += t.ed.AddInput(inserts[rng() % 2]) == 1;
        else if (op == 2)
            done += t.ed.Paste(inserts[2 + rng() % 3]) == 1;
        else if (op == 3)
            done += t.ed.BackKeyPress() == 1;
        else if (op == 4)
            done += t.ed.DellKeyPress() == 1;
        else if (t.ed.Journal().GetUndoCount() > 0 && rng() % 2) {
            ASSERT_TRUE(t.ed.Undo()) << step; // both ways through a step on the way
            ASSERT_TRUE(t.ed.Redo()) << step;
        }
        if (op != 5 && t.ed.Journal().GetUndoCount() != beforeCount) {
            // One undo gives back exactly the text and annotations before
            // the edit; one redo makes it again.
            const auto afterParas = t.paras();
            const auto afterAnns = t.ann.Records();
            ASSERT_TRUE(t.ed.Undo()) << step;
            ASSERT_EQ(t.paras(), beforeParas) << step;
            ASSERT_EQ(t.ann.Records(), beforeAnns) << step;
            ASSERT_TRUE(t.ed.Redo()) << step;
            ASSERT_EQ(t.paras(), afterParas) << step;
            ASSERT_EQ(t.ann.Records(), afterAnns) << step;
        }
        check(step);
    }
    ASSERT_GT(done, 100);
    while (t.ed.Journal().GetUndoCount() > 0) {
        ASSERT_TRUE(t.ed.Undo()) << t.ed.Journal().GetUndoCount();
        check(-1);
    }
    EXPECT_EQ(t.paras(), start);
    EXPECT_EQ(t.ann.Records(), initial);
}

TEST_F(AnnotationsTest, RandomEditsKeepBasesAndUndoGivesEverythingBack) {
    randomEdits(*this,
                {sj("吾輩は猫である。名前はまだ無い。"), sj("どこで生れたかとんと見当がつかぬ。"),
                 "", sj("何でも薄暗いじめじめした所でニャーニャー泣いていた。")},
                {"a", sj("あ"), "\r\n", sj("い\r\nう"), "xy\r\n"}, 7, true);
}

// The same with broken lead bytes in the text and in what goes in, which
// join whatever byte an edit brings after them: every step still undoes.
TEST_F(AnnotationsTest, RandomEditsWithBrokenBytesAlwaysUndo) {
    randomEdits(*this,
                {"zq\xfc"
                 "12" +
                     sj("吾輩は猫である。"),
                 "\x82"
                 "abc\xe0"
                 "0" +
                     sj("名前は"),
                 "",
                 sj("どこで") +
                     "\x9f"
                     "1" +
                     sj("生れた")},
                {"Z9", "\x82", "\r\n", "\xfc\r\n1", "x\x82\r\n"}, 11, false);
}

} // namespace
