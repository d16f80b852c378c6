#include "SettingsFile.h"

#include "SettingsIo.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"

#include <QFile>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <variant>

namespace core {
namespace {

using S = QyrethSettings;

// A settings file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxSettingsFileBytes = 1 << 20;

// int32 members are integers, uint32 members colours, std::string members
// CP932 text, QString members paths.
using Member =
    std::variant<std::int32_t S::*, bool S::*, std::uint32_t S::*, std::string S::*, QString S::*>;

struct Key {
    const char* section;
    const char* key;
    Member member;
};

// The keys of sections Form to Txt, in the order they are written.
const Key kKeys[] = {
    {"Form", "CurDirectory", &S::CurDirectory},
    {"Form", "Top", &S::Top},
    {"Form", "Left", &S::Left},
    {"Form", "Width", &S::Width},
    {"Form", "Height", &S::Height},
    {"Form", "ActivePage", &S::ActivePage},
    {"Form", "ToolBar", &S::ToolBar},
    {"Form", "AutoSaveMode", &S::AutoSaveMode},
    {"Form", "AutoSaveInterval", &S::AutoSaveInterval},
    {"Form", "UIDefaultSize", &S::UIDefaultSize},
    {"Form", "CanNoTitleData", &S::CanNoTitleData},
    {"Form", "PopHint", &S::PopHint},
    {"Form", "ImportRubyType", &S::ImportRubyType},
    {"Form", "ExportRubyType", &S::ExportRubyType},
    {"Print", "Path", &S::PrintPath},
    {"Print", "TempDlete", &S::TempDlete},
    {"Lbl", "FontName", &S::LblFontName},
    {"Lbl", "FontSize", &S::LblFontSize},
    {"Lbl", "FontColor", &S::LblFontColor},
    {"Lbl", "BkColor", &S::LblBkColor},
    {"Lbl", "DefaultLabelWidth", &S::DefaultLabelWidth},
    {"Lbl", "CountToHeight", &S::CountToHeight},
    {"Lbl", "LblLabelFill", &S::LblLabelFill},
    {"Tre", "FontName", &S::TreFontName},
    {"Tre", "FontSize", &S::TreFontSize},
    {"Tre", "FontColor", &S::TreFontColor},
    {"Tre", "BkColor", &S::TreBkColor},
    {"Tre", "NodeLength", &S::NodeLength},
    {"Tre", "NodeExpand", &S::NodeExpand},
    {"Tre", "CountSum", &S::CountSum},
    {"Ico", "FontName", &S::IcoFontName},
    {"Ico", "FontSize", &S::IcoFontSize},
    {"Ico", "FontColor", &S::IcoFontColor},
    {"Ico", "BkColor", &S::IcoBkColor},
    {"Ico", "FlatScrollBars", &S::FlatScrollBars},
    {"Txt", "DefaultFontName", &S::DefaultFontName},
    {"Txt", "DefaultFontSize", &S::DefaultFontSize},
    {"Txt", "DefaultFontColor", &S::DefaultFontColor},
    {"Txt", "DefaultBkColor", &S::DefaultBkColor},
    {"Txt", "CompFontName", &S::CompFontName},
    {"Txt", "CompFontSize", &S::CompFontSize},
    {"Txt", "CompFontColor", &S::CompFontColor},
    {"Txt", "CompBkColor", &S::CompBkColor},
    {"Txt", "CompClauseFontName", &S::CompClauseFontName},
    {"Txt", "CompClauseFontSize", &S::CompClauseFontSize},
    {"Txt", "CompClauseFontColor", &S::CompClauseFontColor},
    {"Txt", "CompClauseBkColor", &S::CompClauseBkColor},
    {"Txt", "EOFColor", &S::EOFColor},
    {"Txt", "TitleColor", &S::TitleColor},
    {"Txt", "ProgressBar", &S::ProgressBar},
    {"Txt", "ProgressColor", &S::ProgressColor},
    {"Txt", "ProgressBkColor", &S::ProgressBkColor},
    {"Txt", "SelColor", &S::SelColor},
    {"Txt", "SelBkColor", &S::SelBkColor},
    {"Txt", "ForbiddenLineTop", &S::ForbiddenLineTop},
    {"Txt", "ForbiddenBottom", &S::ForbiddenLineBottom},
    {"Txt", "LineGap", &S::LineGap},
    {"Txt", "CharacterExtra", &S::CharacterExtra},
    {"Txt", "Margin", &S::Margin},
    {"Txt", "EndMargin", &S::EndMargin},
    {"Txt", "CaretWeight", &S::CaretWeight},
    {"Txt", "VirtualEditLv1Limit", &S::VirtualEditLv1Limit},
    {"Txt", "DefinablePageStrs", &S::DefinablePageStrs},
    {"Txt", "DefinablePageLines", &S::DefinablePageLines},
    {"Txt", "CountByCrLfMode", &S::CountByCrLfMode},
    {"Txt", "FlagCountDefault", &S::FlagCountDefault},
    {"Txt", "AutoScrollInterval", &S::AutoScrollInterval},
    {"Txt", "TateNakaYoko", &S::TateNakaYoko},
    {"Txt", "PosToStrNumMode", &S::PosToStrNumMode},
    {"Txt", "WheelGap", &S::WheelGap},
    {"Txt", "RubyFileMode", &S::RubyFileMode},
    {"Txt", "RubyFontHeight", &S::RubyFontHeight},
    {"Txt", "RubyMargin", &S::RubyMargin},
    {"Txt", "RubyDiv", &S::RubyDiv},
    {"Txt", "RubyColor", &S::RubyColor},
};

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
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

/// The lines of a text, split at LF with a CR before it removed.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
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

/// The section name of a "[Name]" line, or nothing for other lines.
std::optional<std::string_view> sectionOf(std::string_view line) {
    line = trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

struct Entry {
    std::string_view section;
    std::string_view key;
    std::string_view value;
};

class IniText {
public:
    explicit IniText(std::string_view text) {
        std::string_view section;
        for (std::string_view line : splitLines(text)) {
            if (auto name = sectionOf(line)) {
                section = *name;
                continue;
            }
            const std::size_t eq = line.find('=');
            if (eq == std::string_view::npos)
                continue;
            const std::string_view key = trim(line.substr(0, eq));
            if (!key.empty())
                entries_.push_back({section, key, trim(line.substr(eq + 1))});
        }
    }

    /// The first value of the key in the section, as Windows settings files read.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const {
        for (const Entry& e : entries_)
            if (sameName(e.section, section) && sameName(e.key, key))
                return e.value;
        return std::nullopt;
    }

private:
    std::vector<Entry> entries_;
};

/// A decimal integer, or "$" and hexadecimal digits.
std::optional<std::int64_t> parseInteger(std::string_view v) {
    int base = 10;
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

void readInt(const IniText& ini, const char* section, const char* key, std::int32_t& out) {
    if (auto v = ini.value(section, key))
        if (auto n = parseInt32(*v))
            out = *n;
}

void readBool(const IniText& ini, const char* section, const char* key, bool& out) {
    if (auto v = ini.value(section, key))
        if (auto n = parseInteger(*v))
            out = *n != 0;
}

void readKey(const IniText& ini, const Key& k, S& s) {
    const auto v = ini.value(k.section, k.key);
    if (!v)
        return;
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                if (auto n = parseInt32(*v))
                    s.*member = *n;
            } else if constexpr (std::is_same_v<T, bool>) {
                if (auto n = parseInteger(*v))
                    s.*member = *n != 0;
            } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                if (auto c = platform::colorFromString(QString::fromLatin1(v->data(), v->size())))
                    s.*member = *c;
            } else if constexpr (std::is_same_v<T, std::string>) {
                s.*member = std::string(*v);
            } else {
                s.*member = platform::toUnicode(*v);
            }
        },
        k.member);
}

bool hasLineBreak(std::string_view v) {
    return v.find_first_of("\r\n") != std::string_view::npos;
}

/// A path as CP932 for the file; nothing when CP932 cannot hold it or it has a line break.
std::optional<std::string> storablePath(const QString& path) {
    const platform::EncodeResult r = platform::fromUnicode(path, platform::Unmappable::Refuse);
    if (!r.ok || hasLineBreak(r.bytes))
        return std::nullopt;
    return r.bytes;
}

class IniWriter {
public:
    void section(std::string_view name) {
        if (name == current_)
            return;
        current_ = name;
        out_ += '[';
        out_ += name;
        out_ += "]\r\n";
    }
    void line(std::string_view key, std::string_view value) {
        out_ += key;
        out_ += '=';
        out_ += value;
        out_ += "\r\n";
    }
    void integer(std::string_view key, std::int64_t n) { line(key, std::to_string(n)); }
    const std::string& text() const { return out_; }

private:
    std::string current_;
    std::string out_;
};

void writeKey(IniWriter& w, const Key& k, const S& s) {
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            const T& value = s.*member;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                w.integer(k.key, value);
            } else if constexpr (std::is_same_v<T, bool>) {
                w.line(k.key, value ? "1" : "0");
            } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                w.line(k.key, platform::colorToString(value).toStdString());
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!hasLineBreak(value))
                    w.line(k.key, value);
            } else {
                if (auto bytes = storablePath(value))
                    w.line(k.key, *bytes);
            }
        },
        k.member);
}

} // namespace

bool LoadSettingsFile(const QString& path, QyrethSettings& s) {
    const auto bytes = readWholeFile(path, kMaxSettingsFileBytes);
    if (!bytes)
        return false;
    const IniText ini(*bytes);

    readBool(ini, "Config", "Config", s.Config);

    std::int32_t num = 0;
    readInt(ini, "FileList", "Num", num);
    s.RecentFiles.clear();
    for (std::int32_t i = 0; i < num && i < kRecentFileMax; ++i) {
        const auto v = ini.value("FileList", "FileName" + std::to_string(i));
        if (v && !v->empty())
            s.RecentFiles.push_back(platform::toUnicode(*v));
    }

    for (const Key& k : kKeys)
        readKey(ini, k, s);

    for (int i = 0; i < kShortCutCount; ++i) {
        if (auto v = ini.value("ShortCut", kShortCutKeys[i]))
            if (auto n = parseInteger(*v); n && *n >= 0 && *n <= 0xFFFF)
                s.ShortCuts[i] = static_cast<std::uint16_t>(*n);
    }
    for (int i = 0; i < kToolBarCount; ++i) {
        readInt(ini, kToolBarSections[i], "Left", s.ToolBarPositions[i].Left);
        readInt(ini, kToolBarSections[i], "Top", s.ToolBarPositions[i].Top);
    }
    for (int i = 0; i < kToolButtonCount; ++i)
        readBool(ini, "ToolBar", ("ToolButton" + std::to_string(i)).c_str(),
                 s.ToolButtonVisible[i]);

    normalizeSettings(s);
    return true;
}

bool ReadConfigFlag(const QString& path) {
    const auto bytes = readWholeFile(path, kMaxSettingsFileBytes);
    if (!bytes)
        return false;
    bool config = false;
    readBool(IniText(*bytes), "Config", "Config", config);
    return config;
}

std::string SettingsFileText(const QyrethSettings& s) {
    IniWriter w;
    w.section("Config");
    w.line("Config", s.Config ? "1" : "0");

    std::vector<std::string> recent;
    for (const QString& p : s.RecentFiles) {
        if (recent.size() == static_cast<std::size_t>(kRecentFileMax))
            break;
        if (auto bytes = storablePath(p); bytes && !bytes->empty())
            recent.push_back(*bytes);
    }
    w.section("FileList");
    w.integer("Num", static_cast<std::int64_t>(recent.size()));
    for (std::size_t i = 0; i < recent.size(); ++i)
        w.line("FileName" + std::to_string(i), recent[i]);

    for (const Key& k : kKeys) {
        w.section(k.section);
        writeKey(w, k, s);
    }

    w.section("ShortCut");
    for (int i = 0; i < kShortCutCount; ++i)
        w.integer(kShortCutKeys[i], s.ShortCuts[i]);
    for (int i = 0; i < kToolBarCount; ++i) {
        w.section(kToolBarSections[i]);
        w.integer("Left", s.ToolBarPositions[i].Left);
        w.integer("Top", s.ToolBarPositions[i].Top);
    }
    w.section("ToolBar");
    for (int i = 0; i < kToolButtonCount; ++i)
        w.line("ToolButton" + std::to_string(i), s.ToolButtonVisible[i] ? "1" : "0");
    return w.text();
}

bool SaveSettingsFile(const QString& path, const QyrethSettings& s) {
    return writeFileReplacing(path, SettingsFileText(s)) == WriteResult::Written;
}

bool SaveConfigFlag(const QString& path, bool config) {
    std::string old;
    if (QFile::exists(path)) {
        auto bytes = readWholeFile(path, kMaxSettingsFileBytes);
        if (!bytes)
            return false; // an unreadable file is left alone rather than replaced
        old = std::move(*bytes);
    }
    const std::string flagLine = config ? "Config=1" : "Config=0";
    std::vector<std::string> lines;
    bool inConfig = false;
    bool done = false;
    for (std::string_view line : splitLines(old)) {
        if (auto name = sectionOf(line)) {
            if (inConfig && !done) {
                lines.push_back(flagLine); // the section had no Config key
                done = true;
            }
            inConfig = sameName(*name, "Config");
            lines.emplace_back(line);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (inConfig && !done && eq != std::string_view::npos &&
            sameName(trim(line.substr(0, eq)), "Config")) {
            lines.push_back(flagLine);
            done = true;
            continue;
        }
        lines.emplace_back(line);
    }
    if (inConfig && !done) {
        lines.push_back(flagLine);
        done = true;
    }
    if (!done) {
        lines.insert(lines.begin(), flagLine);
        lines.insert(lines.begin(), "[Config]");
    }
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return writeFileReplacing(path, text) == WriteResult::Written;
}

} // namespace core
