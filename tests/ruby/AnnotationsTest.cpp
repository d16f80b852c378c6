// Annotations following the text through edits, and undo and redo
// putting them back, driven without a display. Widths are cells (half
// width 1, full width 2); lines are 8 cells long.

#include "controls/Annotations.h"
#include "../controls/TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

namespace fs = std::filesystem;

namespace {

// Compact form of an annotation: paragraph, then base start and end as byte offsets into it;
// typing two bytes at a start moves 2..4 to 4..6.
struct Ann {
    int p, s, e;
    bool operator==(const Ann&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Ann& a) {
    return os << "(" << a.p << "," << a.s << "," << a.e << ")";
}

class AnnotationsTest : public testing::Test {
protected:
    // The folder name holds the process id and test name so different tests do not share a journal
    // file; the destructor deletes it.
    AnnotationsTest() {
        dir = fs::temp_directory_path() /
              ("annotations_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        m.SetLineLength(8);
        // The undo journal goes to a file in that folder, and ed reports its edits to ann, which
        // is how annotations follow the text.
        ed.Journal().SetURFile((dir / "j.tmp").string());
        ed.SetListener(&ann);
    }
    ~AnnotationsTest() override { fs::remove_all(dir); }

    // Replaces the text and annotations, giving each annotation the ruby text "r", and clears the
    // journal so loading is not itself a step to undo.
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
    // Setting the anchor to the caret leaves no selection.
    void caret(int p, int o) { m.SetCaret({p, o}), m.SetAnchor(m.GetParagraphStrNum()); }

    fs::path dir;
    TextModel m;
    // Members are built in declaration order, so m exists before ed takes it and ed before ann
    // does.
    TextEditor ed{m};
    Annotations ann{ed};
};

// Each edit moves, keeps or removes annotations; one undo puts text and
// annotations back as they were, one redo makes the edit again.
TEST_F(AnnotationsTest, EditsMoveOrRemoveAnnotationsAndUndoRestoresThem) {
    using P = std::vector<std::string>;
    using A = std::vector<Ann>;
    // In the Enter case, splitting abcdef at 2 moves 3..5 to 1..3 of the new paragraph (3-2, 5-2),
    // and the annotation in gh moves one paragraph down.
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
             // Removing from 0:4 to 2:3 leaves "abcd" joined to "lmn": 0..2 stays, 3..5, the one
             // in gh and 1..3 are touched and go, 4..6 becomes 4-3+4 = 5..7, and paragraph 3
             // becomes 1.
             return ed.SetSelection({0, 4}, {2, 3}), ed.ClearSelection(false);
         },
         {{0, 0, 2}, {0, 5, 7}, {1, 0, 1}}},
        {"a pasted paragraph break carries the tail's annotations",
         {"abcdef", "gh"},
         {{0, 3, 5}, {1, 0, 1}},
         [&] { return caret(0, 3), ed.Paste("XY\r\nZ"); },
         {{1, 1, 3}, {2, 0, 1}}},
    };
    // For each case the edit must return 1; one undo must bring back text and annotations and
    // leave the undo count at 0, so the edit was a single step; one redo must give the edited
    // state again.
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
    // The count is 2 for one step; the top record's 2 and 4 match the start and end of the removed
    // base 2..4, and its text is the ruby "r" given by load.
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
    // Both records are refused and the list is left as loaded.
    EXPECT_EQ(anns(), (std::vector<Ann>{{0, 2, 4}}));
}

// Random edits with undo and redo: a surviving annotation always covers the
// same base text it was made on, the list stays sorted and inside the text,
// and undoing everything gives back the first text and annotations.
TEST_F(AnnotationsTest, RandomEditsKeepBasesAndUndoGivesEverythingBack) {
    // A fixed seed makes every run the same sequence of edits, so a failure can be replayed.
    std::mt19937 rng(7);
    const std::vector<std::string> start = {
        sj("吾輩は猫である。名前はまだ無い。"), sj("どこで生れたかとんと見当がつかぬ。"), "",
        sj("何でも薄暗いじめじめした所でニャーニャー泣いていた。")};
    load(start, {});
    // An annotation on 4 bytes starting every 6, with the base bytes themselves as its text so
    // check can compare them later; the empty paragraph gets none.
    std::vector<TRubyStruct> recs;
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s + 4 <= static_cast<int>(start[p].size()); s += 6) {
            TRubyStruct r;
            r.ParIndex = p, r.BaseStart = s, r.BaseEnd = s + 4;
            r.setText(start[p].substr(s, 4)); // the base itself, to check it later
            recs.push_back(r);
        }
    ASSERT_EQ(ann.Assign(recs), 0);
    const auto initial = ann.Records();
    const std::vector<std::string> inserts = {"a", sj("あ"), "\r\n", sj("い\r\nう"), "xy\r\n"};

    // Order is compared only between neighbours in the same paragraph; the base is read straight
    // from the paragraph bytes and compared with the text stored at the start.
    auto check = [&](int step) {
        int prevP = -1, prevEnd = 0;
        for (const TRubyStruct& r : ann.Records()) {
            ASSERT_TRUE(ann.Fits(r)) << step;
            ASSERT_EQ(m.Paragraph(r.ParIndex).substr(r.BaseStart, r.BaseEnd - r.BaseStart),
                      r.text())
                << step;
            if (r.ParIndex == prevP) {
                ASSERT_GE(r.BaseStart, prevEnd) << step;
            }
            prevP = r.ParIndex, prevEnd = r.BaseEnd;
        }
    };
    int done = 0;
    for (int step = 0; step < 400; ++step) {
        const int op = static_cast<int>(rng() % 6);
        const int p = static_cast<int>(rng() % static_cast<unsigned>(m.ParagraphCount()));
        const std::string& para = m.Paragraph(p);
        // The random offset is moved back to a character boundary so the caret never lands inside
        // a double-byte character.
        int o = static_cast<int>(rng() % (para.size() + 1));
        while (!platform::isBoundary(para, static_cast<std::size_t>(o)))
            --o;
        caret(p, o);
        // Of six ops, two type one character, one pastes text holding a line break, one
        // backspaces, one deletes, and the last sometimes undoes and redoes one step.
        if (op == 0 || op == 1)
            done += ed.AddInput(inserts[rng() % 2]) == 1;
        else if (op == 2)
            done += ed.Paste(inserts[2 + rng() % 3]) == 1;
        else if (op == 3)
            done += ed.BackKeyPress() == 1;
        else if (op == 4)
            done += ed.DellKeyPress() == 1;
        else if (ed.Journal().GetUndoCount() > 0 && rng() % 2)
            ed.Undo(), ed.Redo(); // both ways through a step on the way
        check(step);
    }
    // More than 100 steps must have taken effect, so the run is not mostly refused edits.
    ASSERT_GT(done, 100);
    // Undo every step, checking after each; at the end text and annotations must equal the start.
    while (ed.Undo())
        check(-1);
    EXPECT_EQ(paras(), start);
    EXPECT_EQ(ann.Records(), initial);
}

} // namespace
