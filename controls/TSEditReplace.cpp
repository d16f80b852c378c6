#include "TSEdit.h"

// Find and replace: many ranges replaced as one step. Past a few ranges
// the relayout may take a while, so it runs with the wait cursor and the
// progress bar of a long edit.
int TSEdit::ReplaceRanges(const std::vector<TextEditor::Range>& ranges, std::string_view text) {
    auto op = [&] { return editor_.ReplaceRanges(ranges, text); };
    return ranges.size() > 1 ? runLongEdit(op) : runEdit(op);
}
