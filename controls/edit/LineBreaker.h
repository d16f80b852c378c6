#pragma once
// Breaks one paragraph into display lines: greedy filling to the line
// length, then the two kinsoku rules.
//
// - The longest prefix whose width does not exceed the line length is taken
//   (a width equal to the line length fits); a line always holds at least
//   one character, even one wider than the line.
// - A character of ForbiddenLineBottom at the end of that prefix moves to
//   the next line, unless it is the line's only character.
// - A character of ForbiddenLineTop that would begin the next line hangs at
//   the end of this one, past the line length. Only one character is tested
//   by each rule.

#include "CharWidths.h"
#include "KinsokuSet.h"

#include <string_view>
#include <vector>

struct LineBreakRules {
    int lineLength = 0; ///< pixels available along a line
    const CharWidths* widths = nullptr;
    const KinsokuSet* top = nullptr;    ///< may not begin a line
    const KinsokuSet* bottom = nullptr; ///< may not end a line
};

/// Fills starts with the byte offset at which each display line of the
/// paragraph begins (always at least {0}).
void breakParagraph(std::string_view text, const LineBreakRules& rules, std::vector<int>& starts);
