#pragma once
// Colour values as the documents and settings store them: 32-bit
// 0x00BBGGRR (red in the low byte). Values 0x80000000 + n name the
// system colour n and resolve through the application palette; the
// text form is a name, "$" + eight hex digits, or a decimal number.

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

inline constexpr std::uint32_t kSystemColorBase = 0x80000000u;
inline constexpr std::uint32_t kColorNone = 0x1FFFFFFFu;
inline constexpr std::uint32_t kColorDefault = 0x20000000u;

/// 0x00BBGGRR (or a system colour) to QColor. clNone gives an invalid
/// (transparent) QColor; clDefault gives the palette's window text colour.
QColor toQColor(std::uint32_t value);

/// QColor to 0x00BBGGRR.
std::uint32_t fromQColor(const QColor& color);

/// The text form: the colour's name when it has one, else "$" + 8 upper-case hex digits.
QString colorToString(std::uint32_t value);

/// Reads a name, "$" with hex digits, or a decimal number; nothing on bad text.
std::optional<std::uint32_t> colorFromString(const QString& text);

/// The 52 named colours, in their table order.
struct NamedColor {
    const char* name;
    std::uint32_t value;
};
const NamedColor* namedColors(int* count);

} // namespace platform
