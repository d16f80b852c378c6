#pragma once
// Line ends of CP932 text: CR LF, CR or LF, each one break.

#include <string>
#include <string_view>
#include <vector>

/// Whether the text holds a line end.
bool hasLineBreak(std::string_view text);

/// The lines between the line ends; a text ending with a line end ends
/// with an empty line, so n lines always stand for n - 1 breaks.
std::vector<std::string_view> splitLines(std::string_view text);

/// The paragraphs of a text: its lines, where a final line end makes no
/// extra empty paragraph (an empty text is one empty paragraph).
/// *endedWithBreak tells whether the text ended with a line end.
std::vector<std::string> splitParagraphs(std::string_view text, bool* endedWithBreak = nullptr);

/// The same text with every line end as CR LF.
std::string withCrLf(std::string_view text);
