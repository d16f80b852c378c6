/*
 * Finds CP932 character boundaries in one pass and replaces lone lead bytes in text from outside.
 */
#include "CharBoundaries.h"

#include "platform/Cp932.h"

void CharBoundaries::Reset(std::string_view text) {
    size_ = text.size();
    // Every byte starts as a boundary; only the second byte of each two-byte character is marked.
    second_.assign(size_, false);
    for (std::size_t p = 0; p < size_;) {
        const int n = platform::charLength(text, p);
        if (n == 2)
            second_[p + 1] = true;
        p += static_cast<std::size_t>(n);
    }
}

int MendLoneLeadBytes(std::string& text, unsigned char* first) {
    int mended = 0;
    std::string out;
    std::size_t copied = 0;
    for (std::size_t p = 0; p < text.size();) {
        const int n = platform::charLength(text, p);
        if (n == 1 && platform::isLeadByte(static_cast<unsigned char>(text[p]))) {
            // out is built only once the first lone lead byte is met, so text without one is left
            // as it is and 0 is returned.
            if (mended == 0) {
                out.reserve(text.size() + 16);
                if (first)
                    *first = static_cast<unsigned char>(text[p]);
            }
            out.append(text, copied, p - copied).append(platform::kGeta);
            copied = p + 1;
            ++mended;
        }
        p += static_cast<std::size_t>(n);
    }
    if (mended > 0) {
        out.append(text, copied, std::string::npos);
        text = std::move(out);
    }
    return mended;
}
