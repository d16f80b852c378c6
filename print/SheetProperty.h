#pragma once
// The print format: printer and paper, margins, writing direction, font,
// characters x lines x columns, kinsoku strings, upright runs, ruby, page
// number, header, footer, title and the notation of added files. Lengths
// are layout pixels (1/96 inch) unless noted; strings are CP932 bytes.

#include <cstdint>
#include <string>

namespace print {

/// A decoration font: face, size in points, colour (0x00BBGGRR) and style.
struct DecorationFont {
    std::string FontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ ゴシック
    std::int32_t FontSize = 9;
    std::uint32_t FontColor = 0; // clBlack
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool operator==(const DecorationFont&) const = default;
};

/// A point in device dots from the paper's top-left.
struct DotPos {
    std::int32_t x = 0, y = 0;
    bool operator==(const DotPos&) const = default;
};

inline const std::string kPortrait = "\x8f\x63\x92\x75\x82\xab";  // 縦置き
inline const std::string kLandscape = "\x89\xa1\x92\x75\x82\xab"; // 横置き
inline const std::string kMsPGothic =
    "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ Ｐゴシック

struct SheetProperty {
    // [Printer]
    std::string Printer;
    std::int32_t PaperSize = 1;
    std::string Name;
    std::string Orientation = kPortrait;
    std::int32_t Copies = 1;
    std::int32_t SizeIndex = 1;
    // [Paper]
    std::int32_t wp = 0, hp = 0, wm = 0, hm = 0;
    std::int32_t LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
    std::int32_t AreaWp = 0, AreaHp = 0, AreaWm = 0, AreaHm = 0;
    // [Format]
    bool VerticalEdit = false;
    std::string FontName = kMsPGothic;
    std::int32_t FontSize = 9;
    std::int32_t CharNum = 100, CharGap = 0, LineNum = 100, LineGap = 20;
    std::int32_t ColumnNum = 1, ColumnGap = 10;
    std::string ForbiddenLT, ForbiddenLB;
    // [TateNakaYoko]
    std::int32_t TateNakaYoko = 0;
    bool TateNakaYokoEx = true, TateNakaYokoNum = true, TateNakaYokoAlpha = true;
    // [Ruby]
    bool PrintRuby = true;
    std::string RubyFontName = kMsPGothic;
    std::int32_t RubyFontSize = 7, RubyMargin = 8;
    std::uint32_t RubyColor = 0; // clBlack
    // [PageNum]
    bool PageNumPrint = true;
    std::int32_t PageNumSeq = 0, PageNumMode = 0;
    std::string PageNumDiv1 = "-", PageNumDiv2 = "-";
    DotPos PageNumPos;
    DecorationFont PageNumFont;
    // [Hedder], [Footer]
    bool HedderPrint = false;
    std::string Hedder;
    DotPos HedderPos;
    DecorationFont HedderFont;
    bool FooterPrint = false;
    std::string Footer;
    DotPos FooterPos;
    DecorationFont FooterFont;
    // [Title]
    bool TitlePrint = false;
    DecorationFont TitleFont;
    // [OpenFile] 1 = the main program's inline notation, 2 = Aozora notation
    std::int32_t RubyType = 2;
    /// Blanks that replace a tab in added files.
    std::int32_t TabWidth = 4;
    /// A light grid of the character cells under the text, as on
    /// manuscript paper ([Grid] ManuscriptGrid; absent: no grid).
    bool ManuscriptGrid = false;

    bool operator==(const SheetProperty&) const = default;
};

/// Style as one decimal number: bold 1 + italic 10 + underline 100 + strike-out 1000.
std::int32_t styleNumber(const DecorationFont& f);
/// Reads a style number: 10000 is added and the digits at places 5, 4, 3, 2
/// (from the left) switch bold, italic, underline, strike-out on when they
/// are exactly '1'. A number whose sum is not five digits long sets nothing.
void setStyleNumber(DecorationFont& f, std::int64_t style);

} // namespace print
