#pragma once
// The INI text of the settings files and the print formats: CP932 text with
// "[Section]" lines and "Key=Value" lines. Reading is tolerant (LF alone,
// blank lines, spaces around '=', any letter case in names); the first value
// of a key counts. Writing gives CR LF lines in the order written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// v without blanks, tabs and a CR at either end.
std::string_view trim(std::string_view v);
/// ASCII names equal regardless of letter case.
bool sameName(std::string_view a, std::string_view b);
/// The lines of a text, split at LF with a CR before it removed.
std::vector<std::string_view> splitLines(std::string_view text);
/// The section name of a "[Name]" line, or nothing for other lines.
std::optional<std::string_view> sectionOf(std::string_view line);

class IniText {
public:
    /// Parses text; the views point into it, so it must outlive this object.
    explicit IniText(std::string_view text);

    /// The first value of the key in the section, as Windows settings files read.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

private:
    struct Entry {
        std::string_view section;
        std::string_view key;
        std::string_view value;
    };
    std::vector<Entry> entries_;
};

/// A decimal integer, or "$" and hexadecimal digits.
std::optional<std::int64_t> parseInteger(std::string_view v);
/// parseInteger within the 32-bit range.
std::optional<std::int32_t> parseInt32(std::string_view v);

class IniWriter {
public:
    /// Starts a section unless it is the current one.
    void section(std::string_view name);
    void line(std::string_view key, std::string_view value);
    void integer(std::string_view key, std::int64_t n) { line(key, std::to_string(n)); }
    const std::string& text() const { return out_; }

private:
    std::string current_;
    std::string out_;
};

} // namespace core
