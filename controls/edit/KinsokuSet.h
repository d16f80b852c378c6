#pragma once
// A set of characters that may not begin (or may not end) a display line.
//
// Membership is by whole characters: the set is a table over character
// keys, so a one-byte character never matches a byte inside a double-byte
// member, and a trail byte of the text is never looked at on its own.

#include <bitset>
#include <memory>
#include <string>
#include <string_view>

#include "CharKey.h"

class KinsokuSet {
public:
    KinsokuSet() : members_(std::make_unique<std::bitset<kCharKeyCount>>()) {}
    explicit KinsokuSet(std::string_view chars) : KinsokuSet() { Assign(chars); }
    KinsokuSet(const KinsokuSet& other);
    KinsokuSet& operator=(const KinsokuSet& other);

    /// Takes the characters of a CP932 string. They are stored sorted
    /// (case-insensitive code order), duplicates kept; empty forbids nothing.
    void Assign(std::string_view chars);

    /// The stored, sorted string.
    const std::string& Text() const { return text_; }

    /// True when the character starting at pos of s is a member.
    bool Contains(std::string_view s, std::size_t pos) const {
        int len = 0;
        return (*members_)[static_cast<std::size_t>(charKeyAt(s, pos, len))];
    }

private:
    std::string text_;
    std::unique_ptr<std::bitset<kCharKeyCount>> members_;
};
