/*
 * Builds and copies KinsokuSet values. Assign marks every character's key in the membership
 * bitset, then rebuilds the stored text in a case-folded sort order. Copying gives each object its
 * own bitset instead of sharing the pointer.
 */
#include "KinsokuSet.h"

#include <algorithm>
#include <vector>

namespace {
// Case-insensitive sort key: ASCII and full-width Latin capitals fold to
// their small letters.
char32_t foldedKey(char32_t c) {
    // For example, 'A' (0x41) becomes 0x61, and full-width 0xFF21 becomes 0xFF41; every other code
    // is returned unchanged.
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0xFF21 && c <= 0xFF3A)
        return c + 0x20;
    return c;
}
} // namespace

KinsokuSet::KinsokuSet(const KinsokuSet& other)
    : text_(other.text_), members_(std::make_unique<std::bitset<kCharKeyCount>>(*other.members_)) {}

KinsokuSet& KinsokuSet::operator=(const KinsokuSet& other) {
    if (this != &other) {
        text_ = other.text_;
        *members_ = *other.members_;
    }
    return *this;
}

void KinsokuSet::Assign(std::string_view chars) {
    struct Item {
        char32_t key;
        std::string_view bytes;
    };
    std::vector<Item> items;
    // The bitset is cleared first so that members from an earlier Assign do not survive.
    members_->reset();
    int len = 0;
    for (std::size_t p = 0; p < chars.size(); p += static_cast<std::size_t>(len)) {
        const int key = charKeyAt(chars, p, len);
        members_->set(static_cast<std::size_t>(key));
        items.push_back({foldedKey(platform::decodeChar(chars, p)),
                         chars.substr(p, static_cast<std::size_t>(len))});
    }
    // The stable sort keeps equal keys, such as 'A' and 'a' or repeated characters, in their input
    // order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.key < b.key; });
    text_.clear();
    for (const Item& i : items)
        text_ += i.bytes;
}
