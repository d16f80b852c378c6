#pragma once
// The target of find across all data: every item's text as the editor
// shows it (inline ruby notation removed, paragraphs ending in CR LF, the
// trailing bytes of 32 or less dropped), one piece per item in Data order.
// Built once per command; positions in the pieces are the editor's.

#include "core/DocumentState.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace mainwin {

struct AllDataTarget {
    std::vector<std::string> pieces;
    /// The first malformed notation's message (shortened), or empty.
    QString message;
};

/// One item's text as the editor shows it, before trimming: with
/// rubyFileMode 0 the notation is read out of it. A malformed notation
/// sets *message (when it is still empty).
std::string shownText(std::string_view text, int rubyFileMode, std::string_view rubyDiv,
                      QString* message);

/// Drops the trailing bytes of 32 or less (spaces, tabs, CR, LF).
std::string trimTrailing(std::string text);

/// The pieces for doc; the item at editorIndex (if any) takes editorText,
/// the editor's own plain text.
AllDataTarget buildAllDataTarget(const core::DocumentState& doc, int editorIndex,
                                 const std::string& editorText, std::string_view rubyDiv);

} // namespace mainwin
