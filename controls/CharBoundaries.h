#pragma once
// Character boundaries of CP932 bytes, for code that checks many positions
// of one paragraph (annotations being read or checked): found in one pass
// instead of one scan from the paragraph's start per position. And the
// mending of text from outside (a file, a drop) so that no broken lead byte
// in it can join the byte that follows it in the paragraph.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CharBoundaries {
public:
    CharBoundaries() = default;
    explicit CharBoundaries(std::string_view text) { Reset(text); }
    /// Finds the boundaries of another text.
    void Reset(std::string_view text);
    /// True when pos is a character boundary: 0, the end, or the start of
    /// a character. False outside [0, size].
    bool IsBoundary(std::int64_t pos) const {
        if (pos < 0 || pos > static_cast<std::int64_t>(size_))
            return false;
        return pos == static_cast<std::int64_t>(size_) || !second_[static_cast<std::size_t>(pos)];
    }
    std::size_t Size() const { return size_; }

private:
    std::vector<bool> second_; // the byte is the second one of a character
    std::size_t size_ = 0;
};

/// Replaces every lead byte that does not begin a two-byte character (one
/// followed by a byte that cannot be a second byte, or the last byte) by
/// the geta mark "〓", so the text never ends in, or holds, a byte that
/// would join whatever comes after it. Returns how many were replaced.
/// *first, when given, receives the first byte replaced.
int MendLoneLeadBytes(std::string& text, unsigned char* first = nullptr);
