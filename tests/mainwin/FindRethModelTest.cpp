// The find and replace dialog's steps, driven without a display: hit
// tables, stepping, replacing with the confirmation's answers, and the
// history file.

#include "mainwin/FindRethModel.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using mainwin::FindHistory;
using mainwin::FindRethModel;
using mainwin::ReplaceAnswer;

namespace {

// The 1-based byte positions of the current hits.
std::vector<int> positions(const FindRethModel& m) {
    std::vector<int> out;
    for (const regex::Hit& h : m.Hits())
        out.push_back(h.position);
    return out;
}

// A stand-in for the editor: a text with a selection that the callbacks
// select and replace, counting the undo steps the owner would write.
struct Editor {
    std::string text;
    // Zero-based, while GotoPos counts from 1; the -1 below turns one into the other.
    int selStart = 0;
    int selLength = 0;
    // Counts the undo steps: one for each callback call.
    int steps = 0;

    // The model gets the text, a callback that selects each hit and one that replaces the
    // selection. With batch, OnReplaceHits is added as well, and it replaces many hits in one
    // step.
    void attach(FindRethModel& m, bool batch) {
        m.SetTarget(text);
        m.OnGoto = [this](FindRethModel& f) {
            selStart = f.GotoPos() - 1;
            selLength = f.GetHitLength();
        };
        m.OnReplace = [this](FindRethModel& f) {
            text.replace(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selLength),
                         f.GetReplaceText());
            ++steps;
        };
        if (batch)
            m.OnReplaceHits = [this](FindRethModel& f, const std::vector<regex::Hit>& hits,
                                     const std::vector<int>&) {
                // The hit positions refer to the text before any change, so each later position
                // moves by the total length change of the earlier replacements. For "a-a-a" with
                // "aa", the hits are 1, 3 and 5; after the first replacement shift is 1, so the
                // second goes in at index 3.
                int shift = 0;
                for (const regex::Hit& h : hits) {
                    text.replace(static_cast<std::size_t>(h.position - 1 + shift),
                                 static_cast<std::size_t>(h.length), f.GetReplaceText());
                    shift += static_cast<int>(f.GetReplaceText().size()) - h.length;
                }
                ++steps;
            };
    }
};

} // namespace

// Plain hits do not overlap: "aa" in "aaaa" gives 1 and 3. Matching goes by whole characters, so
// the A inside the two-byte character at 1 is not found. "." takes a whole two-byte character. ^
// matches only at the start unless m is given. Pieces are searched one by one, but positions run
// on across them: "x\x83" is 2 bytes, so "AB" starts at 3.
TEST(FindRethModel, HitTables) {
    struct Case {
        std::string find;
        std::vector<std::string> pieces;
        bool regex;
        std::vector<int> hits;
    } cases[] = {
        {"ab", {"ababab"}, false, {1, 3, 5}},
        {"aa", {"aaaa"}, false, {1, 3}},
        {"AA", {"\x83\x41\x41"}, false, {}}, // "ア" then "A": no "AA" across the trail byte
        {"A", {"\x83\x41\x41"}, false, {3}},
        {"/./k", {"\x83\x41\x41"}, true, {1, 3}},
        {"/^a/k", {"aaa"}, true, {1}},
        {"/^a/mk", {"ab\r\nab"}, true, {1, 5}},
        // Items are searched one by one: a lone lead byte ending one item
        // never joins the next item's first byte.
        {"A", {"x\x83", "AB"}, false, {3}},
        {"\x83\x41", {"x\x83", "AB"}, false, {}},
        {"/\x83\x41/k", {"x\x83", "AB"}, true, {}},
        {"bc", {"ab", "cd"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        FindRethModel m;
        m.SetTargets(c.pieces);
        m.SetRegex(c.regex);
        m.SetFindInput(c.find);
        // The hit table is built from the target, regex mode and find text, so it comes after all
        // three are set.
        m.SetFindPosArray();
        EXPECT_EQ(positions(m), c.hits);
        EXPECT_EQ(m.HitCount(), static_cast<int>(c.hits.size()));
    }
}

// Hits are gathered before the run, so text put in by a replacement is never searched again: three
// Yes answers with "aa" give "aa-aa-aa". No skips a hit and All replaces the rest without asking.
// x* matches empty at each of the 4 boundaries of "abc".
TEST(FindRethModel, ReplaceAllAsksForEachHitFoundBeforeTheRun) {
    struct Case {
        std::string find, text, replacement;
        bool regex;
        std::vector<ReplaceAnswer> answers;
        std::string result;
        const char* status;
        int steps;
    } cases[] = {
        {"a",
         "a-a-a-a-a",
         "b",
         false,
         {ReplaceAnswer::No, ReplaceAnswer::No, ReplaceAnswer::All},
         "a-a-b-b-b",
         "3 個の置換を終了しました.",
         1},
        {"a",
         "a-a-a",
         "aa",
         false,
         {ReplaceAnswer::Yes, ReplaceAnswer::Yes, ReplaceAnswer::Yes},
         "aa-aa-aa",
         "3 個の置換を終了しました.",
         3},
        {"/x*/k",
         "abc",
         "-",
         true,
         {ReplaceAnswer::All},
         "-a-b-c-",
         "4 個の置換を終了しました.",
         1},
        {"a",
         "a-a-a",
         "b",
         false,
         {ReplaceAnswer::Yes, ReplaceAnswer::Cancel},
         "b-a-a",
         "1 個の置換を終了しました.",
         1},
    };
    // Both ways must give the same text and status; the step count is checked only in batch mode,
    // where All takes one step and three Yes answers take three.
    for (bool batch : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + " " + c.find + (batch ? " batch" : " one by one"));
            FindRethModel m;
            Editor ed{c.text};
            ed.attach(m, batch);
            m.SetReplaceMode(true);
            m.SetRegex(c.regex);
            m.SetFindInput(c.find);
            m.SetReplaceInput(c.replacement);
            std::size_t asked = 0;
            std::vector<std::string> shown; // the selection at each question
            m.Confirm = [&](FindRethModel&) {
                shown.push_back(ed.text.substr(static_cast<std::size_t>(ed.selStart),
                                               static_cast<std::size_t>(ed.selLength)));
                // When the scripted answers run out, the question is answered Cancel.
                return asked < c.answers.size() ? c.answers[asked++] : ReplaceAnswer::Cancel;
            };
            m.ButtonReplaceAll();
            EXPECT_EQ(ed.text, c.result);
            EXPECT_EQ(m.Target(), c.result);
            EXPECT_EQ(m.Status(), QString::fromUtf8(c.status));
            if (batch) {
                EXPECT_EQ(ed.steps, c.steps);
            }
            // For a plain search the selection at each question must be exactly the find text, so
            // the question is always about the hit being replaced.
            for (const std::string& s : shown)
                EXPECT_TRUE(c.regex || s == c.find) << s;
        }
    }
}

TEST(FindRethModel, SteppingFromTheCaretAndOverTheEnds) {
    FindRethModel m;
    Editor ed{"abc"};
    ed.attach(m, false);
    m.SetFindInput("a");
    // Searching up from caret 1 finds the "a" just before it. A second step up from the first hit
    // keeps the selection and number 1.
    m.SetCurPos(1); // the caret after "a"
    m.ButtonFindUp();
    EXPECT_EQ(ed.selStart, 0);
    EXPECT_EQ(m.HitNumber(), 1);
    EXPECT_EQ(m.Status(), QStringLiteral("1番目の検索文字です."));
    // Back from the first hit: the selection and the number stay.
    m.ButtonFindUp();
    EXPECT_EQ(ed.selStart, 0);
    EXPECT_EQ(m.HitNumber(), 1);

    // From the caret a hit starting there is the first forward.
    FindRethModel f;
    Editor e2{"xab ab"};
    e2.attach(f, false);
    f.SetFindInput("ab");
    // Forward search from caret 1 counts a hit starting at the caret as the next one; HitNumber
    // counts from 1.
    f.SetCurPos(1);
    f.ButtonFind();
    EXPECT_EQ(e2.selStart, 1);
    f.ButtonFind();
    EXPECT_EQ(e2.selStart, 4);
    EXPECT_EQ(f.Status(), QStringLiteral("2番目の検索文字です."));
    // ShowHit jumps straight to a hit by number, here back to the first.
    f.ShowHit(1); // the track bar or the list
    EXPECT_EQ(e2.selStart, 1);
}

// Each early end leaves hit count and hit number at 0. The status is compared with startsWith
// because it may go on past the given text. The last case has exponential backtracking on 40 a's
// followed by "!", and the search stops instead.
TEST(FindRethModel, EarlyEndsKeepTheirMessage) {
    struct Case {
        std::string find;
        bool regex;
        std::string target;
        const char* status;
    } cases[] = {
        {"", false, "abc", "空文字を検索しようとしました."},
        {"x", false, "abc", "検索文字がありませんでした."},
        {"/(/", true, "abc", "エラー発生.正規表現が正しくありません"},
        {"/^(a|a)*$/", true, std::string(40, 'a') + "!",
         "エラー発生.検索が長すぎるため中止しました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        FindRethModel m;
        m.SetTarget(c.target);
        m.SetRegex(c.regex);
        m.SetFindInput(c.find);
        m.ButtonFind();
        EXPECT_TRUE(m.Status().startsWith(QString::fromUtf8(c.status))) << m.Status().toStdString();
        EXPECT_EQ(m.HitCount(), 0);
        EXPECT_EQ(m.HitNumber(), 0);
    }
}

TEST(FindRethModel, ReplaceActsOnlyOnAShownHitAndSearchesOnAfterIt) {
    FindRethModel m;
    Editor ed{"a-a"};
    ed.attach(m, false);
    m.SetReplaceMode(true);
    m.SetFindInput("a");
    m.SetReplaceInput("aa");
    // Replace does nothing until Find has shown a hit.
    m.ButtonReplace(); // F5 before any hit is shown: nothing
    EXPECT_EQ(ed.text, "a-a");
    m.ButtonFind();
    EXPECT_EQ(m.Status(), QStringLiteral("1番をaaで置換しますか?"));
    m.ButtonReplace();
    EXPECT_EQ(ed.text, "aa-a");
    EXPECT_EQ(m.Status(), QStringLiteral("1 個目を置換しました."));
    // Replace is off right after a replacement and the following Find searches after the new text:
    // in "aa-a" it lands on index 3, not on the second a of "aa".
    EXPECT_FALSE(m.ReplaceEnabled());
    m.ButtonFind(); // the next hit after the replacement, not inside it
    EXPECT_EQ(ed.selStart, 3);
}

TEST(FindRethModel, ResultLinesEndOnCharacterBoundaries) {
    FindRethModel m;
    std::string text = "a\r\n" + std::string(19, 'x') + sj("あいう");
    m.SetTargets({text, "tail"});
    m.SetFindInput("a");
    m.SetFindPosArray();
    // 41 bytes from the hit would end inside "あ": the line stops before it,
    // and its line break shows as spaces; it never runs into the next item.
    EXPECT_EQ(m.ResultLine(0), "a  " + std::string(19, 'x') + sj("あいう"));
    // The line is cut before a character that would cross its byte limit: "a" plus 39 y's is kept
    // and あ is left out.
    FindRethModel c;
    c.SetTarget("a" + std::string(39, 'y') + sj("あ"));
    c.SetFindInput("a");
    c.SetFindPosArray();
    EXPECT_EQ(c.ResultLine(0), "a" + std::string(39, 'y'));
}

// update puts an entry at the top and keeps at most five. An entry already present moves up
// instead of being added twice: t1 to t6 give t6 to t2, then t4 moves up to give t4, t6, t5, t3,
// t2. The file uses INI sections with CR LF, and with no [Form] written, Left and Top read back as
// 100 and 200.
TEST(FindHistory, NewestFirstFiveAtMostInCp932) {
    QTemporaryDir dir;
    const QString path = dir.filePath("FindReth.ini");
    FindHistory h;
    for (int i = 1; i <= 6; ++i)
        FindHistory::update(h.Find, "t" + std::to_string(i));
    FindHistory::update(h.Rple, sj("検索"));
    FindHistory::update(h.Find, "t4"); // moves to the top
    ASSERT_TRUE(h.write(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(
        "[Find]\r\nNum=5\r\nstr0=t4\r\nstr1=t6\r\nstr2=t5\r\nstr3=t3\r\nstr4=t2\r\n"));
    EXPECT_TRUE(bytes.contains("[Rple]\r\nNum=1\r\nstr0=\x8C\x9F\x8D\xF5\r\n"));
    EXPECT_TRUE(bytes.contains("[Option]\r\nList=0\r\nBregExp=0\r\n"));
    const FindHistory back = FindHistory::read(path);
    EXPECT_EQ(back.Find, h.Find);
    EXPECT_EQ(back.Rple, h.Rple);
    EXPECT_EQ(back.Left, 100);
    EXPECT_EQ(back.Top, 200);
}

TEST(FindHistory, AHostileFileIsReadSafely) {
    QTemporaryDir dir;
    const QString path = dir.filePath("FindReth.ini");
    // The hostile file holds huge and negative counts, a 5000-byte entry, an entry with a control
    // byte, an entry at str9 and out-of-range form positions.
    std::string hostile = "[Form]\nLeft=-2147483648\nTop=99999999999999\n[Option]\nList=7\n"
                          "[Find]\nNum=2147483647\nstr0=" +
                          std::string(5000, 'q') + "\nstr1=a\x01" +
                          "b\nstr2=ok\nstr9=far\n"
                          "[Rple]\nNum=-3\nstr0=x\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(hostile.data(), static_cast<qint64>(hostile.size()));
    f.close();
    const FindHistory h = FindHistory::read(path);
    // Only two entries survive: str0 cut to kMaxEntryBytes and str2. The entry with a control byte
    // is dropped, str9 does not appear, and a negative Num gives no entries.
    ASSERT_EQ(h.Find.size(), 2u);
    EXPECT_EQ(h.Find[0].size(), FindHistory::kMaxEntryBytes);
    EXPECT_EQ(h.Find[1], "ok");
    EXPECT_TRUE(h.Rple.empty());
    EXPECT_GE(h.Left, -10000);
    EXPECT_EQ(h.Top, 200); // not a number: the default stays
    // Any non-zero List reads as true.
    EXPECT_TRUE(h.List);
    // A file too large is not read at all.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(200 * 1024, 'z'));
    f.close();
    EXPECT_TRUE(FindHistory::read(path).Find.empty());
}
