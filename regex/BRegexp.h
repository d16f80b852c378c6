#pragma once
// The regular-expression kit: Perl-style commands ("/pattern/options",
// optionally led by "m") matched against CP932 text without ever splitting
// a double-byte character. Backed by Oniguruma with its Shift-JIS encoding.

#include <chrono>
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
    void* m_regex = nullptr;  // OnigRegex
    void* m_region = nullptr; // OnigRegion, reused by every call
    void* m_param = nullptr;  // OnigMatchParam with the retry limits, reused
};

/// The work one whole search may take, however many calls and targets it
/// spans: each call is bounded by the kit's retry limits, and the calls
/// together by a time allowance checked between them.
class SearchBudget {
public:
    static constexpr std::chrono::milliseconds kDefault{3000};
    explicit SearchBudget(std::chrono::milliseconds allowance = kDefault)
        : m_deadline(std::chrono::steady_clock::now() + allowance) {}
    bool spent() const { return std::chrono::steady_clock::now() >= m_deadline; }

private:
    std::chrono::steady_clock::time_point m_deadline;
};

struct Hit {
    int position; ///< 1-based byte position
    int length;   ///< in bytes
};

/// The first hit of command in target: 1 with the hit, 0 when there is
/// none, -1 for an invalid command or a search the kit gave up.
int FirstHit(std::string_view command, std::string_view target, Hit* hit,
             std::string* message = nullptr);

/// The first hit of a compiled command at or after byte offset from, as
/// FirstHit; the analyzer keeps one compiled command for many calls.
int FirstHit(BRegexp& re, std::string_view target, std::size_t from, Hit* hit,
             std::string* message = nullptr);

/// Results of SearchAll and FindAll besides a count of hits.
inline constexpr int kInvalid = -1; ///< the command does not compile
inline constexpr int kStopped = -2; ///< the search ran past its limits; hits are partial

/// Every hit of a compiled command in target, in order, appended to hits
/// (1-based positions, plus base). An empty match moves on by one whole
/// character; at the end of the target it is the last hit. Returns the
/// number of hits found, or kStopped (with the reason in message) when a
/// call ran past the kit's retry limits or the budget is spent.
int FindAll(BRegexp& re, std::string_view target, std::vector<Hit>* hits, SearchBudget& budget,
            std::string* message = nullptr, int base = 0);

/// Every hit of command in target, in order: one compile, one budget.
/// Returns the number of hits, kInvalid for an invalid command or kStopped.
int SearchAll(std::string_view command, std::string_view target, std::vector<Hit>* hits,
              std::string* message = nullptr);

} // namespace regex
