/*
 * A fixed table pairs each control's object name in the properties dialog with its hint text, and
 * propertyHints hands the whole table out as a read-only span. Nothing here searches the table, so
 * callers match entries by the control name themselves. Both the table and its string literals
 * live for the whole run, so the span and the pointers in it never dangle.
 */
#include "PropertyHints.h"

#include <iterator>

namespace mainwin {
namespace {

// The table has internal linkage, so only propertyHints reaches it. Entry order is kept as
// written, and every string is a literal with static storage.
const PropertyHint kHints[] = {
    {"GroupBoxToolBar", "必要のないボタンを押し込んだ状態にすると、表示されなくなります"},
    {"GroupBoxUIDefault", "ツールバー、タブ、メニューの大きさを選びます"},
    {"GroupBoxCanNoTitleData", "タイトルのない新規データの扱いを決めます"},
    {"GroupBoxConfig", "初期設定をConfig（バイナリ）ファイルにして読み書きをわずかに速くします"},
    {"CheckBoxPopHint", "ツールバーなどのヒントをポップアップ表示するかどうか決めます"},
    {"ComboBoxLTitle", "設定するラベルを選びます"},
    {"ComboBoxLThick", "ラベルの線の太さを変更します"},
    {"ComboBoxLColor", "ラベルの色を変更します"},
    {"MemoX", "ラベルのＸ座標です。Enterキーで確定します"},
    {"MemoY", "ラベルのＹ座標です。Enterキーで確定します"},
    {"MemoH", "ラベルの高さです。Enterキーで確定します"},
    {"MemoW", "ラベルの幅です。Enterキーで確定します"},
    {"UpDownLMoveX", "ラベルをＸ軸方向に1ドット移動します"},
    {"UpDownLMoveY", "ラベルをＹ軸方向に1ドット移動します"},
    {"StaticTextScrDefaultWidth", "新しいラベルの幅です"},
    {"UpDownScrDefaultWidth", "新しいラベルの幅を変更します"},
    {"CheckBoxLabelFill", "ラベルの中をラベルの色で塗りつぶします"},
    {"CheckBoxLabelHeightByCount", "換算結果をラベルの高さに反映させます"},
    {"LabelScr", "ラベル構成画面のフォントと背景色の見本です"},
    {"ButtonLblFont", "ラベルのフォントを変更します"},
    {"ButtonLblBkColor", "ラベル構成画面の背景色を変更します"},
    {"ListViewProperty", "アイコンの色を選びます"},
    {"StaticTextTreNodeLength", "ツリーのノード長です"},
    {"UpDownTreNode", "ツリーのノード長を変更します"},
    {"CheckBoxTreExpand", "ファイルを開いたときツリーを展開して表示します"},
    {"CheckBoxTreCountAdd",
     "該当ノードが下位データを持っていた場合、換算枚数はその総計であるか決めます"},
    {"TreeViewProperty", "ツリー構成の見本です。ノードを選ぶとそのラベルが選ばれます"},
    {"ButtonTreFont", "フォントを変更します"},
    {"ButtonTreBkColor", "背景色を変更します"},
    {"ListViewIco", "アイコン構成の見本です"},
    {"CheckBoxFlatScrollBar", "アイコン構成画面のスクロールバーを平らにします"},
    {"ButtonTxtFont", "テキストのフォントを変更します"},
    {"GroupBoxProgress", "プログレスバーの表示と色を設定します"},
    {"CheckBoxProgress", "プログレスバーを無くせば、わずかですが処理速度があがります"},
    {"ButtonProgColor", "プログレスバーの線色を変更します"},
    {"ButtonProgBkColor", "プログレスバーの背景色を変更します"},
    {"MemoForbidden", "行頭に来てはいけない文字です"},
    {"ButtonForbiddenSort", "行頭禁則文字を並べ替えます"},
    {"ButtonForbiddenReset", "行頭禁則文字をダイアログを開いたときの状態に戻します"},
    {"MemoForbiddenLB", "行末に来てはいけない文字です"},
    {"ButtonForbiddenLBSort", "行末禁則文字を並べ替えます"},
    {"ButtonForbiddenLBReset", "行末禁則文字をダイアログを開いたときの状態に戻します"},
    {"CheckBoxCountBy", "改行ごとに換算を行います"},
    {"RadioButtonCountModeG", "標準の換算を原稿用紙20*20にします"},
    {"RadioButtonCountModeP", "標準の換算を指定頁にします"},
    {"EditStrNum", "指定頁の1行の字数です"},
    {"EditLineNum", "指定頁の1頁の行数です"},
    {"GroupBoxRubyFile", "ルビ情報の保存方法を選びます"},
    {"RadioButtonRubyOtherFile", "ルビ情報を別ファイルに保存します。この方法のとき、テキストを別ア"
                                 "プリケーションなどで変更しないでください"},
    {"RadioButtonRubyTxtFile", "ルビ情報をテキストの中に区切り文字で保存します"},
    {"GroupBoxRubyDiv", "テキストに保存するときのルビの区切り文字です"},
    {"EditRubyDiv",
     "この部分が変えられます。半角20文字、全角１０文字までの区切り文字を指定してください"},
    {"TrackBarRubyFont", "ルビの大きさを変更します"},
    {"TrackBarRubyMargin", "ルビと本文の距離を変更します"},
    {"GroupBoxTxtAutoScroll", "自動スクロールの速さを変更します"},
    {"GroupBoxWheel", "マウスホイールで移動する行数を変更します"},
    {"GroupBoxVirtualEditLv1", "仮想一括表示Lv1のカーソル押下回数を変更します"},
    {"RadioButtonDefault", "横書きにします"},
    {"RadioButtonVertical", "縦書きにします"},
    {"UpDownCaret", "キャレットの幅を変更します"},
    {"PanelCaret", "キャレットの見本です"},
    {"TrackBarMargin", "左（上）マージンを変更します"},
    {"TrackBarLineGap", "行間を変更します"},
    {"EditMargin", "左（上）マージンを変更します"},
    {"EditLineGap", "行間を変更します"},
    {"TrackBarEndMargin", "右（下）マージンを変更します"},
    {"EditEndMargin", "右（下）マージンを変更します"},
    {"TrackBarCharEx", "字間を変更します"},
    {"EditCharEx", "字間を変更します"},
    {"GroupBoxTateNakaYoko", "縦書きで縦中横にする半角文字の数を選びます"},
    {"ListViewAction", "現在のショートカットの状態です。ダブルクリックすると選択されたショートカッ"
                       "ト割り当てが削除されます"},
    {"ListBoxShortCut",
     "まだ割り当てられていないショートカットキーです。ダブルクリックで設定できます"},
    {"CheckBoxAutoSave", "自動保存を行うかどうか決めます"},
    {"EditAutoSave", "自動保存の間隔を秒で指定します"},
    {"RadioButtonAutoSaveAppDir", "Qyreth.exeファイルのある場所にAutoSaveという名で保存します"},
    {"RadioButtonAutoSaveCurDir",
     "すでに保存されているファイルの編集なら上書き、新規なら名前を付けて保存します"},
    {"CheckBoxAutoSaveDelete",
     "Qyreth終了時に自動保存したファイルを削除するかどうか、ダイアログで尋ねます"},
    {"CheckBoxAutoSaveQues", "上書き保存の前に許可を求めます"},
    {"GroupBoxImportRuby", "インポートするときのルビの形式を選びます"},
    {"GroupBoxExportRuby", "エクスポートするときのルビの形式を選びます"},
    {"GroupBoxFoliosetPos", "印刷に使うFolioset.exeの場所を指定します"},
    {"GroupBoxPrintOptions",
     "印刷情報を一時的に保存するTempフォルダを、Qyreth終了後に削除するかしないか指定します."},
};

// std::size on a built-in array is a compile-time constant. The build fails if an entry is added
// or removed without changing this count and the count the header promises.
static_assert(std::size(kHints) == 82);

} // namespace

// The array converts implicitly to a span over all of its entries, in table order, without copying
// anything.
std::span<const PropertyHint> propertyHints() {
    return kHints;
}

} // namespace mainwin
