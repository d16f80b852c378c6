#pragma once
// The entries of the main window's six movable tool bars and of the tree
// panel's tool bar, as data: which bar, what kind of control, which command
// it runs and its caption. The 77 entries of the six bars are numbered in
// the order the settings store their visibility flags ("ToolButton0" to
// "ToolButton76"): bar by bar, the grip first, then every button and
// separator in its place on the bar.
//
// Plain data without widgets: the window builds its bars from it and the
// properties dialog builds its small copies of the bars from it.

#include <span>

namespace mainwin {

inline constexpr int kToolBarCountMain = 6;
inline constexpr int kToolBarEntryCount = 77;
/// The entry of the automatic-scrolling control, which flags never hide.
inline constexpr int kScrollYoYoEntry = 69;

enum class ToolBarEntryKind {
    Grip,       ///< the bar's drag handle StaticTextHandle1 to 6
    Button,     ///< runs the command named by `command`
    DropDown,   ///< opens a submenu; `command` names it (e.g. "LabelColor")
    MenuItem,   ///< runs a menu item that is no command ("menuToolCountReset")
    Separator,  ///< always shown, whatever its flag
    ScrollYoYo, ///< the automatic-scrolling control; its flag is only read
};

struct ToolBarEntry {
    int index; ///< 0 to 76, the number of its "ToolButton" flag
    int bar;   ///< 0 ToolBarFile, 1 ToolBarData, 2 ToolBarText, 3 ToolBarFind,
               ///< 4 ToolBarView, 5 ToolBarTool
    ToolBarEntryKind kind;
    const char* command; ///< command, drop-down or menu-item name; nullptr for
                         ///< grips and separators
    const char* caption; ///< UTF-8 caption (a command's menu caption); "" for separators
    const char* hint;    ///< UTF-8 hint; "" for separators
};

/// All 77 entries in flag order.
std::span<const ToolBarEntry> toolBarEntries();

/// The entries of one bar (0 to 5), its grip first.
std::span<const ToolBarEntry> toolBarEntries(int bar);

/// "ToolBarFile", "ToolBarData", "ToolBarText", "ToolBarFind", "ToolBarView",
/// "ToolBarTool" for 0 to 5; nullptr otherwise.
const char* toolBarName(int bar);

/// The flag index of a bar's grip (its first entry), for bars 0 to 5.
int toolBarFirstEntry(int bar);

/// The tree panel's bar ToolBarTre: command names in order, nullptr for a
/// separator. It has no visibility flags.
std::span<const char* const> treeToolBarCommands();

} // namespace mainwin
