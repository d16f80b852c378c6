#pragma once
// Short-cut codes as the settings store them: a 16-bit value with the
// virtual key code in the low byte and the modifier bits 0x2000 (Shift),
// 0x4000 (Ctrl) and 0x8000 (Alt); 0 means no short-cut.

#include <QKeySequence>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

inline constexpr std::uint16_t kShortCutShift = 0x2000;
inline constexpr std::uint16_t kShortCutCtrl = 0x4000;
inline constexpr std::uint16_t kShortCutAlt = 0x8000;

/// Virtual key codes used by the short-cut table.
namespace vk {
inline constexpr std::uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Escape = 0x1B, Space = 0x20,
                               Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25,
                               Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E,
                               F1 = 0x70, Apps = 0x5D;
}

/// The code to a key sequence; an empty sequence for 0 or a key Qt cannot name.
QKeySequence shortCutToKeySequence(std::uint16_t code);

/// A single-chord key sequence back to its code; 0 when it has no code.
std::uint16_t keySequenceToShortCut(const QKeySequence& seq);

/// The code of a key event's key and modifiers (0 when the key has no code).
std::uint16_t shortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers);

/// The text shown for a code, such as "Ctrl+Alt+C" or "Shift+Ins"; empty for 0.
QString shortCutText(std::uint16_t code);

/// The keys a user may give to a command, in the order the settings dialog lists them.
std::vector<std::uint16_t> usableShortCuts();

} // namespace platform
