/*
 * Keeps the tool bar entries as one constant table in flag order and cuts it into the six bars
 * with a table of start indexes, where bar b covers entries kBarStart[b] up to but not including
 * kBarStart[b + 1]. A compile-time check ties the two tables, the grips and the scroll control's
 * index together, so a misplaced row stops the build. The accessors return spans and pointers into
 * these static arrays, so nothing is copied and the results stay valid for the whole run. A bar
 * number outside 0 to 5 gives an empty span, nullptr or -1 instead of an index past the arrays.
 */
#include "ToolBarEntries.h"

#include <array>

namespace mainwin {
namespace {

using K = ToolBarEntryKind;

// clang-format off
constexpr ToolBarEntry kEntries[kToolBarEntryCount] = {
    // ToolBarFile
    {0, 0, K::Grip, nullptr, "ファイル", "ドラッグして移動します"},
    {1, 0, K::Button, "New", "新規作成(&N)", "新規作成"},
    {2, 0, K::Button, "Open", "開く(&O)", "開く"},
    {3, 0, K::Button, "Save", "上書き保存(&S)", "上書き保存"},
    {4, 0, K::Button, "SaveAs", "名前を付けて保存(&A)", "名前を付けて保存"},
    {5, 0, K::Separator, nullptr, "", ""},
    {6, 0, K::Button, "Import", "階層付テキストのインポート(&I)", "階層付テキストのインポート"},
    {7, 0, K::Button, "Export", "階層付テキストへのエクスポート(&E)", "階層付テキストへのエクスポート"},
    {8, 0, K::Separator, nullptr, "", ""},
    {9, 0, K::Button, "Print", "印刷(&P)", "印刷"},
    // ToolBarData
    {10, 1, K::Grip, nullptr, "データ", "ドラッグして移動します"},
    {11, 1, K::Button, "LblNew", "新規作成(&N)", "データ新規作成"},
    {12, 1, K::Button, "Title", "タイトル変更(&T)", "データタイトル変更"},
    {13, 1, K::DropDown, "LabelColor", "線色(&C)", "データ色"},
    {14, 1, K::Separator, nullptr, "", ""},
    {15, 1, K::Button, "DataCopy", "コピー(&O)", "データコピー"},
    {16, 1, K::Button, "DataPaste", "貼り付け(&P)", "データ貼り付け"},
    {17, 1, K::Separator, nullptr, "", ""},
    {18, 1, K::Button, "DataDelete", "削除(&D)", "データ削除"},
    {19, 1, K::Separator, nullptr, "", ""},
    {20, 1, K::DropDown, "LabelThick", "線幅(&L)", "ラベルの線幅"},
    {21, 1, K::DropDown, "LabelSort", "整列(&S)", "ラベルの整列"},
    {22, 1, K::Separator, nullptr, "", ""},
    {23, 1, K::DropDown, "IconSortMenu", "並べ替え(&S)", "アイコン並べ替え"},
    {24, 1, K::Separator, nullptr, "", ""},
    {25, 1, K::Button, "LinkData", "データ／画像リンク", "選択文字列のデータ／画像を表示します"},
    // ToolBarText
    {26, 2, K::Grip, nullptr, "テキスト", "ドラッグして移動します"},
    {27, 2, K::Button, "Undo", "元に戻す(&U)", "元に戻す"},
    {28, 2, K::Button, "Redo", "やりなおし(&R)", "やりなおし"},
    {29, 2, K::Separator, nullptr, "", ""},
    {30, 2, K::Button, "Cut", "切り取り(&T)", "切り取り"},
    {31, 2, K::Button, "Copy", "コピー(&C)", "コピー"},
    {32, 2, K::Button, "Paste", "貼り付け(&P)", "貼り付け"},
    {33, 2, K::Button, "SelAll", "すべて選択(&L)", "すべて選択"},
    // ToolBarFind
    {34, 3, K::Grip, nullptr, "検索", "ドラッグして移動します"},
    {35, 3, K::Button, "Find", "検索(&F)", "検索"},
    {36, 3, K::Button, "Replace", "置換(&R)", "置換"},
    {37, 3, K::Button, "FindAll", "全データから検索(&A)", "全データから検索"},
    {38, 3, K::Button, "ReplaceAll", "全データでの置換(&P)", "全データでの置換"},
    {39, 3, K::Separator, nullptr, "", ""},
    {40, 3, K::Button, "DataFind", "データ検索(&D)", "データ検索"},
    {41, 3, K::Button, "RubyFind", "ルビ検索(&B)", "ルビ検索"},
    {42, 3, K::Separator, nullptr, "", ""},
    {43, 3, K::Button, "Lexoscope", "文章解析(&T)", "表示されている文章を解析します"},
    // ToolBarView
    {44, 4, K::Grip, nullptr, "表示", "ドラッグして移動します"},
    {45, 4, K::Button, "vLbl", "ラベル構成(&L)", "ラベル構成"},
    {46, 4, K::Button, "vTre", "ツリー構成(&T)", "ツリー構成"},
    {47, 4, K::Button, "vIco", "アイコン構成(&I)", "アイコン構成"},
    {48, 4, K::Separator, nullptr, "", ""},
    {49, 4, K::Button, "VELv1", "仮想一括表示Lv1(&1)", "仮想一括表示Lv1"},
    {50, 4, K::Button, "VELv2", "仮想一括表示Lv2(&2)", "仮想一括表示Lv2"},
    {51, 4, K::Button, "VELv3", "仮想一括表示Lv3(&3)", "仮想一括表示Lv3"},
    {52, 4, K::Button, "VELv4", "仮想一括表示Lv4(&4)", "仮想一括表示Lv4"},
    {53, 4, K::Separator, nullptr, "", ""},
    {54, 4, K::Button, "HorzText", "横書き(&H)", "横書き"},
    {55, 4, K::Button, "VertText", "縦書き(&V)", "縦書き"},
    // ToolBarTool
    {56, 5, K::Grip, nullptr, "ツール", "ドラッグして移動します"},
    {57, 5, K::Button, "CountG", "原稿用紙換算(&G)", "原稿用紙換算"},
    {58, 5, K::Button, "CountP", "指定頁換算(&P)", "指定頁換算"},
    {59, 5, K::MenuItem, "menuToolCountReset", "標準換算で再計算(&R)", "標準換算で再計算"},
    {60, 5, K::Separator, nullptr, "", ""},
    {61, 5, K::Button, "RubyMode", "ルビモード(&M)", "ルビモード"},
    {62, 5, K::Button, "RubyOn", "ルビふり(&O)", "ルビふり"},
    {63, 5, K::Button, "RubyOff", "ルビとり(&F)", "ルビとり"},
    {64, 5, K::Separator, nullptr, "", ""},
    {65, 5, K::Button, "PostItList", "付箋リスト", "付箋リストを表示する"},
    {66, 5, K::Button, "PostItOn", "付箋つけ", "付箋を貼る"},
    {67, 5, K::Button, "PostItOff", "付箋とり", "付箋をはがす"},
    {68, 5, K::Separator, nullptr, "", ""},
    {69, 5, K::ScrollYoYo, "ScrollYoYo", "スクロールヨーヨー", "自動スクロールの速さ"},
    {70, 5, K::Separator, nullptr, "", ""},
    {71, 5, K::Button, "AutoScrollUp", "自動スクロール↑(&U)", "自動スクロール↑"},
    {72, 5, K::Button, "AutoScrollDown", "自動スクロール↓(&D)", "自動スクロール↓"},
    {73, 5, K::Separator, nullptr, "", ""},
    {74, 5, K::Button, "Property", "プロパティ(&S)", "プロパティ"},
    {75, 5, K::Separator, nullptr, "", ""},
    {76, 5, K::Button, "Help", "ヘルプ(&C)", "ヘルプ"},
};
// clang-format on

constexpr std::array<int, kToolBarCountMain + 1> kBarStart = {0, 10, 26, 34, 44, 56, 77};

// Indexed by the bar field of an entry, in the same order as kBarStart.
constexpr const char* kBarNames[kToolBarCountMain] = {"ToolBarFile", "ToolBarData", "ToolBarText",
                                                      "ToolBarFind", "ToolBarView", "ToolBarTool"};

// Twelve slots, eight command names and four nullptr separators, in the order the tree panel's bar
// shows them.
constexpr const char* kTreeBar[] = {
    "TreAdd",           "TreAddFirst", nullptr,        "TreInsert", nullptr,    "TreAddChild",
    "TreAddChildFirst", nullptr,       "TreAddFolder", nullptr,     "MoveNext", "MovePrev"};

// Checks, entry by entry, that each index equals its slot, that the slot lies in its bar's range,
// and that grips sit exactly at a bar's first slot.
constexpr bool tableIsConsistent() {
    for (int i = 0; i < kToolBarEntryCount; ++i) {
        if (kEntries[i].index != i)
            return false;
        const int bar = kEntries[i].bar;
        // Entry 10 has bar 1, whose range runs from kBarStart[1] = 10 up to kBarStart[2] = 26, so
        // slots 10 to 25 pass and any other slot fails.
        if (i < kBarStart[static_cast<std::size_t>(bar)] ||
            i >= kBarStart[static_cast<std::size_t>(bar) + 1])
            return false;
        // Both directions count: a grip anywhere but a bar's first slot fails, and so does a bar
        // whose first slot is not a grip.
        if ((kEntries[i].kind == K::Grip) != (i == kBarStart[static_cast<std::size_t>(bar)]))
            return false;
    }
    // Keeps kScrollYoYoEntry pointing at the scroll control when rows are added or moved.
    return kEntries[kScrollYoYoEntry].kind == K::ScrollYoYo;
}
// Evaluated by the compiler, so an inconsistent table is a build error rather than a runtime
// fault.
static_assert(tableIsConsistent(), "tool-bar entries out of order");

} // namespace

std::span<const ToolBarEntry> toolBarEntries() {
    return kEntries;
}

std::span<const ToolBarEntry> toolBarEntries(int bar) {
    // Negative bars and bars of 6 or more give an empty span, so callers can loop over the result
    // without a check.
    if (bar < 0 || bar >= kToolBarCountMain)
        return {};
    const auto b = static_cast<std::size_t>(bar);
    // For bar 1 this is subspan(10, 26 - 10), the 16 entries 10 to 25, grip first.
    return std::span<const ToolBarEntry>(kEntries).subspan(
        static_cast<std::size_t>(kBarStart[b]),
        static_cast<std::size_t>(kBarStart[b + 1] - kBarStart[b]));
}

const char* toolBarName(int bar) {
    return bar >= 0 && bar < kToolBarCountMain ? kBarNames[bar] : nullptr;
}

// For bar 5 the result is 56, the flag index of its grip.
int toolBarFirstEntry(int bar) {
    return bar >= 0 && bar < kToolBarCountMain ? kBarStart[static_cast<std::size_t>(bar)] : -1;
}

// The span covers all twelve slots, separators included, so callers must skip the nullptr ones.
std::span<const char* const> treeToolBarCommands() {
    return kTreeBar;
}

} // namespace mainwin
