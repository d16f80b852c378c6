#pragma once
// A position in the editor: a paragraph or display-line index and a byte
// offset inside it. Which of the two indexes is meant is told by the
// operation that takes or returns it.

#include <compare>
#include <cstdint>

struct StrNum {
    std::int32_t Index = 0;  ///< 0-based paragraph or display-line index
    std::int32_t Offset = 0; ///< 0-based byte offset; equal to the length stands after the end

    friend bool operator==(const StrNum&, const StrNum&) = default;
    friend auto operator<=>(const StrNum&, const StrNum&) = default;
};
