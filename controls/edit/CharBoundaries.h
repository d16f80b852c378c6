#pragma once
// Character boundaries of CP932 bytes, for code that checks many positions
// of one paragraph (annotations being read or checked): one walk along the
// paragraph for positions asked in order, instead of one scan from the
// paragraph's start per position. A character always begins after a byte
// that cannot be a lead byte, so the walk can also start again just before
// any position. And the
// mending of text from outside (a file, a drop) so that no broken lead byte
// in it can join the byte that follows it in the paragraph.

#include <cstdint>
#include <string>
#include <string_view>

class CharBoundaries {
public:
    CharBoundaries() = default;
    /// The text must outlive the object (or the next Reset).
    explicit CharBoundaries(std::string_view text) { Reset(text); }
    void Reset(std::string_view text) {
        text_ = text;
        known_ = 0;
    }
    /// True when pos is a character boundary: 0, the end, or the start of
    /// a character. False outside [0, size]. Positions asked in rising
    /// order cost one pass over the text together; any order is answered.
    bool IsBoundary(std::int64_t pos) const;
    std::size_t Size() const { return text_.size(); }

private:
    std::string_view text_;
    mutable std::size_t known_ = 0; // a character boundary
};

/// Replaces every lead byte that does not begin a two-byte character (one
/// followed by a byte that cannot be a second byte, or the last byte) by
/// the geta mark "〓", so the text never ends in, or holds, a byte that
/// would join whatever comes after it. Returns how many were replaced.
/// *first, when given, receives the first byte replaced.
int MendLoneLeadBytes(std::string& text, unsigned char* first = nullptr);
