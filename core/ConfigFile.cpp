/*
 * Converts settings to and from the binary configuration file. Offset tables pair each
 * fixed-position field of the 880-byte block with a settings member through member pointers, so
 * parseConfig and ConfigFileBytes walk the same tables in opposite directions. Paths and texts
 * pass through storablePath and withoutLineBreaks on both sides, so what is written reads back as
 * written. ReadConfigFile parses into a copy and commits only on success; WriteConfigFile hands
 * the bytes to writeFileReplacing.
 */
#include "ConfigFile.h"

#include "SettingsIo.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
namespace {

using S = QyrethSettings;

// A configuration file holds a few kilobytes; anything far larger is damaged.
constexpr qint64 kMaxConfigFileBytes = 1 << 20;
// The header before the text block holds N and L, each a little-endian int32.
constexpr int kHeaderSize = 8;
// The print path field spans bytes 236 to 491 of the block; the writer copies at most
// kConfigPrintPathMax bytes into it, so a zero byte always follows the path.
constexpr int kPrintPathOffset = 236;
constexpr int kPrintPathField = 256;
// Shortcut codes take 4 bytes each from here, tool-bar positions 8 bytes each (Left, then Top),
// tool-button flags 1 byte each.
constexpr int kShortCutOffset = 496;
constexpr int kToolBarOffset = 752;
constexpr int kToolButtonOffset = 800;

// Each entry pairs a byte offset in the block with the member it fills, so one loop per table
// reads or writes every field of that kind.
struct IntField {
    int offset;
    std::int32_t S::*member;
};
struct BoolField {
    int offset;
    bool S::*member;
};
struct ColorField {
    int offset;
    std::uint32_t S::*member;
};

// Each value takes 4 little-endian bytes at its offset.
const IntField kInts[] = {
    {0, &S::Top},
    {4, &S::Left},
    {8, &S::Width},
    {12, &S::Height},
    {16, &S::ActivePage},
    {24, &S::AutoSaveMode},
    {28, &S::AutoSaveInterval},
    {36, &S::ImportRubyType},
    {40, &S::ExportRubyType},
    {44, &S::LblFontSize},
    {56, &S::DefaultLabelWidth},
    {64, &S::TreFontSize},
    {76, &S::NodeLength},
    {84, &S::IcoFontSize},
    {100, &S::DefaultFontSize},
    {112, &S::CompFontSize},
    {124, &S::CompClauseFontSize},
    {164, &S::LineGap},
    {168, &S::CharacterExtra},
    {172, &S::Margin},
    {176, &S::EndMargin},
    {180, &S::CaretWeight},
    {184, &S::VirtualEditLv1Limit},
    {188, &S::DefinablePageStrs},
    {192, &S::DefinablePageLines},
    {200, &S::AutoScrollInterval},
    {212, &S::PosToStrNumMode},
    {216, &S::WheelGap},
    {224, &S::RubyFontHeight},
    {228, &S::RubyMargin},
};

// TateNakaYoko is the one integer stored in a single byte.
constexpr int kTateNakaYokoOffset = 204;

// Each flag is one byte: nonzero reads as true, and writing stores 1 or 0.
const BoolField kBools[] = {
    {20, &S::ToolBar},          {32, &S::UIDefaultSize},     {33, &S::CanNoTitleData},
    {60, &S::CountToHeight},    {61, &S::LblLabelFill},      {80, &S::NodeExpand},
    {81, &S::CountSum},         {96, &S::FlatScrollBars},    {144, &S::ProgressBar},
    {196, &S::CountByCrLfMode}, {197, &S::FlagCountDefault}, {208, &S::PopHint},
    {220, &S::RubyFileMode},    {492, &S::TempDlete},
};

// Colours are 4-byte values, passed through resolvedColor on writing and taken as stored on
// reading.
const ColorField kColors[] = {
    {48, &S::LblFontColor},
    {52, &S::LblBkColor},
    {68, &S::TreFontColor},
    {72, &S::TreBkColor},
    {88, &S::IcoFontColor},
    {92, &S::IcoBkColor},
    {104, &S::DefaultFontColor},
    {108, &S::DefaultBkColor},
    {116, &S::CompFontColor},
    {120, &S::CompBkColor},
    {128, &S::CompClauseFontColor},
    {132, &S::CompClauseBkColor},
    {136, &S::EOFColor},
    {140, &S::TitleColor},
    {148, &S::ProgressColor},
    {152, &S::ProgressBkColor},
    {156, &S::SelColor},
    {160, &S::SelBkColor},
    {232, &S::RubyColor},
};

// The CP932 text lines after the recent files and CurDirectory, in stored order.
std::string S::*const kTextLines[] = {
    &S::LblFontName,      &S::TreFontName,         &S::IcoFontName,
    &S::DefaultFontName,  &S::CompFontName,        &S::CompClauseFontName,
    &S::ForbiddenLineTop, &S::ForbiddenLineBottom, &S::RubyDiv,
};

// Assembles a little-endian value from the 4 bytes at at: 01 02 00 00 gives 0x0201 = 513. Callers
// keep at + 4 within b.
std::uint32_t getU32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::int32_t getI32(std::string_view b, std::size_t at) {
    return static_cast<std::int32_t>(getU32(b, at));
}

// Overwrites 4 existing bytes, low byte first; b must already be long enough, as the zero-filled
// header and block are.
void putU32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

/// The colour as a plain 0x00BBGGRR value: system colours and clDefault take
/// the colour they stand for now; clNone has no RGB value and stays as it is.
std::uint32_t resolvedColor(std::uint32_t v) {
    // A zero top byte marks a plain RGB value, returned as it is; only the others are resolved
    // through QColor.
    if (v == platform::kColorNone || (v & 0xFF000000u) == 0)
        return v;
    return platform::fromQColor(platform::toQColor(v));
}

bool hasLineBreak(std::string_view v) {
    return v.find_first_of("\r\n") != std::string_view::npos;
}

// Refuses any character CP932 cannot map and any CR or LF in the bytes, since either would not
// read back as the same line.
std::optional<std::string> storablePath(const QString& path) {
    const platform::EncodeResult r = platform::fromUnicode(path, platform::Unmappable::Refuse);
    if (!r.ok || hasLineBreak(r.bytes))
        return std::nullopt;
    return r.bytes;
}

/// The text without its line breaks (CR and LF are never part of a
/// double-byte character, so no character is cut).
std::string withoutLineBreaks(std::string v) {
    std::erase_if(v, [](char c) { return c == '\r' || c == '\n'; });
    return v;
}

/// Parses a whole configuration file into s; false when anything is out of place.
bool parseConfig(std::string_view file, S& s, RecentFiles recent) {
    // For a 900-byte file rest is 892, which holds the 880-byte block, so L may be at most 12.
    // Testing rest against the block size first keeps rest - kConfigBlockSize from wrapping below
    // zero.
    if (file.size() < static_cast<std::size_t>(kHeaderSize))
        return false;
    const std::int32_t n = getI32(file, 0);
    const std::int32_t l = getI32(file, 4);
    const std::size_t rest = file.size() - kHeaderSize;
    if (n < 0 || l < 0 || rest < static_cast<std::size_t>(kConfigBlockSize) ||
        static_cast<std::size_t>(l) > rest - kConfigBlockSize)
        return false;
    // The text is cut to exactly L bytes, so nextLine never reads into the binary block.
    std::string_view text = file.substr(kHeaderSize, static_cast<std::size_t>(l));
    const std::string_view block =
        file.substr(kHeaderSize + static_cast<std::size_t>(l), kConfigBlockSize);

    // Every line must end with CR LF inside the block; a count that runs past
    // the lines there are fails here before anything is taken.
    auto nextLine = [&text]() -> std::optional<std::string_view> {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 2);
        return line;
    };
    std::vector<QString> files;
    // All N lines are consumed to reach CurDirectory, but only the first kRecentFileMax nonempty,
    // storable paths are kept.
    for (std::int32_t i = 0; i < n; ++i) {
        const auto line = nextLine();
        if (!line)
            return false;
        if (files.size() < static_cast<std::size_t>(kRecentFileMax) && !line->empty())
            if (QString path = platform::toUnicode(*line); storablePath(path))
                files.push_back(std::move(path));
    }
    const auto curDirectory = nextLine();
    if (!curDirectory)
        return false;
    // A path the writer could not store again (a lone CR, bytes CP932 does
    // not define) is passed over like an empty one, so that what loads saves
    // back as it loaded.
    if (!curDirectory->empty()) {
        const QString path = platform::toUnicode(*curDirectory);
        if (storablePath(path))
            s.CurDirectory = path;
    }
    // A lone CR or LF inside a line is dropped, matching what ConfigFileBytes writes.
    for (std::string S::*member : kTextLines) {
        const auto line = nextLine();
        if (!line)
            return false;
        s.*member = withoutLineBreaks(std::string(*line));
    }
    // With Keep, the list read from the file is discarded and the settings keep their own.
    if (recent == RecentFiles::Take)
        s.RecentFiles = std::move(files);

    for (const IntField& f : kInts)
        s.*f.member = getI32(block, f.offset);
    // Stored as one byte, so the value read is 0 to 255.
    s.TateNakaYoko = static_cast<unsigned char>(block[kTateNakaYokoOffset]);
    for (const BoolField& f : kBools)
        s.*f.member = block[f.offset] != 0;
    for (const ColorField& f : kColors)
        s.*f.member = getU32(block, f.offset);

    // The path ends at the first zero byte and the rest of the field is ignored; a field with none
    // fails the whole file. A path too long or not storable keeps the current value.
    const std::string_view pathField = block.substr(kPrintPathOffset, kPrintPathField);
    const std::size_t nul = pathField.find('\0');
    if (nul == std::string_view::npos)
        return false;
    if (nul > 0) {
        const QString path = platform::toUnicode(pathField.substr(0, nul));
        if (const auto bytes = storablePath(path);
            bytes && bytes->size() <= static_cast<std::size_t>(kConfigPrintPathMax))
            s.PrintPath = path;
    }

    for (int i = 0; i < kShortCutCount; ++i) {
        const std::uint32_t code = getU32(block, kShortCutOffset + 4 * i);
        // A code above 0xFFFF does not fit the 16-bit shortcut and rejects the file.
        if (code > 0xFFFF)
            return false;
        s.ShortCuts[i] = static_cast<std::uint16_t>(code);
    }
    for (int i = 0; i < kToolBarCount; ++i) {
        s.ToolBarPositions[i].Left = getI32(block, kToolBarOffset + 8 * i);
        s.ToolBarPositions[i].Top = getI32(block, kToolBarOffset + 8 * i + 4);
    }
    for (int i = 0; i < kToolButtonCount; ++i)
        s.ToolButtonVisible[i] = block[kToolButtonOffset + i] != 0;
    normalizeSettings(s);
    return true;
}

} // namespace

QString configFileErrorText() {
    return QStringLiteral(
        "Configファイル読み込みエラーが起こりました.\r\niniファイルの読み込みに切り替えます.");
}

QString configFileWriteErrorText(const QString& path) {
    return QStringLiteral("Configファイルに書き込めませんでした.\r\n") +
           QDir::toNativeSeparators(path);
}

// Opening first tells a missing or unreadable file (false, empty error) from a damaged one;
// readWholeFile then reads at most kMaxConfigFileBytes.
bool ReadConfigFile(const QString& path, QyrethSettings& s, QString* error, RecentFiles recent) {
    if (error)
        error->clear();
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return false;
    probe.close();
    const auto bytes = readWholeFile(path, kMaxConfigFileBytes);
    // Parsing fills a copy, so a failure partway leaves s untouched.
    QyrethSettings read = s;
    if (!bytes || !parseConfig(*bytes, read, recent)) {
        if (error)
            *error = configFileErrorText();
        return false;
    }
    s = std::move(read);
    return true;
}

std::string ConfigFileBytes(const QyrethSettings& s) {
    std::string text;
    std::int32_t n = 0;
    // n counts only the paths written, so the header's N matches the lines; empty or unstorable
    // paths are skipped and the list stops at kRecentFileMax.
    for (const QString& p : s.RecentFiles) {
        if (n == kRecentFileMax)
            break;
        if (auto bytes = storablePath(p); bytes && !bytes->empty()) {
            text += *bytes + "\r\n";
            ++n;
        }
    }
    // A path that cannot be stored is left out: an empty line (or field)
    // reads back as the value the reader already has.
    text += storablePath(s.CurDirectory).value_or(std::string()) + "\r\n";
    for (std::string S::*member : kTextLines)
        text += withoutLineBreaks(s.*member) + "\r\n";
    std::string printPath = storablePath(s.PrintPath).value_or(std::string());
    // A zero byte would end the path early on reading, and a longer path would not be taken by the
    // reader; either way the field stays empty.
    if (printPath.size() > static_cast<std::size_t>(kConfigPrintPathMax) ||
        printPath.find('\0') != std::string::npos)
        printPath.clear();

    // Zero-filled, so unused bytes and the byte after the print path are zero.
    std::string block(kConfigBlockSize, '\0');
    for (const IntField& f : kInts)
        putU32(block, f.offset, static_cast<std::uint32_t>(s.*f.member));
    // Clamped because only one byte is stored: 300 is written as 255, -5 as 0.
    block[kTateNakaYokoOffset] =
        static_cast<char>(std::clamp<std::int32_t>(s.TateNakaYoko, 0, 255));
    for (const BoolField& f : kBools)
        block[f.offset] = s.*f.member ? 1 : 0;
    for (const ColorField& f : kColors)
        putU32(block, f.offset, resolvedColor(s.*f.member));
    std::memcpy(block.data() + kPrintPathOffset, printPath.data(), printPath.size());
    for (int i = 0; i < kShortCutCount; ++i)
        putU32(block, kShortCutOffset + 4 * i, s.ShortCuts[i]);
    for (int i = 0; i < kToolBarCount; ++i) {
        putU32(block, kToolBarOffset + 8 * i,
               static_cast<std::uint32_t>(s.ToolBarPositions[i].Left));
        putU32(block, kToolBarOffset + 8 * i + 4,
               static_cast<std::uint32_t>(s.ToolBarPositions[i].Top));
    }
    for (int i = 0; i < kToolButtonCount; ++i)
        block[kToolButtonOffset + i] = s.ToolButtonVisible[i] ? 1 : 0;

    // The header comes last because L is known only once the text is complete.
    std::string file(kHeaderSize, '\0');
    putU32(file, 0, static_cast<std::uint32_t>(n));
    putU32(file, 4, static_cast<std::uint32_t>(text.size()));
    return file + text + block;
}

bool WriteConfigFile(const QString& path, const QyrethSettings& s, QString* error) {
    if (error)
        error->clear();
    // A result other than Written or Failed returns false with no message.
    const WriteResult r = writeFileReplacing(path, ConfigFileBytes(s));
    if (r == WriteResult::Written)
        return true;
    if (r == WriteResult::Failed && error)
        *error = configFileWriteErrorText(path);
    return false;
}

} // namespace core
