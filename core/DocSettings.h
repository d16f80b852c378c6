#pragma once
// The display settings a document carries in its .qy file: a snapshot of the
// window, the three views and the editor taken at save, applied again when
// the document is opened (they win over the settings file while it is open).
//
// Text values are CP932 bytes as stored. Colours are toolkit colour values
// 0x00BBGGRR (or a system-colour constant 0x80000000 + index); the ruby colour
// is a resolved colour value 0x00BBGGRR that is never a system constant. The
// ruby storage mode the header also carries is the document's RubyFileMode.

#include <cstdint>
#include <string>

namespace core {

struct DocSettings {
    // Window.
    std::int32_t Width = 600;
    std::int32_t Height = 400;
    std::int32_t LeftPanelWidth = 200; ///< width of the structure views' panel
    bool ToolBar = true;

    // Label board.
    std::string LblFontName; ///< "ＭＳ Ｐゴシック" unless set
    std::int32_t LblFontSize = 9;
    std::uint32_t LblFontColor = 0x000000; // clBlack
    std::uint32_t LblBkColor = 0xFFFFFF;   // clWhite
    bool LblLabelFill = false;
    bool CountToHeight = true;

    // Tree.
    std::string TreFontName;
    std::int32_t TreFontSize = 9;
    std::uint32_t TreFontColor = 0x000000;
    std::uint32_t TreBkColor = 0xFFFFFF;
    std::int32_t NodeLength = 19;
    bool NodeExpand = true;
    bool CountSum = true;

    // Icon view.
    std::string IcoFontName;
    std::int32_t IcoFontSize = 9;
    std::uint32_t IcoFontColor = 0x000000;
    std::uint32_t IcoBkColor = 0xFFFFFF;

    // Editor.
    std::string DefaultFontName;
    std::int32_t DefaultFontSize = 9;
    std::uint32_t DefaultFontColor = 0x000000;
    std::uint32_t DefaultBkColor = 0xFFFFFF;
    std::string CompFontName;
    std::int32_t CompFontSize = 9;
    std::uint32_t CompFontColor = 0x000000;
    std::uint32_t CompBkColor = 0xC0C0C0; // clSilver
    std::string CompClauseFontName;
    std::int32_t CompClauseFontSize = 9;
    std::uint32_t CompClauseFontColor = 0x000000;
    std::uint32_t CompClauseBkColor = 0xFFFF00; // clAqua
    std::uint32_t EOFColor = 0xFFFF00;          // clAqua
    std::uint32_t TitleColor = 0x008080;        // clOlive
    std::uint32_t SelColor = 0xFFFFFF;          // clWhite
    std::uint32_t SelBkColor = 0xFF0000;        // clBlue
    bool ProgressBar = true;
    std::uint32_t ProgressColor = 0xFFFFFF;   // clWhite
    std::uint32_t ProgressBkColor = 0xC0C0C0; // clSilver
    std::int32_t LineGap = 20;
    std::int32_t CharacterExtra = 0;
    std::int32_t Margin = 20;
    std::int32_t EndMargin = 30;
    std::int32_t DefinablePageStrs = 42;
    std::int32_t DefinablePageLines = 17;
    bool CountByCrLfMode = true;
    bool FlagCountDefault = true;
    bool VerticalWriting = false;
    std::int32_t AutoScrollInterval = 1000;

    // Ruby.
    std::int32_t RubyFontHeight = 8;
    std::int32_t RubyMargin = 7;
    std::string RubyDiv = "<r\"0>";
    std::uint32_t RubyColor = 0x0000FF; // red

    // Line breaking: characters not allowed at a line start and at a line end.
    std::string ForbiddenLineTop = "\x81\x41\x81\x42\x81\x76"; // 、。」
    std::string ForbiddenLineBottom = "\x81\x69\x81\x75";      // （「

    DocSettings();

    bool operator==(const DocSettings&) const = default;
};

/// The default face of every font, "ＭＳ Ｐゴシック", in CP932.
inline const std::string kDefaultFontName =
    "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

} // namespace core
