// The tool-bar entry table: its numbering is the settings' flag numbering,
// and every button names a command with that command's caption and hint.
#include "mainwin/ToolBarEntries.h"
#include "mainwin/CommandTable.h"

#include <gtest/gtest.h>
#include <string>

using namespace mainwin;

TEST(ToolBarEntries, BarsHoldTheirEntriesInFlagOrder) {
    // 10+16+8+10+12+21 = 77 entries in all; the running count must end at kToolBarEntryCount.
    const int sizes[kToolBarCountMain] = {10, 16, 8, 10, 12, 21};
    int next = 0;
    for (int bar = 0; bar < kToolBarCountMain; ++bar) {
        const auto entries = toolBarEntries(bar);
        ASSERT_EQ(static_cast<int>(entries.size()), sizes[bar]) << toolBarName(bar);
        // Each bar starts where the one before it ended: bar 1 starts at 10 and bar 2 at 26.
        EXPECT_EQ(toolBarFirstEntry(bar), next);
        EXPECT_EQ(entries.front().kind, ToolBarEntryKind::Grip);
        for (const ToolBarEntry& e : entries) {
            EXPECT_EQ(e.index, next++);
            EXPECT_EQ(e.bar, bar);
        }
    }
    EXPECT_EQ(next, kToolBarEntryCount);
    EXPECT_STREQ(toolBarName(3), "ToolBarFind");
    // Index 6 lies past the six main bars, so there is no name.
    EXPECT_EQ(toolBarName(6), nullptr);
}

TEST(ToolBarEntries, KnownPlaces) {
    const auto all = toolBarEntries();
    EXPECT_STREQ(all[1].command, "New");
    EXPECT_EQ(all[5].kind, ToolBarEntryKind::Separator);
    EXPECT_EQ(all[kScrollYoYoEntry].kind, ToolBarEntryKind::ScrollYoYo);
    EXPECT_STREQ(all[68].caption, "");
    EXPECT_STREQ(all[70].caption, "");
    EXPECT_STREQ(all[76].command, "Help");
    EXPECT_STREQ(all[13].caption, "線色(&C)");
    EXPECT_STREQ(all[13].hint, "データ色");
}

TEST(ToolBarEntries, ButtonsMatchTheCommandTable) {
    for (const ToolBarEntry& e : toolBarEntries()) {
        // Only buttons are checked against the command table; grips and separators have no
        // command.
        if (e.kind != ToolBarEntryKind::Button)
            continue;
        const CommandSpec* c = findCommand(e.command);
        ASSERT_NE(c, nullptr) << e.command;
        EXPECT_EQ(std::string(c->caption), e.caption) << e.command;
        EXPECT_EQ(std::string(c->hint), e.hint) << e.command;
    }
    int buttons = 0;
    // The tree bar's list may hold null gaps; only named entries are counted and looked up.
    for (const char* name : treeToolBarCommands())
        if (name != nullptr) {
            EXPECT_NE(findCommand(name), nullptr) << name;
            ++buttons;
        }
    EXPECT_EQ(buttons, 8);
}
