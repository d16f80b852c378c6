/*
 * Splits the text into paragraphs, loads the side file's ruby records against them, and joins
 * paragraphs and records back into one text with inline notation using rubyDiv.
 */
#include "InlineRuby.h"

#include "controls/edit/LineEnds.h"
#include "controls/edit/RubyStruct.h"

#include <QFileInfo>

namespace mainwin {

std::string textWithSideFile(const std::string& text, const QString& rubyFile,
                             std::string_view rubyDiv) {
    if (rubyFile.isEmpty() || !QFileInfo::exists(rubyFile))
        return text;
    const std::vector<std::string> paragraphs = splitParagraphs(text);
    const RubyFileResult r = ::RubyLoadFromFile(rubyFile, &paragraphs);
    if (!r.ok || r.records.empty())
        return text;
    return RubyArrToRubyText(paragraphs, r.records, rubyDiv);
}

} // namespace mainwin
