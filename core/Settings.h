#pragma once
// The main program's settings as the settings file and the binary
// configuration file keep them between runs: window, views, editor,
// short-cuts, tool bars and the recent-files list.
//
// A saved document carries the display part of these values in its .qy
// header (QyFile.h lists which); opening it puts them into the same record,
// so one change reaches the window, the document and the settings file.
//
// Font names, the line-breaking strings and RubyDiv are CP932 bytes as
// stored. Paths are Unicode and stored as CP932. Colours are 0x00BBGGRR
// values (or a system-colour constant 0x80000000 + index).

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

inline constexpr int kShortCutCount = 64;
inline constexpr int kToolBarCount = 6;
inline constexpr int kToolButtonCount = 77;
inline constexpr int kRecentFileMax = 5;
/// Font sizes a file may set, in points.
inline constexpr std::int32_t kMinFontSize = 4;
inline constexpr std::int32_t kMaxFontSize = 200;
/// The main window's smallest size.
inline constexpr std::int32_t kMinWindowWidth = 100;
inline constexpr std::int32_t kMinWindowHeight = 100;

/// Short-cut codes in the order of kShortCutKeys: virtual key in the low byte,
/// 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 = none.
using ShortCutCodes = std::array<std::uint16_t, kShortCutCount>;

/// The commands' names, which are also the keys of section ShortCut, in the
/// order the configuration file stores them.
extern const std::array<const char*, kShortCutCount> kShortCutKeys;

/// The six tool bars in stored order: File, Data, Text, Find, View, Tool.
extern const std::array<const char*, kToolBarCount> kToolBarSections;

struct ToolBarPos {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    bool operator==(const ToolBarPos&) const = default;
};

/// The default face of every font, "ＭＳ Ｐゴシック", in CP932.
inline const std::string kDefaultFontName =
    "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

/// "C:\My Documents", the stored default of CurDirectory; the caller
/// translates it with platform::ProgramFolder::translateStoredPath.
inline const QString kDefaultCurDirectory = QStringLiteral("C:\\My Documents");

struct QyrethSettings {
    // [Config]: the binary configuration file is used instead of the rest.
    bool Config = false;

    // [FileList]: recent document paths, newest first, at most kRecentFileMax.
    std::vector<QString> RecentFiles;

    // [Form]
    QString CurDirectory = kDefaultCurDirectory;
    std::int32_t Top = 100;
    std::int32_t Left = 100;
    std::int32_t Width = 600;
    std::int32_t Height = 400;
    /// Width of the structure views' panel: kept by documents only.
    std::int32_t LeftPanelWidth = 200;
    std::int32_t ActivePage = 0; ///< 0 labels, 1 tree, 2 icons
    bool ToolBar = true;
    std::int32_t AutoSaveMode = 0;
    std::int32_t AutoSaveInterval = 60000; ///< milliseconds
    bool UIDefaultSize = false;
    bool CanNoTitleData = false;
    bool PopHint = true;
    std::int32_t ImportRubyType = 1;
    std::int32_t ExportRubyType = 1;

    // [Print]
    QString PrintPath; ///< the print program; the caller gives the default
    bool TempDlete = true;

    // [Lbl]
    std::string LblFontName = kDefaultFontName;
    std::int32_t LblFontSize = 9;
    std::uint32_t LblFontColor = 0x000000; // clBlack
    std::uint32_t LblBkColor = 0xFFFFFF;   // clWhite
    std::int32_t DefaultLabelWidth = 30;
    bool CountToHeight = true;
    bool LblLabelFill = false;

    // [Tre]
    std::string TreFontName = kDefaultFontName;
    std::int32_t TreFontSize = 9;
    std::uint32_t TreFontColor = 0x000000;
    std::uint32_t TreBkColor = 0xFFFFFF;
    std::int32_t NodeLength = 19;
    bool NodeExpand = true;
    bool CountSum = true;

    // [Ico]
    std::string IcoFontName = kDefaultFontName;
    std::int32_t IcoFontSize = 9;
    std::uint32_t IcoFontColor = 0x000000;
    std::uint32_t IcoBkColor = 0xFFFFFF;
    bool FlatScrollBars = true;

    // [Txt]
    std::string DefaultFontName = kDefaultFontName;
    std::int32_t DefaultFontSize = 9;
    std::uint32_t DefaultFontColor = 0x000000;
    std::uint32_t DefaultBkColor = 0xFFFFFF;
    std::string CompFontName = kDefaultFontName;
    std::int32_t CompFontSize = 9;
    std::uint32_t CompFontColor = 0x000000;
    std::uint32_t CompBkColor = 0xC0C0C0; // clSilver
    std::string CompClauseFontName = kDefaultFontName;
    std::int32_t CompClauseFontSize = 9;
    std::uint32_t CompClauseFontColor = 0x000000;
    std::uint32_t CompClauseBkColor = 0xFFFF00; // clAqua
    std::uint32_t EOFColor = 0xFFFF00;          // clAqua
    std::uint32_t TitleColor = 0x008080;        // clOlive
    bool ProgressBar = true;
    std::uint32_t ProgressColor = 0xFFFFFF;                    // clWhite
    std::uint32_t ProgressBkColor = 0xC0C0C0;                  // clSilver
    std::uint32_t SelColor = 0xFFFFFF;                         // clWhite
    std::uint32_t SelBkColor = 0xFF0000;                       // clBlue
    std::string ForbiddenLineTop = "\x81\x41\x81\x42\x81\x76"; // 、。」
    std::string ForbiddenLineBottom = "\x81\x69\x81\x75";      // （「 (key ForbiddenBottom)
    std::int32_t LineGap = 20;
    std::int32_t CharacterExtra = 0;
    std::int32_t Margin = 20;
    std::int32_t EndMargin = 30;
    std::int32_t CaretWeight = 2;
    std::int32_t VirtualEditLv1Limit = 3;
    std::int32_t DefinablePageStrs = 42;
    std::int32_t DefinablePageLines = 17;
    bool CountByCrLfMode = true;
    bool FlagCountDefault = true;
    std::int32_t AutoScrollInterval = 1000; ///< milliseconds
    /// Writing direction: it belongs to a document (its header), never to
    /// the settings or configuration file.
    bool VerticalWriting = false;
    std::int32_t TateNakaYoko = 0; ///< 0 to 255 (one byte in the configuration file)
    std::int32_t PosToStrNumMode = 0;
    std::int32_t WheelGap = 2;
    bool RubyFileMode = false;
    std::int32_t RubyFontHeight = 8;
    std::int32_t RubyMargin = 7;
    std::string RubyDiv = "<r\"0>";
    std::uint32_t RubyColor = 0x0000FF; // clRed

    // [ShortCut]
    ShortCutCodes ShortCuts{};

    // [ToolBarFile] ... [ToolBarTool], in kToolBarSections order.
    std::array<ToolBarPos, kToolBarCount> ToolBarPositions{
        {{0, 0}, {161, 0}, {420, 0}, {554, 0}, {0, 22}, {199, 22}}};

    // [ToolBar] ToolButton0 ... ToolButton76: entry shown.
    std::array<bool, kToolButtonCount> ToolButtonVisible;

    QyrethSettings() { ToolButtonVisible.fill(true); }
    bool operator==(const QyrethSettings&) const = default;
};

/// Every default of the settings, with the print program and the commands'
/// default short-cuts the caller knows. Keys missing from a settings file keep
/// these values (a missing ShortCut key keeps the command's default short-cut;
/// an explicit 0 means none).
QyrethSettings defaultSettings(const QString& printPath, const ShortCutCodes& shortCutDefaults);

/// Keeps loaded values where the program can use them: the autosave interval
/// within its range, ActivePage 0 to 2 (else 0), TateNakaYoko 0 to 255, at
/// most kRecentFileMax recent files, and every number the properties dialog
/// edits within the dialog's range (clampSettingValues).
void normalizeSettings(QyrethSettings& s);

/// Brings the numbers the properties dialog edits into its ranges (font
/// sizes, window, page measure, intervals, editor metrics, caret) and
/// returns one line per value changed ("name：found → used"); empty when
/// every value was in range. Used on values read from any file.
QStringList clampSettingValues(QyrethSettings& s);

/// Clears every short-cut whose key an earlier entry (in table order)
/// already holds and returns the indexes cleared, in table order.
std::vector<int> dropDuplicateShortCuts(ShortCutCodes& codes);

/// Puts path at the head of the recent list (moving it up when it is there
/// already) and keeps at most kRecentFileMax entries.
void addRecentFile(std::vector<QString>& list, const QString& path);

} // namespace core
