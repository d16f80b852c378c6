/*
 * Answers CP932 character-boundary questions about one paragraph. It walks back over bytes that
 * may be lead bytes, then forward one character at a time, and remembers the last boundary it
 * reached so that positions asked in rising order cost one pass. It also replaces lone lead bytes
 * with the geta mark, building a new string only once the first one turns up.
 */
#include "CharBoundaries.h"

#include "platform/Cp932.h"

bool CharBoundaries::IsBoundary(std::int64_t pos) const {
    if (pos < 0 || pos > static_cast<std::int64_t>(text_.size()))
        return false;
    const auto at = static_cast<std::size_t>(pos);
    if (at == text_.size())
        return true;
    // Start the walk after the last byte before pos that cannot be a lead
    // byte, or at the known boundary when that is nearer.
    const std::size_t floor = at >= known_ ? known_ : 0;
    std::size_t q = at;
    while (q > floor && platform::isLeadByte(static_cast<unsigned char>(text_[q - 1])))
        --q;
    while (q < at)
        q = platform::nextChar(text_, q);
    // The forward walk only lands on boundaries, so q can serve as the floor for any later
    // position at or beyond it.
    known_ = q;
    return q == at;
}

int MendLoneLeadBytes(std::string& text, unsigned char* first) {
    int mended = 0;
    std::string out;
    std::size_t copied = 0;
    for (std::size_t p = 0; p < text.size();) {
        const int n = platform::charLength(text, p);
        if (n == 1 && platform::isLeadByte(static_cast<unsigned char>(text[p]))) {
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
    // When nothing was mended, out was never filled and text is left exactly as it was.
    if (mended > 0) {
        out.append(text, copied, std::string::npos);
        text = std::move(out);
    }
    return mended;
}
