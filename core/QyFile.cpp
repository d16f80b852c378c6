#include "QyFile.h"

#include "core/DocumentState.h"
#include "core/TitleRules.h"
#include "platform/Cp932.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <set>

namespace core {
namespace {

// Header offsets of the values not handled by the field visitor below.
constexpr std::size_t kTopLengthAt = 300;
constexpr std::size_t kBottomLengthAt = 304;
constexpr std::size_t kRubyModeAt = 308;
// Font sizes a document may set, in points.
constexpr std::int32_t kMinFontSize = 4;
constexpr std::int32_t kMaxFontSize = 200;

void putU32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t getU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(
                 static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return v;
}

std::int32_t getI32(std::string_view in, std::size_t at) {
    return static_cast<std::int32_t>(getU32(in, at));
}

/// Writes header fields into a zero-filled 356-byte block.
struct HeaderWriter {
    std::string& out;
    void i32(std::size_t at, const std::int32_t& v) {
        putU32(out, at, static_cast<std::uint32_t>(v));
    }
    void u32(std::size_t at, const std::uint32_t& v) { putU32(out, at, v); }
    void flag(std::size_t at, const bool& v) { out[at] = v ? 1 : 0; }
    // At most size - 1 bytes, cut at a character boundary; the rest stays zero.
    void text(std::size_t at, std::size_t size, const std::string& v) {
        std::size_t n = v.size() < size ? v.size() : platform::floorBoundary(v, size - 1);
        // A NUL inside the value would end it early for every reader; stop there.
        const std::size_t nul = std::string_view(v).substr(0, n).find('\0');
        if (nul != std::string_view::npos)
            n = nul;
        std::memcpy(out.data() + at, v.data(), n);
    }
};

/// Reads header fields from a 356-byte block.
struct HeaderReader {
    std::string_view in;
    void i32(std::size_t at, std::int32_t& v) { v = getI32(in, at); }
    void u32(std::size_t at, std::uint32_t& v) { v = getU32(in, at); }
    void flag(std::size_t at, bool& v) { v = in[at] != 0; }
    // Up to the first NUL; a field without one is read as the writer would
    // store it (size - 1 bytes cut at a character boundary), so a loaded
    // document saves back to the settings it showed.
    void text(std::size_t at, std::size_t size, std::string& v) {
        std::string_view field = in.substr(at, size);
        field = field.substr(0, field.find('\0'));
        if (field.size() == size)
            field = field.substr(0, platform::floorBoundary(field, size - 1));
        v = std::string(field);
    }
};

/// Every settings value of the header with its offset and size, shared by
/// the writer and the reader so the two can never disagree.
template <class Io, class Settings> void visitHeader(Io& io, Settings& s) {
    io.i32(20, s.Width);
    io.i32(24, s.Height);
    io.i32(28, s.LeftPanelWidth);
    io.flag(32, s.ToolBar);
    io.text(33, 23, s.LblFontName);
    io.i32(56, s.LblFontSize);
    io.u32(60, s.LblFontColor);
    io.u32(64, s.LblBkColor);
    io.flag(68, s.LblLabelFill);
    io.flag(69, s.CountToHeight);
    io.text(70, 22, s.TreFontName);
    io.i32(92, s.TreFontSize);
    io.u32(96, s.TreFontColor);
    io.u32(100, s.TreBkColor);
    io.i32(104, s.NodeLength);
    io.flag(108, s.NodeExpand);
    io.flag(109, s.CountSum);
    io.text(110, 22, s.IcoFontName);
    io.i32(132, s.IcoFontSize);
    io.u32(136, s.IcoFontColor);
    io.u32(140, s.IcoBkColor);
    io.text(144, 20, s.DefaultFontName);
    io.i32(164, s.DefaultFontSize);
    io.u32(168, s.DefaultFontColor);
    io.u32(172, s.DefaultBkColor);
    io.text(176, 20, s.CompFontName);
    io.i32(196, s.CompFontSize);
    io.u32(200, s.CompFontColor);
    io.u32(204, s.CompBkColor);
    io.text(208, 20, s.CompClauseFontName);
    io.i32(228, s.CompClauseFontSize);
    io.u32(232, s.CompClauseFontColor);
    io.u32(236, s.CompClauseBkColor);
    io.u32(240, s.EOFColor);
    io.u32(244, s.TitleColor);
    io.u32(248, s.SelColor);
    io.u32(252, s.SelBkColor);
    io.flag(256, s.ProgressBar);
    io.u32(260, s.ProgressColor);
    io.u32(264, s.ProgressBkColor);
    io.i32(268, s.LineGap);
    io.i32(272, s.CharacterExtra);
    io.i32(276, s.Margin);
    io.i32(280, s.EndMargin);
    io.i32(284, s.DefinablePageStrs);
    io.i32(288, s.DefinablePageLines);
    io.flag(292, s.CountByCrLfMode);
    io.flag(293, s.FlagCountDefault);
    io.flag(294, s.VerticalWriting);
    io.i32(296, s.AutoScrollInterval);
    io.i32(312, s.RubyFontHeight);
    io.i32(316, s.RubyMargin);
    io.text(320, 24, s.RubyDiv);
    io.u32(344, s.RubyColor);
}

QString fileError(const QString& detail) {
    return QStringLiteral("ファイルを読み込めません.\r\n") + detail;
}

QString itemNo(std::size_t index) {
    return QStringLiteral("データ") + QString::number(index + 1);
}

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

QString countMessage(std::uint32_t count) {
    return fileError(QStringLiteral("データ数（%1）がファイルの大きさに合いません.").arg(count));
}

} // namespace

QStringList clampHeaderValues(DocSettings& s) {
    QStringList changed;
    auto clamp = [&changed](std::int32_t& v, std::int32_t lo, std::int32_t hi, const char* name) {
        const std::int32_t used = std::clamp(v, lo, std::max(lo, hi));
        if (used != v)
            changed << QString::fromUtf8(name) + QStringLiteral("：%1 → %2").arg(v).arg(used);
        v = used;
    };
    // Window and panel, in pixels.
    clamp(s.Width, 100, 10000, "ウィンドウの幅");
    clamp(s.Height, 100, 10000, "ウィンドウの高さ");
    clamp(s.LeftPanelWidth, 0, s.Width, "左パネルの幅");
    // Fonts, in points: what a font dialog offers.
    clamp(s.LblFontSize, kMinFontSize, kMaxFontSize, "ラベルのフォントサイズ");
    clamp(s.TreFontSize, kMinFontSize, kMaxFontSize, "ツリーのフォントサイズ");
    clamp(s.IcoFontSize, kMinFontSize, kMaxFontSize, "アイコンのフォントサイズ");
    clamp(s.DefaultFontSize, kMinFontSize, kMaxFontSize, "テキストのフォントサイズ");
    clamp(s.CompFontSize, kMinFontSize, kMaxFontSize, "入力変換窓のフォントサイズ");
    clamp(s.CompClauseFontSize, kMinFontSize, kMaxFontSize, "変換対象窓のフォントサイズ");
    clamp(s.NodeLength, 0, 100, "ツリーのノード長");
    // Editor metrics: the sliders run from 0 to the editor's extent, which
    // the window bounds.
    const std::int32_t extent = std::max(s.Width, s.Height);
    clamp(s.Margin, 0, extent, "左（上）マージン");
    clamp(s.EndMargin, 0, extent - s.Margin, "右（下）マージン");
    clamp(s.LineGap, 0, extent, "行間");
    clamp(s.CharacterExtra, 0, extent / 2, "字間");
    clamp(s.DefinablePageStrs, 1, 999, "指定頁の字数");
    clamp(s.DefinablePageLines, 1, 999, "指定頁の行数");
    clamp(s.AutoScrollInterval, 0, 999999, "自動スクロールの間隔");
    // Ruby: size from 2 to the text's height, distance up to the line gap.
    clamp(s.RubyFontHeight, 2, std::max(2, s.DefaultFontSize * 2), "ルビの大きさ");
    clamp(s.RubyMargin, 0, s.LineGap, "ルビの距離");
    return changed;
}

QString versionMessage(const QString& found) {
    return QStringLiteral(
               "ファイルのバージョンが異なります.\r\n旧バージョンのQyrethをお使いいただくか、"
               "付属のデータコンバータをご利用ください.\r\n情報：") +
           found;
}

QString displayTitle(std::string_view title) {
    std::string shown(title);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return platform::toUnicode(shown);
}

QString titleRefusal(std::string_view title) {
    if (title == "." || title == "..")
        return QStringLiteral("フォルダを指すタイトル");
    return describe(checkTitleText(title));
}

std::string BuildQyFile(const DocSettings& settings, std::uint8_t rubyFileMode,
                        const std::vector<Qyreth_Data>& items) {
    std::size_t size =
        4 + kQyHeaderSize + settings.ForbiddenLineTop.size() + settings.ForbiddenLineBottom.size();
    for (const Qyreth_Data& d : items)
        size += kQyEntrySize + d.Title.size();
    std::string out(4 + kQyHeaderSize, '\0');
    out.reserve(size);

    putU32(out, 0, static_cast<std::uint32_t>(items.size()));
    std::string header(kQyHeaderSize, '\0');
    std::memcpy(header.data(), kQyMagic.data(), kQyMagic.size());
    HeaderWriter w{header};
    visitHeader(w, settings);
    putU32(header, kTopLengthAt, static_cast<std::uint32_t>(settings.ForbiddenLineTop.size()));
    putU32(header, kBottomLengthAt,
           static_cast<std::uint32_t>(settings.ForbiddenLineBottom.size()));
    header[kRubyModeAt] = rubyFileMode ? 1 : 0;
    out.replace(4, kQyHeaderSize, header);
    out += settings.ForbiddenLineTop;
    out += settings.ForbiddenLineBottom;

    std::string entry(kQyEntrySize, '\0');
    for (const Qyreth_Data& d : items) {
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
    const std::string_view magic = magicField.substr(0, magicField.find('\0'));
    if (magic != kQyMagic) {
        r.error = versionMessage(displayTitle(magic));
        return r;
    }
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
    HeaderReader hr{header};
    QyContents& c = r.contents;
    visitHeader(hr, c.Settings);
    c.RubyFileMode = header[kRubyModeAt] ? 1 : 0;

    std::size_t pos = 4 + kQyHeaderSize;
    const std::int32_t lengths[2] = {getI32(header, kTopLengthAt), getI32(header, kBottomLengthAt)};
    std::string* targets[2] = {&c.Settings.ForbiddenLineTop, &c.Settings.ForbiddenLineBottom};
    for (int i = 0; i < 2; ++i) {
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
        c.Items.clear();
        return r;
    }
    r.adjusted = clampHeaderValues(c.Settings);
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
