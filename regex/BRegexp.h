#pragma once
// The regular-expression kit: Perl-style commands ("/pattern/options",
// optionally led by "m") matched against CP932 text without ever splitting
// a double-byte character. Backed by Oniguruma with its Shift-JIS encoding.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace regex {

/// One compiled command. The handle starts empty, is filled by the first
/// call and released by BRegfree (or the destructor).
class BRegexp {
public:
    BRegexp() = default;
    ~BRegexp();
    BRegexp(const BRegexp&) = delete;
    BRegexp& operator=(const BRegexp&) = delete;

    /// Compiles the command; false with the kit's message on a bad command.
    bool compile(std::string_view command, std::string* message = nullptr);

    /// Searches target from byte offset from (a character boundary). On a
    /// match returns true with the whole match as [start, end).
    /// A search that runs past the retry limits ends as no match and sets
    /// the message.
    bool BMatch(std::string_view target, std::size_t from, std::size_t* start, std::size_t* end,
                std::string* message = nullptr);

    /// As BMatch, telling "no match" apart from a search the kit gave up
    /// (its retry limits): 1 match, 0 no match, -1 failure with the message.
    int Search(std::string_view target, std::size_t from, std::size_t* start, std::size_t* end,
               std::string* message = nullptr);

    /// Releases the compiled expression.
    void BRegfree();

    bool empty() const { return m_regex == nullptr; }

private:
    void* m_regex = nullptr; // OnigRegex
};

struct Hit {
    int position; ///< 1-based byte position
    int length;   ///< in bytes
};

/// The first hit of command in target: 1 with the hit, 0 when there is
/// none, -1 for an invalid command or a search the kit gave up.
int FirstHit(std::string_view command, std::string_view target, Hit* hit,
             std::string* message = nullptr);

/// Every hit of command in target, in order; an empty match moves on by one
/// character. Returns the number of hits, or -1 for an invalid command.
int SearchAll(std::string_view command, std::string_view target, std::vector<Hit>* hits,
              std::string* message = nullptr);

} // namespace regex
