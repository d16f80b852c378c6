/*
 * Builds the per-item texts that find across all data searches. Each stored item text is turned
 * into what the editor shows: inline ruby notation is read out unless rubyFileMode is 1, line ends
 * become CR LF, and trailing bytes up to 0x20 are cut. The item open in the editor takes the
 * editor's text instead.
 */
#include "AllDataTarget.h"

#include "controls/edit/RubyStruct.h"

namespace mainwin {

namespace {

// Paragraphs end in CR LF as in the editor, whatever ends the file's lines.
std::string crLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    // CR LF, a lone CR and a lone LF each become one CR LF, so "a\rb\r\nc\n" gives
    // "a\r\nb\r\nc\r\n".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string trimTrailing(std::string text) {
    std::size_t n = text.size();
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 0x20)
        --n;
    text.resize(n);
    return text;
}

std::string shownText(std::string_view text, int rubyFileMode, std::string_view rubyDiv,
                      QString* message) {
    // Text with no notation skips the parse.
    if (rubyFileMode == 1 || GetRubyStructNum(text, rubyDiv) == 0)
        return crLf(text);
    NotationResult r = RubyTextToRubyArr(text, rubyDiv);
    // Only the first malformed notation sets the message.
    if (r.malformed && message && message->isEmpty())
        *message = r.message;
    return crLf(r.plain);
}

AllDataTarget buildAllDataTarget(const core::DocumentState& doc, int editorIndex,
                                 const std::string& editorText, std::string_view rubyDiv) {
    AllDataTarget t;
    t.pieces.reserve(doc.Data.size());
    for (std::size_t i = 0; i < doc.Data.size(); ++i) {
        // The editor's text is already plain, so it is only trimmed and not converted.
        if (static_cast<int>(i) == editorIndex)
            t.pieces.push_back(trimTrailing(editorText));
        else
            t.pieces.push_back(
                trimTrailing(shownText(doc.Data[i].Text, doc.RubyFileMode, rubyDiv, &t.message)));
    }
    return t;
}

} // namespace mainwin
