#pragma once
// Character classes for clause selection: a clause is a run of characters
// of one class.

#include <string_view>

namespace charclass {
inline constexpr int Other = 0;
inline constexpr int Digit = 1;     ///< 0-9
inline constexpr int WideDigit = 2; ///< ０-９
inline constexpr int Latin = 3;     ///< a-z A-Z
inline constexpr int WideLatin = 4; ///< ａ-ｚ Ａ-Ｚ
inline constexpr int Hiragana = 5;
inline constexpr int Katakana = 6;
inline constexpr int HalfKatakana = 7;
inline constexpr int DoubleByte = 8;   ///< kanji, symbols and other double-byte characters
inline constexpr int Punctuation = 10; ///< always ends a clause
inline constexpr int Joining = 99;     ///< joins any clause
} // namespace charclass

/// True for a CP932 lead byte.
bool IsKanji(unsigned char c);

/// Class of the character at the start of ch (one or two bytes).
int IsStrMode(std::string_view ch);

/// Class of the character at 1-based byte position of text, or -1 when
/// that byte is the trail byte of a double-byte character (or out of range).
int GetStrMode(std::string_view text, int position);
