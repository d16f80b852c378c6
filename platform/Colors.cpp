/*
 * Converts colour values between 0x00BBGGRR integers, QColor and text. One table of named colours
 * serves both directions of the text form. System colour values resolve through the application
 * palette on each call, so the QColor they give follows the palette in force at that moment.
 */
#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <iterator>

namespace platform {
namespace {

// Builds the value of system colour n, e.g. sys(13) = 0x8000000D.
constexpr std::uint32_t sys(std::uint32_t n) {
    return kSystemColorBase + n;
}

// The first match wins in both text directions, so table order decides which name a value prints
// as. System index 25 has no entry and prints as hex.
const NamedColor kNamed[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", kColorNone},
    {"clDefault", kColorDefault},
    {"clScrollBar", sys(0)},
    {"clBackground", sys(1)},
    {"clActiveCaption", sys(2)},
    {"clInactiveCaption", sys(3)},
    {"clMenu", sys(4)},
    {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},
    {"clMenuText", sys(7)},
    {"clWindowText", sys(8)},
    {"clCaptionText", sys(9)},
    {"clActiveBorder", sys(10)},
    {"clInactiveBorder", sys(11)},
    {"clAppWorkSpace", sys(12)},
    {"clHighlight", sys(13)},
    {"clHighlightText", sys(14)},
    {"clBtnFace", sys(15)},
    {"clBtnShadow", sys(16)},
    {"clGrayText", sys(17)},
    {"clBtnText", sys(18)},
    {"clInactiveCaptionText", sys(19)},
    {"clBtnHighlight", sys(20)},
    {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)},
    {"clInfoText", sys(23)},
    {"clInfoBk", sys(24)},
    {"clHotLight", sys(26)},
    {"clGradientActiveCaption", sys(27)},
    {"clGradientInactiveCaption", sys(28)},
    {"clMenuHighlight", sys(29)},
    {"clMenuBar", sys(30)},
};

// The palette role that stands for each system colour index.
QColor systemColor(std::uint32_t index) {
    // Without an application object a default palette is used, so conversion still works where no
    // QGuiApplication was built.
    const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 1:  // desktop
    case 12: // application workspace
        return pal.color(QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot light
    case 27:
    case 29:
        return pal.color(QPalette::Highlight);
    case 3:
    case 28:
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 5: // window
        return pal.color(QPalette::Base);
    case 6:  // window frame
    case 16: // button shadow
        return pal.color(QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return pal.color(QPalette::WindowText);
    case 9:  // caption text
    case 14: // highlight text
        return pal.color(QPalette::HighlightedText);
    case 17: // grey text
    case 19:
        return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 21:
        return pal.color(QPalette::Shadow);
    case 22:
        return pal.color(QPalette::Midlight);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    // Also reached by indices 0, 4, 10, 11, 15, 25, 30 and any above 30.
    default: // scroll bar, menu, borders, button face, menu bar
        return pal.color(QPalette::Button);
    }
}

} // namespace

// count may be null when only the pointer is wanted; the table is static, so the pointer stays
// valid.
const NamedColor* namedColors(int* count) {
    if (count)
        *count = static_cast<int>(std::size(kNamed));
    return kNamed;
}

QColor toQColor(std::uint32_t value) {
    // These two are tested first because neither has the top bit set; otherwise they would fall to
    // the RGB path and decode their low 24 bits as a colour.
    if (value == kColorNone)
        return QColor(Qt::transparent);
    if (value == kColorDefault)
        return systemColor(8);
    // Only the low byte picks the index, so 0x8000010D resolves like system colour 13.
    if (value & kSystemColorBase)
        return systemColor(value & 0xFF);
    // The top byte is ignored here; 0x000080 gives red 0x80, green 0, blue 0.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

std::uint32_t fromQColor(const QColor& color) {
    // toRgb first converts other colour specs; alpha is not stored.
    QColor c = color.toRgb();
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

QString colorToString(std::uint32_t value) {
    for (const NamedColor& n : kNamed)
        if (n.value == value)
            return QString::fromLatin1(n.name);
    // Unnamed values print zero-padded to eight upper-case hex digits, e.g. 0x123456 gives
    // "$00123456", which colorFromString reads back.
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<std::uint32_t> colorFromString(const QString& text) {
    // Surrounding blanks are ignored, and names are tried before numbers.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const NamedColor& n : kNamed)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$'))) {
        // A bare "$" or more than eight hex digits is rejected before parsing.
        if (t.size() < 2 || t.size() > 9)
            return std::nullopt;
        v = t.mid(1).toLongLong(&ok, 16);
    } else {
        // Example: "-2147483635" parses as negative, and adding 2^32 gives 0x8000000D, system
        // colour 13.
        v = t.toLongLong(&ok, 10);
        // A negative decimal is a 32-bit value written signed.
        if (ok && v < 0 && v >= -0x80000000LL)
            v += 0x100000000LL;
    }
    // Values outside 0..0xFFFFFFFF fail, including decimals below -2^31 and any negative hex.
    if (!ok || v < 0 || v > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

} // namespace platform
