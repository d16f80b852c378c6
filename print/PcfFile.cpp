/*
 * Reads and writes print format files through one ordered table of keys. Each key pairs an INI
 * section and key name with a writer that formats a SheetProperty field as text and a reader that
 * parses text back into that field. The table is built once from factory templates that turn a
 * single field accessor into both closures, so writing and reading cover the same keys in the same
 * order. pcfText walks the table into an IniWriter. parsePcf walks it against parsed INI text,
 * filling a copy of the sheet and recording which keys were present, unreadable or out of the
 * style range.
 */
#include "PcfFile.h"

#include "core/IniText.h"
#include "core/SettingsIo.h"
#include "platform/Colors.h"

#include <algorithm>
#include <functional>

namespace print {
namespace {

// 1 << 20 is 1048576 bytes, the limit handed to readWholeFile.
constexpr qint64 kMaxPcfBytes = 1 << 20;
constexpr std::int32_t kMaxStyle = 9999;

// One key of the file: where it lives and how it is written and read.
struct Key {
    const char* section;
    const char* key;
    // Formats the field as the text stored for this key.
    std::function<std::string(const SheetProperty&)> write;
    /// Takes the text; false when it does not read as the key's type.
    std::function<bool(SheetProperty&, std::string_view)> read;
    bool style = false; ///< a font style number (0-9999)
};

std::string boolText(bool b) {
    return b ? "1" : "0";
}

// Get returns a reference to the field. The writer casts away const only to reuse that accessor.
// The reader assigns only when parseInt32 yields a value, so a failed read leaves the field as it
// was.
template <class Get> Key intKey(const char* section, const char* key, Get get) {
    return {section, key,
            [get](const SheetProperty& s) {
                return std::to_string(get(const_cast<SheetProperty&>(s)));
            },
            [get](SheetProperty& s, std::string_view v) {
                auto n = core::parseInt32(v);
                if (n)
                    get(s) = *n;
                return n.has_value();
            }};
}

template <class Get> Key boolKey(const char* section, const char* key, Get get) {
    return {section, key,
            [get](const SheetProperty& s) { return boolText(get(const_cast<SheetProperty&>(s))); },
            [get](SheetProperty& s, std::string_view v) {
                // Any integer reads, and any nonzero one means true, so "2" loads as true and is
                // written back as "1".
                auto n = core::parseInteger(v);
                if (n)
                    get(s) = *n != 0;
                return n.has_value();
            }};
}

template <class Get> Key stringKey(const char* section, const char* key, Get get) {
    return {section, key,
            [get](const SheetProperty& s) { return get(const_cast<SheetProperty&>(s)); },
            [get](SheetProperty& s, std::string_view v) {
                get(s) = std::string(v);
                // Every text reads here; values with line breaks are screened out in parsePcf
                // before read is called.
                return true;
            }};
}

template <class Get> Key colorKey(const char* section, const char* key, Get get) {
    return {section, key,
            [get](const SheetProperty& s) {
                return platform::colorToString(get(const_cast<SheetProperty&>(s))).toStdString();
            },
            [get](SheetProperty& s, std::string_view v) {
                // The value's bytes are taken as Latin-1 before colorFromString parses them.
                auto c = platform::colorFromString(
                    QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size())));
                if (c)
                    get(s) = *c;
                return c.has_value();
            }};
}

template <class Get> Key styleKey(const char* section, Get get) {
    // The key is always named "Style" and is flagged as a style key, so parsePcf range-checks its
    // number before reading it.
    return {section, "Style",
            [get](const SheetProperty& s) {
                return std::to_string(styleNumber(get(const_cast<SheetProperty&>(s))));
            },
            [get](SheetProperty& s, std::string_view v) {
                auto n = core::parseInt32(v);
                if (n)
                    setStyleNumber(get(s), *n);
                return n.has_value();
            },
            true};
}

// The four keys of a decoration font, under the names a section uses.
void fontKeys(std::vector<Key>& keys, const char* section, const char* nameKey, const char* sizeKey,
              DecorationFont SheetProperty::*font) {
    // The name and size keys use names given by the section, while FontColor and Style have the
    // same names everywhere, so each font needs a section of its own.
    keys.push_back(stringKey(
        section, nameKey, [font](SheetProperty& s) -> std::string& { return (s.*font).FontName; }));
    keys.push_back(intKey(section, sizeKey, [font](SheetProperty& s) -> std::int32_t& {
        return (s.*font).FontSize;
    }));
    keys.push_back(colorKey(section, "FontColor", [font](SheetProperty& s) -> std::uint32_t& {
        return (s.*font).FontColor;
    }));
    keys.push_back(
        styleKey(section, [font](SheetProperty& s) -> DecorationFont& { return s.*font; }));
}

// These macros stringize the member name as the key name, so renaming a member changes the file's
// key.
#define INT(sec, name) intKey(sec, #name, [](SheetProperty& s) -> std::int32_t& { return s.name; })
#define BOOL(sec, name) boolKey(sec, #name, [](SheetProperty& s) -> bool& { return s.name; })
#define STR(sec, name)                                                                             \
    stringKey(sec, #name, [](SheetProperty& s) -> std::string& { return s.name; })

// Every key in the order of the file.
const std::vector<Key>& keys() {
    // The table is built on the first call and kept; C++ runs this static initialisation once,
    // even with concurrent callers.
    static const std::vector<Key> k = [] {
        std::vector<Key> v = {
            STR("Printer", Printer),
            INT("Printer", PaperSize),
            STR("Printer", Name),
            STR("Printer", Orientation),
            INT("Printer", Copies),
            INT("Printer", SizeIndex),
            INT("Paper", wp),
            INT("Paper", hp),
            INT("Paper", wm),
            INT("Paper", hm),
            INT("Paper", LeftMargin),
            INT("Paper", TopMargin),
            INT("Paper", RightMargin),
            INT("Paper", BottomMargin),
            INT("Paper", AreaWp),
            INT("Paper", AreaHp),
            INT("Paper", AreaWm),
            INT("Paper", AreaHm),
            BOOL("Format", VerticalEdit),
            STR("Format", FontName),
            INT("Format", FontSize),
            INT("Format", CharNum),
            INT("Format", CharGap),
            INT("Format", LineNum),
            INT("Format", LineGap),
            INT("Format", ColumnNum),
            INT("Format", ColumnGap),
            STR("Format", ForbiddenLT),
            STR("Format", ForbiddenLB),
            INT("TateNakaYoko", TateNakaYoko),
            BOOL("TateNakaYoko", TateNakaYokoEx),
            BOOL("TateNakaYoko", TateNakaYokoNum),
            BOOL("TateNakaYoko", TateNakaYokoAlpha),
            BOOL("Ruby", PrintRuby),
            STR("Ruby", RubyFontName),
            INT("Ruby", RubyFontSize),
            INT("Ruby", RubyMargin),
            colorKey("Ruby", "RubyColor",
                     [](SheetProperty& s) -> std::uint32_t& { return s.RubyColor; }),
            BOOL("PageNum", PageNumPrint),
            INT("PageNum", PageNumSeq),
            INT("PageNum", PageNumMode),
            STR("PageNum", PageNumDiv1),
            STR("PageNum", PageNumDiv2),
            intKey("PageNum", "PageNumPos.x",
                   [](SheetProperty& s) -> std::int32_t& { return s.PageNumPos.x; }),
            intKey("PageNum", "PageNumPos.y",
                   [](SheetProperty& s) -> std::int32_t& { return s.PageNumPos.y; }),
        };
        fontKeys(v, "PageNum", "PageNumFontName", "PageNumFontSize", &SheetProperty::PageNumFont);
        v.push_back(BOOL("Hedder", HedderPrint));
        v.push_back(STR("Hedder", Hedder));
        v.push_back(intKey("Hedder", "HedderPos.x",
                           [](SheetProperty& s) -> std::int32_t& { return s.HedderPos.x; }));
        v.push_back(intKey("Hedder", "HedderPos.y",
                           [](SheetProperty& s) -> std::int32_t& { return s.HedderPos.y; }));
        // The Hedder, Footer and Title fonts all use plain FontName and FontSize and are told
        // apart only by their section.
        fontKeys(v, "Hedder", "FontName", "FontSize", &SheetProperty::HedderFont);
        v.push_back(BOOL("Footer", FooterPrint));
        v.push_back(STR("Footer", Footer));
        v.push_back(intKey("Footer", "FooterPos.x",
                           [](SheetProperty& s) -> std::int32_t& { return s.FooterPos.x; }));
        v.push_back(intKey("Footer", "FooterPos.y",
                           [](SheetProperty& s) -> std::int32_t& { return s.FooterPos.y; }));
        fontKeys(v, "Footer", "FontName", "FontSize", &SheetProperty::FooterFont);
        v.push_back(BOOL("Title", TitlePrint));
        fontKeys(v, "Title", "FontName", "FontSize", &SheetProperty::TitleFont);
        v.push_back(INT("OpenFile", RubyType));
        // Kept after every other key, so older readers find theirs unchanged.
        v.push_back(BOOL("Grid", ManuscriptGrid));
        return v;
    }();
    return k;
}

#undef INT
#undef BOOL
#undef STR

// A string value with a line break would split its line; it is left out
// and reads back as its default.
bool writable(std::string_view v) {
    return v.find_first_of("\r\n") == std::string_view::npos;
}

} // namespace

std::int32_t styleNumber(const DecorationFont& f) {
    // Each flag is one decimal digit, so Bold with Underline gives 1 + 100 = 101.
    return (f.Bold ? 1 : 0) + (f.Italic ? 10 : 0) + (f.Underline ? 100 : 0) +
           (f.StrikeOut ? 1000 : 0);
}

void setStyleNumber(DecorationFont& f, std::int64_t style) {
    // Adding 10000 gives a five-digit string for styles 0 to 89999, with the four flag digits at
    // the end. 101 becomes "10101", which sets Bold and Underline. Any other length, as for
    // negative styles, leaves every flag cleared, and digits other than 1 read as false.
    const std::string digits = std::to_string(style + 10000);
    f.Bold = f.Italic = f.Underline = f.StrikeOut = false;
    if (digits.size() != 5)
        return;
    f.Bold = digits[4] == '1';
    f.Italic = digits[3] == '1';
    f.Underline = digits[2] == '1';
    f.StrikeOut = digits[1] == '1';
}

std::string pcfText(const SheetProperty& sheet) {
    core::IniWriter w;
    for (const Key& k : keys()) {
        w.section(k.section);
        const std::string v = k.write(sheet);
        if (writable(v))
            w.line(k.key, v);
    }
    return w.text();
}

PcfContents parsePcf(std::string_view text) {
    PcfContents out;
    const core::IniText ini(text);
    for (const Key& k : keys()) {
        const auto v = ini.value(k.section, k.key);
        if (!v)
            continue;
        // Names take the form "Section/Key", such as "Hedder/FontName".
        const std::string name = std::string(k.section) + "/" + k.key;
        out.present.push_back(name);
        // A style outside 0-9999 goes to badStyles and skips reading, so its font keeps the style
        // it had. A style that does not parse falls through, and read reports it as unreadable.
        if (k.style) {
            const auto n = core::parseInt32(*v);
            if (n && (*n < 0 || *n > kMaxStyle)) {
                out.badStyles.push_back(name);
                continue;
            }
        }
        // A text with a lone CR in it could not be written back (it would
        // split its line); it counts as unreadable.
        SheetProperty probe = out.sheet;
        // The read works on a copy, so a rejected value leaves out.sheet exactly as it was. Later
        // keys start from whatever the earlier keys set.
        if (writable(*v) && k.read(probe, *v))
            out.sheet = std::move(probe);
        else
            out.unreadable.push_back(name);
    }
    return out;
}

bool readPcf(const QString& path, PcfContents& out, QString* error) {
    const auto bytes = core::readWholeFile(path, kMaxPcfBytes);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("%1 を読めません.").arg(path);
        return false;
    }
    // out is replaced whole, so lists from an earlier read do not carry over.
    out = parsePcf(*bytes);
    return true;
}

bool savePcf(const QString& path, const SheetProperty& sheet, QString* message) {
    // Only WriteResult::Written counts as success; any other result returns false with the fixed
    // message.
    if (core::writeFileReplacing(path, pcfText(sheet)) == core::WriteResult::Written)
        return true;
    if (message)
        *message = QStringLiteral("エラー：FormatSave");
    return false;
}

} // namespace print
