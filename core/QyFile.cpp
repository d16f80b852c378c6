/*
 * Reads and writes the .qy document file. The file holds a 4-byte item count and a header of
 * kQyHeaderSize bytes that starts with the magic text and carries the settings at fixed offsets.
 * The two kinsoku strings follow, whose lengths sit in the header, and then per item thirteen
 * 32-bit values in a kQyEntrySize entry, followed by its title. kHeaderFields maps each settings
 * member to its offset and width. writeField, readField and copyHeaderFields all walk it through
 * std::visit, so one table entry serves all three. ParseQyFile checks every length against the
 * bytes left, refuses unusable or clashing titles and requires the count to use up the file
 * exactly. All numbers are little-endian.
 */
#include "QyFile.h"

#include "core/DocumentState.h"
#include "core/TitleRules.h"
#include "platform/Cp932.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <set>
#include <type_traits>
#include <variant>

namespace core {
namespace {

// Header offsets of the values not handled by the field visitor below.
constexpr std::size_t kTopLengthAt = 300;
constexpr std::size_t kBottomLengthAt = 304;
// These three header values lie outside the table: the two lengths follow from the strings
// themselves, and the mode byte is passed to BuildQyFile as an argument and returned in the
// contents rather than kept in the settings.
constexpr std::size_t kRubyModeAt = 308;

// Overwrites four bytes in place and never grows out, so the caller must have sized it to hold at
// + 4.
void putU32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Each byte goes through unsigned char before widening, so bytes of 0x80 and above do not
// sign-extend. For example, 01 02 00 00 gives 513.
std::uint32_t getU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(
                 static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return v;
}

// Reinterprets the bit pattern: FF FF FF FF gives -1, which the length checks then refuse.
std::int32_t getI32(std::string_view in, std::size_t at) {
    return static_cast<std::int32_t>(getU32(in, at));
}

using S = QyrethSettings;

/// One settings value of the header: where it lies, how many bytes a text
/// field has, and the settings member it holds. int32 and uint32 members are
/// 4 bytes, bools 1 byte, texts NUL-terminated within their size.
struct HeaderField {
    // Offset within the header, which itself starts after the 4-byte count; 20 is the first free
    // byte after the 20-byte magic field.
    std::size_t at;
    std::size_t size;
    std::variant<std::int32_t S::*, std::uint32_t S::*, bool S::*, std::string S::*> member;
};

/// Every settings value of the header, walked by the writer, the reader and
/// copyHeaderFields alike so that they can never disagree.
const HeaderField kHeaderFields[] = {
    {20, 4, &S::Width},
    {24, 4, &S::Height},
    {28, 4, &S::LeftPanelWidth},
    {32, 1, &S::ToolBar},
    {33, 23, &S::LblFontName},
    {56, 4, &S::LblFontSize},
    {60, 4, &S::LblFontColor},
    {64, 4, &S::LblBkColor},
    {68, 1, &S::LblLabelFill},
    {69, 1, &S::CountToHeight},
    {70, 22, &S::TreFontName},
    {92, 4, &S::TreFontSize},
    {96, 4, &S::TreFontColor},
    {100, 4, &S::TreBkColor},
    {104, 4, &S::NodeLength},
    {108, 1, &S::NodeExpand},
    {109, 1, &S::CountSum},
    {110, 22, &S::IcoFontName},
    {132, 4, &S::IcoFontSize},
    {136, 4, &S::IcoFontColor},
    {140, 4, &S::IcoBkColor},
    {144, 20, &S::DefaultFontName},
    {164, 4, &S::DefaultFontSize},
    {168, 4, &S::DefaultFontColor},
    {172, 4, &S::DefaultBkColor},
    {176, 20, &S::CompFontName},
    {196, 4, &S::CompFontSize},
    {200, 4, &S::CompFontColor},
    {204, 4, &S::CompBkColor},
    {208, 20, &S::CompClauseFontName},
    {228, 4, &S::CompClauseFontSize},
    {232, 4, &S::CompClauseFontColor},
    {236, 4, &S::CompClauseBkColor},
    {240, 4, &S::EOFColor},
    {244, 4, &S::TitleColor},
    {248, 4, &S::SelColor},
    {252, 4, &S::SelBkColor},
    {256, 1, &S::ProgressBar},
    {260, 4, &S::ProgressColor},
    {264, 4, &S::ProgressBkColor},
    {268, 4, &S::LineGap},
    {272, 4, &S::CharacterExtra},
    {276, 4, &S::Margin},
    {280, 4, &S::EndMargin},
    {284, 4, &S::DefinablePageStrs},
    {288, 4, &S::DefinablePageLines},
    {292, 1, &S::CountByCrLfMode},
    {293, 1, &S::FlagCountDefault},
    {294, 1, &S::VerticalWriting},
    {296, 4, &S::AutoScrollInterval},
    {312, 4, &S::RubyFontHeight},
    {316, 4, &S::RubyMargin},
    {320, 24, &S::RubyDiv},
    {344, 4, &S::RubyColor},
};

// out must be zero-filled, because a text field relies on the untouched bytes after its value to
// serve as its terminator.
void writeField(std::string& out, const HeaderField& f, const S& s) {
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            const T& v = s.*member;
            if constexpr (std::is_same_v<T, bool>) {
                out[f.at] = v ? 1 : 0;
            } else if constexpr (std::is_same_v<T, std::string>) {
                // At most size - 1 bytes, cut at a character boundary; the
                // rest stays zero. A NUL inside the value would end it early
                // for every reader; stop there.
                std::size_t n =
                    v.size() < f.size ? v.size() : platform::floorBoundary(v, f.size - 1);
                // The NUL search covers only the bytes that would be copied. For example, a
                // 25-byte value in a 20-byte field is cut to at most 19 bytes, so at least one
                // zero byte remains.
                const std::size_t nul = std::string_view(v).substr(0, n).find('\0');
                if (nul != std::string_view::npos)
                    n = nul;
                std::memcpy(out.data() + f.at, v.data(), n);
            } else {
                // Signed values are stored as their two's-complement bit pattern.
                putU32(out, f.at, static_cast<std::uint32_t>(v));
            }
        },
        f.member);
}

// in is the header view, not the whole file, so the table's offsets apply unchanged.
void readField(std::string_view in, const HeaderField& f, S& s) {
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            T& v = s.*member;
            if constexpr (std::is_same_v<T, bool>) {
                v = in[f.at] != 0;
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Up to the first NUL; a field without one is read as the
                // writer would store it (size - 1 bytes cut at a character
                // boundary), so a loaded document saves back to what it showed.
                std::string_view field = in.substr(f.at, f.size);
                field = field.substr(0, field.find('\0'));
                // Only a field with no NUL keeps its full size here; it is trimmed the same way
                // the writer would cut it.
                if (field.size() == f.size)
                    field = field.substr(0, platform::floorBoundary(field, f.size - 1));
                v = std::string(field);
            } else {
                // For int32 members the cast maps 0xFFFFFFFF to -1; uint32 members take the value
                // as it is.
                v = static_cast<T>(getU32(in, f.at));
            }
        },
        f.member);
}

QString fileError(const QString& detail) {
    return QStringLiteral("ファイルを読み込めません.\r\n") + detail;
}

// Numbers items from 1, so index 0 is shown as データ1.
QString itemNo(std::size_t index) {
    return QStringLiteral("データ") + QString::number(index + 1);
}

// None maps to an empty text, which titleRefusal's callers take as an accepted title.
QString describe(TitleProblem p) {
    switch (p) {
    case TitleProblem::None:
        return {};
    case TitleProblem::Empty:
        return QStringLiteral("空のタイトル");
    case TitleProblem::ForbiddenChar:
        return QStringLiteral("\\/:,;*?\"<>| のいずれかを含むタイトル");
    case TitleProblem::ControlChar:
        return QStringLiteral("制御文字を含むタイトル");
    case TitleProblem::EdgeBlank:
        return QStringLiteral("先頭か末尾が空白のタイトル");
    case TitleProblem::NotCp932:
        return QStringLiteral("Shift-JISでない文字を含むタイトル");
    case TitleProblem::TooLong:
        return QStringLiteral("長すぎるタイトル");
    case TitleProblem::Duplicate:
        return QStringLiteral("重複したタイトル");
    }
    return {};
}

// Used both when the count cannot fit the remaining bytes and when bytes are left over after the
// counted entries.
QString countMessage(std::uint32_t count) {
    return fileError(QStringLiteral("データ数（%1）がファイルの大きさに合いません.").arg(count));
}

} // namespace

// The kinsoku strings are copied separately because they are not in the table; the ruby mode byte
// is not part of the settings.
void copyHeaderFields(const QyrethSettings& from, QyrethSettings& to) {
    for (const HeaderField& f : kHeaderFields)
        std::visit([&](auto member) { to.*member = from.*member; }, f.member);
    to.ForbiddenLineTop = from.ForbiddenLineTop;
    to.ForbiddenLineBottom = from.ForbiddenLineBottom;
}

// Each value is the field size minus one byte for the terminator. Label is 23 - 1, Tree and Icon
// are 22 - 1, and Editor falls through to 19, matching the 20-byte face fields.
std::size_t maxHeaderFaceBytes(HeaderFace which) {
    switch (which) {
    case HeaderFace::Label:
        return 22;
    case HeaderFace::Tree:
    case HeaderFace::Icon:
        return 21;
    case HeaderFace::Editor:
        break;
    }
    return 19;
}

QString versionMessage(const QString& found) {
    return QStringLiteral(
               "ファイルのバージョンが異なります.\r\n旧バージョンのQyrethをお使いいただくか、"
               "付属のデータコンバータをご利用ください.\r\n情報：") +
           found;
}

// Bytes 0x00-0x1F and 0x7F are replaced one by one with '?' before conversion, so a message shows
// no line breaks or tabs from the file; "a\tb" shows as "a?b".
QString displayTitle(std::string_view title) {
    std::string shown(title);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return platform::toUnicode(shown);
}

// "." and ".." are checked first because as file names they would point at the folder itself or
// its parent.
QString titleRefusal(std::string_view title) {
    if (title == "." || title == "..")
        return QStringLiteral("フォルダを指すタイトル");
    return describe(checkTitleText(title));
}

std::string BuildQyFile(const QyrethSettings& settings, std::uint8_t rubyFileMode,
                        const std::vector<Qyreth_Data>& items) {
    // Only used to reserve; the layout is produced by the appends below.
    std::size_t size =
        4 + kQyHeaderSize + settings.ForbiddenLineTop.size() + settings.ForbiddenLineBottom.size();
    for (const Qyreth_Data& d : items)
        size += kQyEntrySize + d.Title.size();
    std::string out(4 + kQyHeaderSize, '\0');
    out.reserve(size);

    putU32(out, 0, static_cast<std::uint32_t>(items.size()));
    std::string header(kQyHeaderSize, '\0');
    std::memcpy(header.data(), kQyMagic.data(), kQyMagic.size());
    for (const HeaderField& f : kHeaderFields)
        writeField(header, f, settings);
    putU32(header, kTopLengthAt, static_cast<std::uint32_t>(settings.ForbiddenLineTop.size()));
    putU32(header, kBottomLengthAt,
           static_cast<std::uint32_t>(settings.ForbiddenLineBottom.size()));
    // Any nonzero mode is stored as 1.
    header[kRubyModeAt] = rubyFileMode ? 1 : 0;
    out.replace(4, kQyHeaderSize, header);
    out += settings.ForbiddenLineTop;
    out += settings.ForbiddenLineBottom;

    // The entry buffer is reused: each item overwrites its thirteen values, and any bytes after
    // them stay zero.
    std::string entry(kQyEntrySize, '\0');
    for (const Qyreth_Data& d : items) {
        // The order gives the byte offsets 4 × index, so the title length lands at 32, where
        // ParseQyFile reads it. The text length at 36 is clamped to INT32_MAX and is not read back
        // by ParseQyFile.
        const std::int32_t fields[13] = {
            d.LabelLeft,
            d.LabelTop,
            d.LabelHeight,
            d.LabelWidth,
            d.Color,
            d.LineThick,
            d.IconX,
            d.IconY,
            static_cast<std::int32_t>(d.Title.size()),
            static_cast<std::int32_t>(std::min<std::size_t>(d.Text.size(), INT32_MAX)),
            d.LineCount,
            d.Reserved,
            d.FirstLine,
        };
        for (std::size_t i = 0; i < 13; ++i)
            putU32(entry, 4 * i, static_cast<std::uint32_t>(fields[i]));
        out += entry;
        out += d.Title;
    }
    return out;
}

QyReadResult ParseQyFile(std::string_view bytes) {
    QyReadResult r;
    if (bytes.size() < 4 + kQyMagic.size() + 10) {
        r.error = fileError(QStringLiteral("ファイルが途中で終わっています（先頭）."));
        return r;
    }
    // The magic text is NUL-terminated within its 20 bytes.
    const std::string_view magicField = bytes.substr(4, 20);
    // The magic is read up to its first NUL. On a mismatch the message shows what was found, with
    // its control bytes replaced.
    const std::string_view magic = magicField.substr(0, magicField.find('\0'));
    if (magic != kQyMagic) {
        r.error = versionMessage(displayTitle(magic));
        return r;
    }
    // The full header is checked only after the magic, so a file of another kind gets the version
    // message rather than a truncation message.
    if (bytes.size() < 4 + kQyHeaderSize) {
        r.error = fileError(QStringLiteral("ファイルが途中で終わっています（設定）."));
        return r;
    }
    const std::uint32_t count = getU32(bytes, 0);
    if (count == 0) {
        r.error = fileError(QStringLiteral("データ数が0です."));
        return r;
    }
    const std::string_view header = bytes.substr(4, kQyHeaderSize);
    QyContents& c = r.contents;
    for (const HeaderField& f : kHeaderFields)
        readField(header, f, c.Settings);
    // Any nonzero mode byte reads as 1.
    c.RubyFileMode = header[kRubyModeAt] ? 1 : 0;

    std::size_t pos = 4 + kQyHeaderSize;
    const std::int32_t lengths[2] = {getI32(header, kTopLengthAt), getI32(header, kBottomLengthAt)};
    std::string* targets[2] = {&c.Settings.ForbiddenLineTop, &c.Settings.ForbiddenLineBottom};
    for (int i = 0; i < 2; ++i) {
        // pos never passes bytes.size(), so the subtraction cannot wrap, and negative lengths are
        // refused before the cast. For example, a length of 10 with 6 bytes left is refused.
        if (lengths[i] < 0 || static_cast<std::size_t>(lengths[i]) > bytes.size() - pos) {
            r.error = fileError(
                QStringLiteral("禁則文字列の長さ（%1）がファイルに収まりません.").arg(lengths[i]));
            return r;
        }
        *targets[i] = std::string(bytes.substr(pos, static_cast<std::size_t>(lengths[i])));
        pos += static_cast<std::size_t>(lengths[i]);
    }

    // Every entry takes at least 52 bytes: a count the rest of the file cannot
    // hold is refused before anything is allocated for it.
    if (count > (bytes.size() - pos) / kQyEntrySize) {
        r.error = countMessage(count);
        return r;
    }
    c.Items.reserve(count);
    // Holds views into bytes, which outlive the loop.
    std::set<std::string_view> titles;
    std::set<QString> fileNames;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (bytes.size() - pos < kQyEntrySize) {
            r.error = fileError(itemNo(k) + QStringLiteral("の途中でファイルが終わっています."));
            return r;
        }
        const std::string_view e = bytes.substr(pos, kQyEntrySize);
        pos += kQyEntrySize;
        const std::int32_t n = getI32(e, 32);
        // Same bound as the kinsoku lengths; for example, a title length of -1 read from FF FF FF
        // FF is refused.
        if (n < 0 || static_cast<std::size_t>(n) > bytes.size() - pos) {
            r.error =
                fileError(itemNo(k) +
                          QStringLiteral("のタイトルの長さ（%1）がファイルに収まりません.").arg(n));
            return r;
        }
        const std::string_view title = bytes.substr(pos, static_cast<std::size_t>(n));
        pos += static_cast<std::size_t>(n);
        const QString refusal = titleRefusal(title);
        if (!refusal.isEmpty()) {
            r.error =
                fileError(itemNo(k) + QStringLiteral("のタイトル「") + displayTitle(title) +
                          QStringLiteral("」は使えません（") + refusal + QStringLiteral("）."));
            return r;
        }
        // Two titles may also meet as one file name (CP932 has characters
        // with two codes); either way one text would overwrite the other.
        if (!titles.insert(title).second ||
            !fileNames.insert(titleFileName(std::string(title))).second) {
            r.error = fileError(QStringLiteral("タイトル「") + displayTitle(title) +
                                QStringLiteral("」が重複しています."));
            return r;
        }
        // Offset 36, the text length, is skipped; the title comes from the bytes after the entry.
        Qyreth_Data d;
        d.Title = std::string(title);
        d.LabelLeft = getI32(e, 0);
        d.LabelTop = getI32(e, 4);
        d.LabelHeight = getI32(e, 8);
        d.LabelWidth = getI32(e, 12);
        d.Color = getI32(e, 16);
        d.LineThick = getI32(e, 20);
        d.IconX = getI32(e, 24);
        d.IconY = getI32(e, 28);
        d.LineCount = getI32(e, 40);
        d.Reserved = getI32(e, 44);
        d.FirstLine = getI32(e, 48);
        c.Items.push_back(std::move(d));
    }
    // Entries left after the counted ones mean the count is wrong: opening
    // only the counted ones would lose the others at the next save.
    if (pos != bytes.size()) {
        r.error = countMessage(count);
        // Items are cleared so a failed result carries no partial list, though the settings read
        // so far remain.
        c.Items.clear();
        return r;
    }
    // Out-of-range settings are clamped only once the whole file has been accepted; the return
    // value is kept in adjusted.
    r.adjusted = clampSettingValues(c.Settings);
    r.ok = true;
    return r;
}

QyReadResult ReadQyFile(const QString& fileName) {
    QyReadResult r;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("ファイルを開けません.\r\n") + fileName + QStringLiteral("\r\n") +
                  f.errorString();
        return r;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (f.size() > kQyMaxFileSize) {
        r.error = fileError(QStringLiteral("ファイルが大きすぎます."));
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.error = QStringLiteral("ファイルを読めません.\r\n") + fileName + QStringLiteral("\r\n") +
                  f.errorString();
        return r;
    }
    return ParseQyFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// titles is cleared first, so on false it is empty. The titles are moved out of the parse result,
// which is dropped afterwards.
bool ReadTitles(const QString& fileName, std::vector<std::string>& titles) {
    titles.clear();
    QyReadResult r = ReadQyFile(fileName);
    if (!r.ok)
        return false;
    titles.reserve(r.contents.Items.size());
    for (Qyreth_Data& d : r.contents.Items)
        titles.push_back(std::move(d.Title));
    return true;
}

} // namespace core
