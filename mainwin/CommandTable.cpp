/*
 * Holds the fixed list of commands, each with its name, menu group, menu text whose & marks the
 * access key, a longer hint text and a default short cut, where 0 means none. commandTable hands
 * out the whole array in order. findCommand finds an entry by exact name, and the pointer it
 * returns stays valid for the program's life because the table is static. shortCutOrder gives the
 * command names in the order of the stored short-cut table, which follows core::kShortCutKeys. The
 * one settings key "LinkTo" is renamed "LinkData", so its entry matches the command name that
 * findCommand expects.
 */
#include "CommandTable.h"

#include "core/Settings.h"
#include "platform/ShortCut.h"

#include <cstring>
#include <iterator>

namespace mainwin {
namespace {

using namespace platform;

// The key byte is ORed onto the modifier flags; letters are given in upper case, so ctrl('N') is
// kShortCutCtrl with 0x4E in its low bits.
constexpr std::uint16_t ctrl(char c) {
    return kShortCutCtrl | static_cast<std::uint16_t>(c);
}
constexpr std::uint16_t ctrlAlt(char c) {
    return kShortCutCtrl | kShortCutAlt | static_cast<std::uint16_t>(c);
}

// A short cut is either modifier flags with an ASCII letter or a platform key code from vk, alone
// or with flags, as with Ctrl+Delete and F1.
const CommandSpec kCommands[] = {
    {"New", "File", "新規作成(&N)", "新規作成", ctrl('N')},
    {"Open", "File", "開く(&O)", "開く", ctrl('O')},
    {"Save", "File", "上書き保存(&S)", "上書き保存", ctrl('S')},
    {"SaveAs", "File", "名前を付けて保存(&A)", "名前を付けて保存", 0},
    {"Import", "File", "階層付テキストのインポート(&I)", "階層付テキストのインポート", 0},
    {"Export", "File", "階層付テキストへのエクスポート(&E)", "階層付テキストへのエクスポート", 0},
    {"Print", "File", "印刷(&P)", "印刷", 0},
    {"End", "File", "終了(&X)", "終了", 0},
    {"Undo", "Edit", "元に戻す(&U)", "元に戻す", ctrl('Z')},
    {"Redo", "Edit", "やりなおし(&R)", "やりなおし", ctrl('Y')},
    {"Cut", "Edit", "切り取り(&T)", "切り取り", ctrl('X')},
    {"Copy", "Edit", "コピー(&C)", "コピー", ctrl('C')},
    {"Paste", "Edit", "貼り付け(&P)", "貼り付け", ctrl('V')},
    {"SelAll", "Edit", "すべて選択(&L)", "すべて選択", ctrl('A')},
    {"LblNew", "Lbl", "新規作成(&N)", "データ新規作成", 0},
    {"Title", "Lbl", "タイトル変更(&T)", "データタイトル変更", 0},
    {"DataCopy", "Lbl", "コピー(&O)", "データコピー", ctrlAlt('C')},
    {"DataPaste", "Lbl", "貼り付け(&P)", "データ貼り付け", ctrlAlt('V')},
    {"DataDelete", "Lbl", "削除(&D)", "データ削除", kShortCutCtrl | vk::Delete},
    {"SortLeft", "Lbl", "左端を揃える(&L)", "ラベルの左端をそろえる", 0},
    {"SortSeq", "Lbl", "上下をつなげる(&S)", "ラベルの上下をつなげる", 0},
    {"SortTre", "Lbl", "ツリーにあわせる(&T)", "ラベルをツリーにあわせる", 0},
    {"TreAdd", "Tre", "追加(&A)", "追加", 0},
    {"TreAddFirst", "Tre", "先頭に追加(&R)", "先頭に追加", 0},
    {"TreInsert", "Tre", "挿入(&S)", "挿入", 0},
    {"TreAddChild", "Tre", "下位に追加(&C)", "下位に追加", 0},
    {"TreAddChildFirst", "Tre", "下位の先頭に追加(&L)", "下位の先頭に追加", 0},
    {"TreAddFolder", "Tre", "フォルダ追加(&F)", "フォルダ追加", 0},
    {"MoveNext", "Tre", "次へ移動させる(&N)", "次へ移動させる", ctrlAlt('N')},
    {"MovePrev", "Tre", "前へ移動させる(&E)", "前へ移動させる", ctrlAlt('P')},
    {"IconSort", "Icon", "並べ替え(&S)", "アイコン並べ替え", 0},
    {"IconSortReset", "Icon", "並べ替えのリセット(&R)", "アイコン並べ替えのリセット", 0},
    {"Find", "Find", "検索(&F)", "検索", ctrl('F')},
    {"Replace", "Find", "置換(&R)", "置換", ctrl('R')},
    {"FindAll", "Find", "全データから検索(&A)", "全データから検索", ctrlAlt('F')},
    {"ReplaceAll", "Find", "全データでの置換(&P)", "全データでの置換", ctrlAlt('R')},
    {"DataFind", "Find", "データ検索(&D)", "データ検索", 0},
    {"RubyFind", "Find", "ルビ検索(&B)", "ルビ検索", 0},
    {"vToolBar", "View", "ツールバーを表示する(&B)", "ツールバーを表示", 0},
    {"vLbl", "View", "ラベル構成(&L)", "ラベル構成", ctrl('L')},
    {"vTre", "View", "ツリー構成(&T)", "ツリー構成", ctrl('T')},
    {"vIco", "View", "アイコン構成(&I)", "アイコン構成", ctrl('I')},
    {"VELv1", "View", "仮想一括表示Lv1(&1)", "仮想一括表示Lv1", 0},
    {"VELv2", "View", "仮想一括表示Lv2(&2)", "仮想一括表示Lv2", 0},
    {"VELv3", "View", "仮想一括表示Lv3(&3)", "仮想一括表示Lv3", 0},
    {"VELv4", "View", "仮想一括表示Lv4(&4)", "仮想一括表示Lv4", 0},
    {"HorzText", "View", "横書き(&H)", "横書き", ctrl('K')},
    {"VertText", "View", "縦書き(&V)", "縦書き", ctrl('J')},
    {"CountG", "Tool", "原稿用紙換算(&G)", "原稿用紙換算", ctrl('G')},
    {"CountP", "Tool", "指定頁換算(&P)", "指定頁換算", ctrl('P')},
    {"RubyMode", "Tool", "ルビモード(&M)", "ルビモード", 0},
    {"RubyOn", "Tool", "ルビふり(&O)", "ルビふり", 0},
    {"RubyOff", "Tool", "ルビとり(&F)", "ルビとり", 0},
    {"AutoScrollUp", "Tool", "自動スクロール↑(&U)", "自動スクロール↑", 0},
    {"AutoScrollDown", "Tool", "自動スクロール↓(&D)", "自動スクロール↓", 0},
    {"Property", "Tool", "プロパティ(&S)", "プロパティ", 0},
    {"ConfigOpen", "Tool", "設定ファイルを読み込む(&I)", "設定ファイルを読み込む", 0},
    {"ConfigSave", "Tool", "設定ファイルを書き出す(&X)", "設定ファイルを書き込む", 0},
    {"Help", "Help", "ヘルプ(&C)", "ヘルプ", vk::F1},
    {"PostItList", "Tool", "付箋リスト", "付箋リストを表示する", 0},
    {"PostItOn", "Tool", "付箋つけ", "付箋を貼る", 0},
    {"PostItOff", "Tool", "付箋とり", "付箋をはがす", 0},
    {"LinkData", "Lbl", "データ／画像リンク", "選択文字列のデータ／画像を表示します", 0},
    {"Lexoscope", "Find", "文章解析(&T)", "表示されている文章を解析します", 0},
};

// The stored short-cut table follows the settings keys, which name the
// data/picture link command "LinkTo"; its action is "LinkData".
std::array<const char*, kShortCutCount> makeShortCutOrder() {
    // All kShortCutCount positions are filled in the settings' order, and only an entry equal to
    // "LinkTo" gets a different name.
    std::array<const char*, kShortCutCount> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = std::strcmp(core::kShortCutKeys[i], "LinkTo") == 0 ? "LinkData"
                                                                      : core::kShortCutKeys[i];
    return order;
}

const std::array<const char*, kShortCutCount> kShortCutOrder = makeShortCutOrder();

} // namespace

std::span<const CommandSpec> commandTable() {
    return kCommands;
}

// The search is linear with strcmp and returns the first entry with that exact name; a name not in
// the table, including one that only has an image, gives nullptr.
const CommandSpec* findCommand(const char* name) {
    for (const CommandSpec& c : kCommands)
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

// The span covers all kShortCutCount names, in the same order as the stored short cuts, so index i
// here names the command for stored short cut i.
std::span<const char* const> shortCutOrder() {
    return kShortCutOrder;
}

} // namespace mainwin
