#pragma once
// Heading lines for a corpus text, so that its chapters become items of a
// hierarchical text (used by the round-trip tests and the benchmarks).

#include "platform/Cp932.h"

#include <QString>
#include <string>
#include <string_view>

namespace corpusheadings {

inline std::string sjisOf(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

// The text with ".X" before each line that starts with ［＃ and ends with
// ［＃「X」は大見出し］ (level 1) or 中見出し］ (one below the last 大).
inline std::string corpusWithHeadings(const std::string& text) {
    const std::string noteStart = sjisOf("［＃");
    const std::string quote = sjisOf("［＃「");
    const std::string big = sjisOf("」は大見出し］");
    const std::string mid = sjisOf("」は中見出し］");
    std::string out;
    bool sawBig = false;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find("\r\n", p);
        e = e == std::string::npos ? text.size() : e + 2;
        const std::string_view line(text.data() + p, e - p);
        const std::string_view body = line.substr(
            0, line.size() - (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n" ? 2 : 0));
        for (const std::string* kind : {&big, &mid}) {
            if (body.compare(0, noteStart.size(), noteStart) != 0 || body.size() < kind->size() ||
                body.substr(body.size() - kind->size()) != *kind)
                continue;
            const std::size_t q = body.rfind(quote);
            if (q == std::string_view::npos)
                continue;
            const std::string_view title =
                body.substr(q + quote.size(), body.size() - kind->size() - q - quote.size());
            const bool isBig = kind == &big;
            out += (isBig || !sawBig) ? "." : "..";
            out += title;
            out += "\r\n";
            sawBig = sawBig || isBig;
            break;
        }
        out += line;
        p = e;
    }
    return out;
}

} // namespace corpusheadings
