#pragma once
// Counting over CP932 text: characters, occurrences of a plain string,
// sentence marks and the splitting of a paragraph into sentences. Every
// search looks at character boundaries only, so a trail byte never matches
// the start of a word ("A" is not found inside "、", 81 41).

#include <cstddef>
#include <string_view>
#include <vector>

namespace analyzer {

/// Characters of a string as the analyzer counts them: bytes ÷ 2, truncated.
int characters(std::string_view s);

/// The first occurrence of word at a character boundary at or after from
/// (from must be a boundary); npos when none or word is empty.
std::size_t findWord(std::string_view text, std::string_view word, std::size_t from = 0);

/// Occurrences of word, overlapping (the next search starts one character
/// after a hit's start); 0 for an empty word.
int occurrences(std::string_view text, std::string_view word);

/// Occurrences of "。", "」", "！", "？", "!!" and "?!" together.
int sentenceMarks(std::string_view text);

/// Occurrences of "、".
int commas(std::string_view text);

/// A byte range [start, start + length).
struct Span {
    std::size_t start = 0;
    std::size_t length = 0;
};

/// Splits a paragraph into sentences: each ends after one of 。」！？!?,
/// the delimiter included; what follows the last delimiter is one more
/// sentence when it is not empty; a paragraph without a delimiter (the
/// empty one included) is one sentence. Appends to out.
void splitSentences(std::string_view paragraph, std::vector<Span>& out);

} // namespace analyzer
