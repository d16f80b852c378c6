/*
 * Reads and writes INI text. splitLines cuts the text into lines, sectionOf recognises headers,
 * and IniText keeps every later "Key=Value" line as views tagged with the last section seen,
 * looked up by sameName in either letter case. parseInteger and parseInt32 read numbers out of
 * values, and IniWriter appends headers and lines to one growing string.
 */
#include "IniText.h"

#include <charconv>
#include <limits>

namespace core {

std::string_view trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.remove_suffix(1);
    return v;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A-Z are folded; every other byte, CP932 bytes among them, must match exactly.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // An empty text gives no lines, and a final LF adds no empty line: "a\nb\n" gives "a" and "b".
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos)
            break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

std::optional<std::string_view> sectionOf(std::string_view line) {
    line = trim(line);
    // Only the first "]" ends the name and anything after it is ignored, so "[ Main ] x" gives
    // "Main"; a "[" without "]" is no header and is read as an ordinary line.
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

IniText::IniText(std::string_view text) {
    // Lines before the first header are kept under an empty section name.
    std::string_view section;
    for (std::string_view line : splitLines(text)) {
        if (auto name = sectionOf(line)) {
            section = *name;
            continue;
        }
        // The first "=" splits the line, so a value may itself contain "="; lines without one, and
        // keys that trim to nothing, are dropped.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = trim(line.substr(0, eq));
        if (!key.empty())
            entries_.push_back({section, key, trim(line.substr(eq + 1))});
    }
}

std::optional<std::string_view> IniText::value(std::string_view section,
                                               std::string_view key) const {
    // A linear scan in file order, so a repeated key answers with its first value.
    for (const Entry& e : entries_)
        if (sameName(e.section, section) && sameName(e.key, key))
            return e.value;
    return std::nullopt;
}

std::optional<std::int64_t> parseInteger(std::string_view v) {
    int base = 10;
    // A leading "$" switches to hexadecimal and a "+" is skipped: "$1F" gives 31, "+12" gives 12,
    // and "0x1F" fails at the "x".
    if (!v.empty() && v.front() == '$') {
        v.remove_prefix(1);
        base = 16;
    } else if (!v.empty() && v.front() == '+') {
        v.remove_prefix(1);
    }
    if (v.empty())
        return std::nullopt;
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n, base);
    // Trailing bytes fail the whole value ("12a" gives nothing), as do values beyond the 64-bit
    // range.
    if (ec != std::errc() || end != v.data() + v.size())
        return std::nullopt;
    return n;
}

std::optional<std::int32_t> parseInt32(std::string_view v) {
    const auto n = parseInteger(v);
    if (!n || *n < std::numeric_limits<std::int32_t>::min() ||
        *n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*n);
}

void IniWriter::section(std::string_view name) {
    // The comparison is exact, so the same name in another letter case starts a new header.
    if (name == current_)
        return;
    current_ = name;
    out_ += '[';
    out_ += name;
    out_ += "]\r\n";
}

void IniWriter::line(std::string_view key, std::string_view value) {
    out_ += key;
    out_ += '=';
    out_ += value;
    out_ += "\r\n";
}

} // namespace core
