/*
 * Converts the stored 16-bit short-cut codes to Qt keys, key sequences and display text, and back.
 * Letters, digits and function keys map by a fixed offset between the two numbering schemes. Every
 * other key goes through kKeys, which is searched in both directions. The modifier bits are added
 * or tested around the low byte. A code whose low byte has no mapping gives an empty sequence or
 * text, and an unmapped Qt key gives 0.
 */
#include "ShortCut.h"

#include <array>

namespace platform {
namespace {

// One table row: the stored key code, its Qt key, and the text shortCutText shows for it.
struct KeyName {
    std::uint16_t vk;
    Qt::Key key;
    const char* text;
};

// Keys that are not letters, digits or function keys.
const KeyName kKeys[] = {
    {vk::Back, Qt::Key_Backspace, "BkSp"},
    {vk::Tab, Qt::Key_Tab, "Tab"},
    {vk::Return, Qt::Key_Return, "Enter"},
    {vk::Escape, Qt::Key_Escape, "Esc"},
    {vk::Space, Qt::Key_Space, "Space"},
    {vk::Prior, Qt::Key_PageUp, "PgUp"},
    {vk::Next, Qt::Key_PageDown, "PgDn"},
    {vk::End, Qt::Key_End, "End"},
    {vk::Home, Qt::Key_Home, "Home"},
    {vk::Left, Qt::Key_Left, "Left"},
    {vk::Up, Qt::Key_Up, "Up"},
    {vk::Right, Qt::Key_Right, "Right"},
    {vk::Down, Qt::Key_Down, "Down"},
    {vk::Insert, Qt::Key_Insert, "Ins"},
    {vk::Delete, Qt::Key_Delete, "Del"},
    {0xBA, Qt::Key_Semicolon, ";"},
    {0xBB, Qt::Key_Equal, "="},
    {0xBC, Qt::Key_Comma, ","},
    {0xBD, Qt::Key_Minus, "-"},
    {0xBE, Qt::Key_Period, "."},
    {0xBF, Qt::Key_Slash, "/"},
    {0xC0, Qt::Key_QuoteLeft, "`"},
    {0xDB, Qt::Key_BracketLeft, "["},
    {0xDC, Qt::Key_Backslash, "\\"},
    {0xDD, Qt::Key_BracketRight, "]"},
    {0xDE, Qt::Key_Apostrophe, "'"},
};

// For example, 'C' (0x43) gives Qt::Key_A + 2, which is Qt::Key_C. Function keys cover vk::F1 up
// to vk::F1 + 23, that is F1 to F24. Anything not found gives 0.
int qtKeyFor(std::uint16_t v) {
    if (v >= 'A' && v <= 'Z')
        return Qt::Key_A + (v - 'A');
    if (v >= '0' && v <= '9')
        return Qt::Key_0 + (v - '0');
    if (v >= vk::F1 && v < vk::F1 + 24)
        return Qt::Key_F1 + (v - vk::F1);
    for (const KeyName& k : kKeys)
        if (k.vk == v)
            return k.key;
    return 0;
}

std::uint16_t vkFor(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::uint16_t>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<std::uint16_t>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::uint16_t>(vk::F1 + (key - Qt::Key_F1));
    // Key_Enter and Key_Backtab are not in kKeys, so they fold onto Return and Tab here. A pressed
    // Shift+Tab is therefore stored as Tab with the Shift bit.
    if (key == Qt::Key_Enter)
        return vk::Return;
    if (key == Qt::Key_Backtab)
        return vk::Tab;
    for (const KeyName& k : kKeys)
        if (k.key == key)
            return k.vk;
    return 0;
}

} // namespace

QKeySequence shortCutToKeySequence(std::uint16_t code) {
    // Only the low byte picks the key; bits 0x0100 to 0x1F00 are ignored. For example, 0x4043
    // gives Ctrl+C.
    int key = qtKeyFor(code & 0xFF);
    if (code == 0 || key == 0)
        return {};
    Qt::KeyboardModifiers mods;
    if (code & kShortCutShift)
        mods |= Qt::ShiftModifier;
    if (code & kShortCutCtrl)
        mods |= Qt::ControlModifier;
    if (code & kShortCutAlt)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

// Modifiers other than Shift, Ctrl and Alt (Meta, keypad) are dropped from the code.
std::uint16_t shortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    std::uint16_t v = vkFor(qtKey);
    if (v == 0)
        return 0;
    if (modifiers & Qt::ShiftModifier)
        v |= kShortCutShift;
    if (modifiers & Qt::ControlModifier)
        v |= kShortCutCtrl;
    if (modifiers & Qt::AltModifier)
        v |= kShortCutAlt;
    return v;
}

std::uint16_t keySequenceToShortCut(const QKeySequence& seq) {
    // An empty sequence, or one with more than one chord, has no code.
    if (seq.count() != 1)
        return 0;
    QKeyCombination c = seq[0];
    return shortCutFromKey(c.key(), c.keyboardModifiers());
}

QString shortCutText(std::uint16_t code) {
    std::uint16_t v = code & 0xFF;
    if (code == 0 || qtKeyFor(v) == 0)
        return {};
    QString s;
    // The prefixes always come in the order Shift, Ctrl, Alt. For example, 0xC043 gives
    // "Ctrl+Alt+C".
    if (code & kShortCutShift)
        s += QStringLiteral("Shift+");
    if (code & kShortCutCtrl)
        s += QStringLiteral("Ctrl+");
    if (code & kShortCutAlt)
        s += QStringLiteral("Alt+");
    if ((v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9'))
        return s + QChar(v);
    if (v >= vk::F1 && v < vk::F1 + 24)
        return s + QStringLiteral("F%1").arg(v - vk::F1 + 1);
    for (const KeyName& k : kKeys)
        if (k.vk == v)
            return s + QString::fromLatin1(k.text);
    return {};
}

// Gives 106 codes in the dialog's order: Ctrl+A to Z (26), Ctrl+Alt+A to Z (26), F1 to F12 with no
// modifier, Ctrl, Shift and Shift+Ctrl (48), then six editing keys.
std::vector<std::uint16_t> usableShortCuts() {
    std::vector<std::uint16_t> keys;
    for (std::uint16_t c = 'A'; c <= 'Z'; ++c)
        keys.push_back(kShortCutCtrl | c);
    for (std::uint16_t c = 'A'; c <= 'Z'; ++c)
        keys.push_back(kShortCutCtrl | kShortCutAlt | c);
    for (std::uint16_t mods : {std::uint16_t(0), kShortCutCtrl, kShortCutShift,
                               std::uint16_t(kShortCutShift | kShortCutCtrl)})
        for (std::uint16_t f = 0; f < 12; ++f)
            keys.push_back(mods | static_cast<std::uint16_t>(vk::F1 + f));
    keys.push_back(kShortCutShift | vk::Insert);
    keys.push_back(kShortCutCtrl | vk::Insert);
    keys.push_back(kShortCutShift | vk::Delete);
    keys.push_back(kShortCutCtrl | vk::Delete);
    keys.push_back(kShortCutAlt | vk::Back);
    keys.push_back(kShortCutShift | kShortCutAlt | vk::Back);
    return keys;
}

} // namespace platform
