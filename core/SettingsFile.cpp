/*
 * Maps a QyrethSettings to and from the CP932 INI text of the settings file. kKeys pairs a section
 * and key with a member pointer, and readKey and writeKey dispatch on that member's type through
 * std::visit, so integers, 0/1 flags, colours, text and paths share one table. LoadSettingsFile
 * reads Config, the recent files, the table, shortcuts, toolbar positions and button flags in that
 * order, then calls normalizeSettings. SettingsFileText writes the same groups in the same order.
 * SaveConfigFlag rewrites only the Config line of an existing file and copies every other line
 * unchanged.
 */
#include "SettingsFile.h"

#include "IniText.h"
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

// One table row: the section, the key within it, and the member that takes the value. Both names
// point at string literals in kKeys.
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

// Leaves out untouched when the key is absent or parseInt32 gives nothing, so whatever the caller
// put there stays as the default.
void readInt(const IniText& ini, const char* section, const char* key, std::int32_t& out) {
    if (auto v = ini.value(section, key))
        if (auto n = parseInt32(*v))
            out = *n;
}

// Any integer that parses counts, and nonzero is true: "2" and "-1" read as true, "0" as false,
// and text such as "yes" leaves out unchanged.
void readBool(const IniText& ini, const char* section, const char* key, bool& out) {
    if (auto v = ini.value(section, key))
        if (auto n = parseInteger(*v))
            out = *n != 0;
}

// A CR or LF anywhere in a value would split its Key=Value line when written, so such values are
// neither stored nor taken.
bool hasLineBreak(std::string_view v) {
    return v.find_first_of("\r\n") != std::string_view::npos;
}

/// A path as CP932 for the file; nothing when CP932 cannot hold it or it has a line break.
std::optional<std::string> storablePath(const QString& path) {
    // Refuse makes r.ok false for any character CP932 has no code for, instead of putting a
    // substitute in its place.
    const platform::EncodeResult r = platform::fromUnicode(path, platform::Unmappable::Refuse);
    if (!r.ok || hasLineBreak(r.bytes))
        return std::nullopt;
    return r.bytes;
}

// A missing key returns before the visit, and an unreadable value is skipped inside it; in both
// cases the member keeps its current value.
void readKey(const IniText& ini, const Key& k, S& s) {
    const auto v = ini.value(k.section, k.key);
    if (!v)
        return;
    // std::visit instantiates the lambda for the member pointer's type. Each if constexpr branch
    // compiles only for the matching type, so every alternative of Member has exactly one branch.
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
                // The colour text is passed as Latin-1, one character per byte. Text that
                // colorFromString cannot read keeps the old colour.
                if (auto c = platform::colorFromString(QString::fromLatin1(v->data(), v->size())))
                    s.*member = *c;
            } else if constexpr (std::is_same_v<T, std::string>) {
                // A lone CR inside a value is no text the writer can store;
                // such a value is passed over like an unreadable number.
                if (!hasLineBreak(*v))
                    s.*member = std::string(*v);
            } else {
                // Likewise a path CP932 cannot hold (undefined bytes).
                const QString path = platform::toUnicode(*v);
                // The path is decoded from CP932 and then tested for re-encoding. Only a path that
                // storablePath accepts is taken, so every loaded path can be written back
                // unchanged.
                if (storablePath(path))
                    s.*member = path;
            }
        },
        k.member);
}

// Writes one Key=Value line under the section the caller opened. A text with a line break or an
// unstorable path writes nothing, so the key keeps its default when the file is read back.
void writeKey(IniWriter& w, const Key& k, const S& s) {
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            const T& value = s.*member;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                w.integer(k.key, value);
            } else if constexpr (std::is_same_v<T, bool>) {
                // Flags are written as 0 or 1, and the bool branch of readKey reads both back as
                // the same value.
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

// s is changed only after the file has been read in full, so the false return leaves s exactly as
// it was passed.
bool LoadSettingsFile(const QString& path, QyrethSettings& s) {
    // A missing or unreadable file, or one over 1 MiB, returns false here.
    const auto bytes = readWholeFile(path, kMaxSettingsFileBytes);
    if (!bytes)
        return false;
    const IniText ini(*bytes);

    readBool(ini, "Config", "Config", s.Config);

    // num stays 0 when FileList Num is missing or not an int32. The loop then reads nothing, but
    // the list has already been cleared.
    std::int32_t num = 0;
    readInt(ini, "FileList", "Num", num);
    s.RecentFiles.clear();
    // A negative Num reads no entries. A Num above kRecentFileMax looks only at FileName0 up to
    // the cap. Missing or empty entries are skipped without renumbering, so the list can be
    // shorter than num.
    for (std::int32_t i = 0; i < num && i < kRecentFileMax; ++i) {
        const auto v = ini.value("FileList", "FileName" + std::to_string(i));
        if (!v || v->empty())
            continue;
        const QString path = platform::toUnicode(*v);
        if (storablePath(path))
            s.RecentFiles.push_back(path);
    }

    // Each row is read on its own, so a bad value in one key does not stop the keys after it.
    for (const Key& k : kKeys)
        readKey(ini, k, s);

    // A value outside the uint16 range is ignored rather than truncated: 70000 leaves the shortcut
    // as it was.
    for (int i = 0; i < kShortCutCount; ++i) {
        if (auto v = ini.value("ShortCut", kShortCutKeys[i]))
            if (auto n = parseInteger(*v); n && *n >= 0 && *n <= 0xFFFF)
                s.ShortCuts[i] = static_cast<std::uint16_t>(*n);
    }
    for (int i = 0; i < kToolBarCount; ++i) {
        readInt(ini, kToolBarSections[i], "Left", s.ToolBarPositions[i].Left);
        readInt(ini, kToolBarSections[i], "Top", s.ToolBarPositions[i].Top);
    }
    // The temporary key string lives until the end of the full expression, so its c_str stays
    // valid for the whole readBool call.
    for (int i = 0; i < kToolButtonCount; ++i)
        readBool(ini, "ToolBar", ("ToolButton" + std::to_string(i)).c_str(),
                 s.ToolButtonVisible[i]);

    // Runs last, after every group has been read from the file or kept from the values passed in.
    normalizeSettings(s);
    return true;
}

// false covers three cases: an unreadable file, a missing key and an unparsable key. config starts
// false and readBool leaves it alone when it finds no value.
bool ReadConfigFlag(const QString& path) {
    const auto bytes = readWholeFile(path, kMaxSettingsFileBytes);
    if (!bytes)
        return false;
    bool config = false;
    readBool(IniText(*bytes), "Config", "Config", config);
    return config;
}

// Groups come out in the order LoadSettingsFile reads them, with [Config] first.
std::string SettingsFileText(const QyrethSettings& s) {
    IniWriter w;
    w.section("Config");
    w.line("Config", s.Config ? "1" : "0");

    // Only non-empty storable paths count toward the cap, and Num is the number kept, so the
    // FileName indices run from 0 with no gaps. Three paths where the second has no CP932 form
    // give Num=2, FileName0 and FileName1.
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

    // section is called before every key, with that key's own section. Rows of one section sit
    // next to each other in kKeys.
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

// Only Written counts as success; NotCreated and Failed both give false.
bool SaveSettingsFile(const QString& path, const QyrethSettings& s) {
    return writeFileReplacing(path, SettingsFileText(s)) == WriteResult::Written;
}

bool SaveConfigFlag(const QString& path, bool config) {
    std::string old;
    // A missing file starts as empty text. The loop then adds nothing, and the last branch writes
    // a file holding only a new [Config] section.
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
    // Copies every line and replaces or inserts only the flag. inConfig tracks whether the current
    // section is Config, and done records that the flag has been placed.
    for (std::string_view line : splitLines(old)) {
        if (auto name = sectionOf(line)) {
            // A new header met while still in [Config], with no Config key seen, puts the flag at
            // the end of that section, before the next header.
            if (inConfig && !done) {
                lines.push_back(flagLine); // the section had no Config key
                done = true;
            }
            inConfig = sameName(*name, "Config");
            lines.emplace_back(line);
            continue;
        }
        const std::size_t eq = line.find('=');
        // Only the first Config key of the first Config section is replaced. Once done is true, a
        // later duplicate key or a second [Config] section is copied as it stands.
        if (inConfig && !done && eq != std::string_view::npos &&
            sameName(trim(line.substr(0, eq)), "Config")) {
            lines.push_back(flagLine);
            done = true;
            continue;
        }
        lines.emplace_back(line);
    }
    // A [Config] section that runs to the end of the file without the key gets the flag after its
    // last line.
    if (inConfig && !done) {
        lines.push_back(flagLine);
        done = true;
    }
    // With no [Config] section at all, one is put at the top. The two inserts at begin() go in
    // reverse, so the header ends up above the flag.
    if (!done) {
        lines.insert(lines.begin(), flagLine);
        lines.insert(lines.begin(), "[Config]");
    }
    // Every line is followed by CR LF, the last one included.
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return writeFileReplacing(path, text) == WriteResult::Written;
}

} // namespace core
