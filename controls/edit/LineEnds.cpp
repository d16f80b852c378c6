/*
 * Splits CP932 text at CR LF, a lone CR or a lone LF, each counted as one break. Paragraph lists
 * and CR LF copies are built from that split.
 */
#include "LineEnds.h"

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // A CR directly followed by LF is consumed as a single break, while "\r\r" gives two
        // breaks.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The last piece is always pushed, so "" gives {""} and "a\n" gives {"a", ""}.
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitParagraphs(std::string_view text, bool* endedWithBreak) {
    const std::vector<std::string_view> lines = splitLines(text);
    // Requiring more than one line keeps an empty text as one empty paragraph.
    const bool ended = lines.size() > 1 && lines.back().empty();
    if (endedWithBreak)
        *endedWithBreak = ended;
    return {lines.begin(), ended ? lines.end() - 1 : lines.end()};
}

std::string withCrLf(std::string_view text) {
    // Text without a break is returned as a plain copy.
    if (!hasLineBreak(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += lines[i];
    }
    return out;
}
