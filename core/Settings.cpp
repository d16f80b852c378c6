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

} // namespace core
