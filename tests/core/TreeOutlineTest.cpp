/*
 * Tests the tree outline file. BuildTreeFile writes each node's text after one tab per level and
 * ends every line with CR LF. ParseTreeFile reads levels back from leading tabs or spaces and
 * skips blank lines. It refuses a first line that is indented, a line more than one level below
 * the one before it, and a name that appears twice at any level. On refusal it returns ok false,
 * an empty tree and an error text.
 */
#include "core/TreeOutline.h"

#include <gtest/gtest.h>

using namespace core;

TEST(TreeOutlineTest, WritesTabsPerLevelWithCrLfAndReadsItBack) {
    const TreeOutline tree = {{0, "A"}, {1, "B"}, {2, "\x83\x5C"}, {1, "C"}, {0, "D"}};
    const std::string bytes = BuildTreeFile(tree);
    EXPECT_EQ(bytes, "A\r\n\tB\r\n\t\t\x83\x5C\r\n\tC\r\nD\r\n");
    TreeReadResult r = ParseTreeFile(bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.tree, tree);
}

TEST(TreeOutlineTest, ReadsDepthFromTabsAndSpacesAndRefusesJumps) {
    struct Case {
        const char* name;
        std::string in;
        bool ok;
        TreeOutline tree;
    };
    // A tab and a space each count as one level, so " \tC" is level 2. LF-only breaks and a last
    // line without a break are accepted, and an empty file gives an empty tree that is ok.
    const std::vector<Case> cases = {
        {"spaces count as levels",
         "A\n B\n \tC\r\nD",
         true,
         {{0, "A"}, {1, "B"}, {2, "C"}, {0, "D"}}},
        {"blank lines skipped", "A\r\n\r\n\t\r\n\tB\r\n", true, {{0, "A"}, {1, "B"}}},
        {"shallower after deep",
         "A\n\tB\n\t\tC\nD\n\tE",
         true,
         {{0, "A"}, {1, "B"}, {2, "C"}, {0, "D"}, {1, "E"}}},
        {"empty file", "", true, {}},
        {"two levels under none", "A\r\n\t\tB\r\n", false, {}},
        {"first line indented", "\tA\r\n", false, {}},
        {"two nodes for one text", "A\r\n\tB\r\nC\r\n\tB\r\n", false, {}},
        {"a name again at another level", "F\r\n\tF\r\n", false, {}},
        {"names differing in one byte",
         "\x83\x5C\r\n\x83\x5D\r\n",
         true,
         {{0, "\x83\x5C"}, {0, "\x83\x5D"}}},
    };
    for (const Case& c : cases) {
        TreeReadResult r = ParseTreeFile(c.in);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_EQ(r.tree, c.tree) << c.name;
        // The error text is empty exactly when the read succeeds.
        EXPECT_EQ(r.error.isEmpty(), c.ok) << c.name;
    }
}

// Levels are brought into line on writing: A at level 2 is written at 0, B at 4 goes one level
// deeper with one tab, and C at -1 is written at 0.
TEST(TreeOutlineTest, ImpossibleLevelsAreWrittenReadably) {
    const TreeOutline jumpy = {{2, "A"}, {4, "B"}, {-1, "C"}};
    EXPECT_EQ(BuildTreeFile(jumpy), "A\r\n\tB\r\nC\r\n");
}

TEST(TreeOutlineTest, ANameMetTwiceIsRefusedWithBothLines) {
    const TreeReadResult r = ParseTreeFile("F\r\n\tA\r\n\r\nG\r\nF\r\n");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.tree.empty());
    EXPECT_EQ(r.error, QStringLiteral("ツリーファイルの5行目「F」は1行目と同じ名前です."));
}
