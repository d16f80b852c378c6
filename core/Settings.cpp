/*
 * Holds the settings tables and the rules that keep loaded values usable. The two name tables give
 * the stored order of the short-cut codes and the tool-bar positions. defaultSettings starts from
 * the member defaults and adds what the caller supplies. clampSettingValues brings each edited
 * number into range and reports each change; normalizeSettings runs it, adds the remaining limits
 * and discards the report. dropDuplicateShortCuts and addRecentFile keep short-cuts and the recent
 * list free of repeats.
 */
#include "Settings.h"

#include "AutoSave.h"

#include <algorithm>

namespace core {

// Index i names the command whose code sits at ShortCutCodes index i, so the order must match the
// stored order.
const std::array<const char*, kShortCutCount> kShortCutKeys = {
    "New",          "Open",          "Save",
    "SaveAs",       "Import",        "Export",
    "Print",        "End",           "Undo",
    "Redo",         "Cut",           "Copy",
    "Paste",        "SelAll",        "LblNew",
    "Title",        "DataCopy",      "DataPaste",
    "DataDelete",   "SortLeft",      "SortSeq",
    "SortTre",      "TreAdd",        "TreAddFirst",
    "TreInsert",    "TreAddChild",   "TreAddChildFirst",
    "TreAddFolder", "MoveNext",      "MovePrev",
    "IconSort",     "IconSortReset", "LinkTo",
    "Find",         "Replace",       "FindAll",
    "ReplaceAll",   "DataFind",      "RubyFind",
    "Lexoscope",    "vToolBar",      "vLbl",
    "vTre",         "vIco",          "VELv1",
    "VELv2",        "VELv3",         "VELv4",
    "HorzText",     "VertText",      "CountG",
    "CountP",       "RubyMode",      "RubyOn",
    "RubyOff",      "PostItList",    "PostItOn",
    "PostItOff",    "AutoScrollUp",  "AutoScrollDown",
    "Property",     "ConfigOpen",    "ConfigSave",
    "Help",
};

const std::array<const char*, kToolBarCount> kToolBarSections = {
    "ToolBarFile", "ToolBarData", "ToolBarText", "ToolBarFind", "ToolBarView", "ToolBarTool",
};

QyrethSettings defaultSettings(const QString& printPath, const ShortCutCodes& shortCutDefaults) {
    // Every other value comes from the member initialisers in QyrethSettings.
    QyrethSettings s;
    s.PrintPath = printPath;
    s.ShortCuts = shortCutDefaults;
    return s;
}

QStringList clampSettingValues(QyrethSettings& s) {
    QStringList changed;
    auto clamp = [&changed](std::int32_t& v, std::int32_t lo, std::int32_t hi, const char* name) {
        // std::max keeps the range non-empty when an upper bound derived from another value falls
        // below lo; a Width of 50 becomes 100 and adds "ウィンドウの幅：50 → 100".
        const std::int32_t used = std::clamp(v, lo, std::max(lo, hi));
        if (used != v)
            changed << QString::fromUtf8(name) + QStringLiteral("：%1 → %2").arg(v).arg(used);
        v = used;
    };
    // Window and panel, in pixels: below the window's minimum nothing fits.
    clamp(s.Width, kMinWindowWidth, 10000, "ウィンドウの幅");
    clamp(s.Height, kMinWindowHeight, 10000, "ウィンドウの高さ");
    // Width is clamped first, so the panel is held within the width actually used.
    clamp(s.LeftPanelWidth, 0, s.Width, "左パネルの幅");
    // Fonts, in points: what a font dialog offers.
    clamp(s.LblFontSize, kMinFontSize, kMaxFontSize, "ラベルのフォントサイズ");
    clamp(s.TreFontSize, kMinFontSize, kMaxFontSize, "ツリーのフォントサイズ");
    clamp(s.IcoFontSize, kMinFontSize, kMaxFontSize, "アイコンのフォントサイズ");
    clamp(s.DefaultFontSize, kMinFontSize, kMaxFontSize, "テキストのフォントサイズ");
    clamp(s.CompFontSize, kMinFontSize, kMaxFontSize, "入力変換窓のフォントサイズ");
    clamp(s.CompClauseFontSize, kMinFontSize, kMaxFontSize, "変換対象窓のフォントサイズ");
    clamp(s.NodeLength, 0, 100, "ツリーのノード長");
    clamp(s.DefaultLabelWidth, 1, 10000, "ラベルの初期幅");
    // Editor metrics: the sliders run from 0 to the editor's extent, which
    // the window bounds.
    const std::int32_t extent = std::max(s.Width, s.Height);
    clamp(s.Margin, 0, extent, "左（上）マージン");
    // Margin is clamped first so that the two margins together stay within the extent.
    clamp(s.EndMargin, 0, extent - s.Margin, "右（下）マージン");
    clamp(s.LineGap, 0, extent, "行間");
    clamp(s.CharacterExtra, 0, extent / 2, "字間");
    clamp(s.DefinablePageStrs, 1, 999, "指定頁の字数");
    clamp(s.DefinablePageLines, 1, 999, "指定頁の行数");
    clamp(s.AutoScrollInterval, 0, 999999, "自動スクロールの間隔");
    clamp(s.WheelGap, 0, 999, "ホイールの行数");
    clamp(s.CaretWeight, 1, 10, "キャレットの幅");
    clamp(s.VirtualEditLv1Limit, 0, 100, "仮想一括表示Lv1");
    // Caret placement: 0 before, 1 after, 2 the nearer edge; the older
    // stored -1 ("always before") reads as 0.
    if (s.PosToStrNumMode == -1)
        s.PosToStrNumMode = 0;
    clamp(s.PosToStrNumMode, 0, 2, "キャレットの配置");
    // Ruby: size from 2 to the text's height, distance up to the line gap.
    clamp(s.RubyFontHeight, 2, std::max(2, s.DefaultFontSize * 2), "ルビの大きさ");
    // LineGap was clamped above, so the ruby distance never exceeds the final gap.
    clamp(s.RubyMargin, 0, s.LineGap, "ルビの距離");
    clamp(s.ImportRubyType, 1, 2, "インポートのルビ");
    clamp(s.ExportRubyType, 0, 2, "エクスポートのルビ");
    return changed;
}

void normalizeSettings(QyrethSettings& s) {
    // The list of changes is dropped here; only the adjusted values matter.
    clampSettingValues(s);
    s.AutoSaveInterval = clampAutoSaveInterval(s.AutoSaveInterval);
    if (s.ActivePage < 0 || s.ActivePage > 2)
        s.ActivePage = 0;
    s.TateNakaYoko = std::clamp<std::int32_t>(s.TateNakaYoko, 0, 255);
    // Cutting from the end keeps the newest entries, which come first.
    if (s.RecentFiles.size() > static_cast<std::size_t>(kRecentFileMax))
        s.RecentFiles.resize(kRecentFileMax);
}

std::vector<int> dropDuplicateShortCuts(ShortCutCodes& codes) {
    std::vector<int> dropped;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // 0 means no short-cut, so several commands may hold it without counting as duplicates.
        if (codes[i] == 0)
            continue;
        // Only earlier entries are searched: with the same code at index 2 and 5, index 5 is
        // cleared and {5} returned.
        if (std::find(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(i), codes[i]) !=
            codes.begin() + static_cast<std::ptrdiff_t>(i)) {
            codes[i] = 0;
            dropped.push_back(static_cast<int>(i));
        }
    }
    return dropped;
}

void addRecentFile(std::vector<QString>& list, const QString& path) {
    // Every copy of path is removed before it goes first: [A, B, C] with B added gives [B, A, C].
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.insert(list.begin(), path);
    if (list.size() > static_cast<std::size_t>(kRecentFileMax))
        list.resize(kRecentFileMax);
}

} // namespace core
