#include "Settings.h"

#include "AutoSave.h"

#include <algorithm>

namespace core {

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
    QyrethSettings s;
    s.PrintPath = printPath;
    s.ShortCuts = shortCutDefaults;
    return s;
}

void normalizeSettings(QyrethSettings& s) {
    s.AutoSaveInterval = clampAutoSaveInterval(s.AutoSaveInterval);
    if (s.ActivePage < 0 || s.ActivePage > 2)
        s.ActivePage = 0;
    s.TateNakaYoko = std::clamp<std::int32_t>(s.TateNakaYoko, 0, 255);
    if (s.RecentFiles.size() > static_cast<std::size_t>(kRecentFileMax))
        s.RecentFiles.resize(kRecentFileMax);
}

void addRecentFile(std::vector<QString>& list, const QString& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.insert(list.begin(), path);
    if (list.size() > static_cast<std::size_t>(kRecentFileMax))
        list.resize(kRecentFileMax);
}

DocSettings documentSettings(const QyrethSettings& s) {
    DocSettings d;
    d.Width = s.Width;
    d.Height = s.Height;
    d.ToolBar = s.ToolBar;
    d.LblFontName = s.LblFontName;
    d.LblFontSize = s.LblFontSize;
    d.LblFontColor = s.LblFontColor;
    d.LblBkColor = s.LblBkColor;
    d.LblLabelFill = s.LblLabelFill;
    d.CountToHeight = s.CountToHeight;
    d.TreFontName = s.TreFontName;
    d.TreFontSize = s.TreFontSize;
    d.TreFontColor = s.TreFontColor;
    d.TreBkColor = s.TreBkColor;
    d.NodeLength = s.NodeLength;
    d.NodeExpand = s.NodeExpand;
    d.CountSum = s.CountSum;
    d.IcoFontName = s.IcoFontName;
    d.IcoFontSize = s.IcoFontSize;
    d.IcoFontColor = s.IcoFontColor;
    d.IcoBkColor = s.IcoBkColor;
    d.DefaultFontName = s.DefaultFontName;
    d.DefaultFontSize = s.DefaultFontSize;
    d.DefaultFontColor = s.DefaultFontColor;
    d.DefaultBkColor = s.DefaultBkColor;
    d.CompFontName = s.CompFontName;
    d.CompFontSize = s.CompFontSize;
    d.CompFontColor = s.CompFontColor;
    d.CompBkColor = s.CompBkColor;
    d.CompClauseFontName = s.CompClauseFontName;
    d.CompClauseFontSize = s.CompClauseFontSize;
    d.CompClauseFontColor = s.CompClauseFontColor;
    d.CompClauseBkColor = s.CompClauseBkColor;
    d.EOFColor = s.EOFColor;
    d.TitleColor = s.TitleColor;
    d.SelColor = s.SelColor;
    d.SelBkColor = s.SelBkColor;
    d.ProgressBar = s.ProgressBar;
    d.ProgressColor = s.ProgressColor;
    d.ProgressBkColor = s.ProgressBkColor;
    d.LineGap = s.LineGap;
    d.CharacterExtra = s.CharacterExtra;
    d.Margin = s.Margin;
    d.EndMargin = s.EndMargin;
    d.DefinablePageStrs = s.DefinablePageStrs;
    d.DefinablePageLines = s.DefinablePageLines;
    d.CountByCrLfMode = s.CountByCrLfMode;
    d.FlagCountDefault = s.FlagCountDefault;
    d.AutoScrollInterval = s.AutoScrollInterval;
    d.RubyFontHeight = s.RubyFontHeight;
    d.RubyMargin = s.RubyMargin;
    d.RubyDiv = s.RubyDiv;
    d.RubyColor = s.RubyColor;
    d.ForbiddenLineTop = s.ForbiddenLineTop;
    d.ForbiddenLineBottom = s.ForbiddenLineBottom;
    return d;
}

} // namespace core
