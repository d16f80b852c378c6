#pragma once
// The main window's commands: name, category, caption, hint and default
// short-cut of every action, and the order of the 64-entry short-cut table
// that the settings store.

#include "core/Settings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace mainwin {

struct CommandSpec {
    const char* name;     ///< the action's name, e.g. "New"
    const char* category; ///< "File", "Edit", "Lbl", "Tre", "Icon", "Find", "View", "Tool", "Help"
    const char* caption;  ///< menu caption with its accelerator letter
    const char* hint;
    std::uint16_t shortCut; ///< default short-cut code (0 for none)
};

/// Every command in the order of the command table.
std::span<const CommandSpec> commandTable();

/// The command with this name, or nullptr.
const CommandSpec* findCommand(const char* name);

/// The 64 command names in the order of the stored short-cut table.
inline constexpr int kShortCutCount = core::kShortCutCount;
std::span<const char* const> shortCutOrder();

} // namespace mainwin
