/*
 * Holds the plain conversion and range checks behind the properties dialog's boxes. Each parser
 * trims the box text, reads it as a whole number, and returns the value to store, or an empty
 * optional when the text is refused. The message functions give the matching texts. Other
 * functions convert auto-save modes, line-breaking character strings and ruby dividers to and from
 * the stored form, using the platform CP932 helpers for bytes. The rest manage the short-cut
 * table: operation names, group headings, conflict checks and the list of keys still free.
 */
#include "PropertyData.h"

#include "platform/Cp932.h"
#include "platform/ShortCut.h"

#include <algorithm>

namespace mainwin {
namespace {

// Surrounding whitespace is dropped first, so " 42 " gives 42. Empty text, text with other
// characters, and numbers beyond the 64-bit range give nothing.
std::optional<std::int64_t> number(const QString& text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// One name per short-cut entry, in the same order as core::ShortCutCodes. Indices 0 and 14 share a
// name, each under its own group heading from shortCutGroupName.
const std::array<const char*, core::kShortCutCount> kOperationNames = {
    "新規作成",
    "開く",
    "上書き保存",
    "名前を付けて保存",
    "インポート",
    "エクスポート",
    "印刷",
    "終了",
    "元に戻す",
    "やりなおし",
    "切り取り",
    "コピー",
    "貼り付け",
    "すべて選択",
    "新規作成",
    "タイトル変更",
    "データコピー",
    "データ貼り付け",
    "データ削除",
    "左端を揃える",
    "上下をつなげる",
    "ツリーにあわせる",
    "追加",
    "先頭に追加",
    "挿入",
    "下位に追加",
    "下位の先頭に追加",
    "フォルダ追加",
    "次へ移動させる",
    "前へ移動させる",
    "並べ替え",
    "並べ替えのリセット",
    "この文字列タイトル",
    "検索",
    "置換",
    "全データから検索",
    "全データを置換",
    "データ検索",
    "ルビ検索",
    "文章解析",
    "ツールバー表示",
    "ラベル表示",
    "ツリー表示",
    "アイコン表示",
    "仮想一括表示Lv1",
    "仮想一括表示Lv2",
    "仮想一括表示Lv3",
    "仮想一括表示Lv4",
    "横書き",
    "縦書き",
    "原稿用紙換算",
    "指定頁換算",
    "ルビモード",
    "ルビふり",
    "ルビとり",
    "付箋リスト表示",
    "付箋つけ",
    "付箋とり",
    "自動スクロール↑",
    "自動スクロール↓",
    "プロパティ",
    "設定ファイルを読み込む",
    "設定ファイルを書き込む",
    "ヘルプ",
};

} // namespace

QString pageSizeRangeText() {
    return QStringLiteral("指定できる範囲は1～999です.");
}

std::optional<int> pageSizeFromText(const QString& text) {
    const auto n = number(text);
    if (!n || *n < 1 || *n > 999)
        return std::nullopt;
    return static_cast<int>(*n);
}

// Seconds become milliseconds, for example 600 gives 600000. The largest value, 3600, gives
// 3600000, which fits in 32 bits.
std::optional<std::int32_t> autoSaveIntervalFromText(const QString& seconds) {
    const auto n = number(seconds);
    if (!n || *n < 60 || *n > 3600)
        return std::nullopt;
    return static_cast<std::int32_t>(*n * 1000);
}

QString autoSaveRangeQuestion() {
    return QStringLiteral("自動保存の間隔指定が60秒から3600秒の範囲を逸脱しています.\r\n"
                          "設定しなおしますか？\r\n「いいえ」の場合、600秒に設定されます.");
}

// The sign encodes the place (negative means the program folder) and a magnitude of 2 encodes the
// option. For example, on, program folder and option give -2.
std::int32_t composeAutoSaveMode(bool on, bool programFolder, bool option) {
    if (!on)
        return 0;
    if (programFolder)
        return option ? -2 : -1;
    return option ? 2 : 1;
}

// Mode 0 reads as programFolder true, matching AutoSaveChoice's default. Composing the decomposed
// value gives back 0, ±1 and ±2 unchanged.
AutoSaveChoice decomposeAutoSaveMode(std::int32_t mode) {
    AutoSaveChoice c;
    c.on = mode != 0;
    c.programFolder = mode <= 0;
    c.option = mode == -2 || mode == 2;
    return c;
}

std::vector<std::string> forbiddenChars(const std::string& cp932) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < cp932.size();) {
        // Advances by the byte length platform::charLength reports at i, so a two-byte character
        // stays one entry.
        const auto n = static_cast<std::size_t>(platform::charLength(cp932, i));
        chars.push_back(cp932.substr(i, n));
        i += n;
    }
    return chars;
}

std::string sortForbidden(const std::string& cp932) {
    std::vector<std::string> chars = forbiddenChars(cp932);
    chars.erase(std::remove_if(chars.begin(), chars.end(),
                               [](const std::string& c) { return c == "\r" || c == "\n"; }),
                chars.end());
    // Ordered by character code.
    auto code = [](const std::string& c) {
        unsigned v = 0;
        for (char b : c)
            v = (v << 8) | static_cast<unsigned char>(b);
        return v;
    };
    std::sort(chars.begin(), chars.end(),
              [&](const std::string& a, const std::string& b) { return code(a) < code(b); });
    // std::unique removes only adjacent equal entries, which is why it runs after the sort.
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    std::string out;
    for (const std::string& c : chars)
        out += c;
    return out;
}

QString rubyDivTooLongText() {
    return QStringLiteral("20バイトまでです（半角20文字／全角10文字）");
}

std::optional<std::string> rubyDivFromBox(const QString& text) {
    const platform::EncodeResult r = platform::fromUnicode(text, platform::Unmappable::Refuse);
    // The byte limit is checked on the CP932 form, so ten full-width characters (20 bytes) pass
    // and eleven do not. For example, "ab" gives "<ab0>".
    if (!r.ok || r.bytes.size() > 20 || r.bytes.find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    return "<" + r.bytes + "0>";
}

QString rubyDivBoxText(const std::string& div) {
    std::string_view v = div;
    // Each end is stripped only when present. "<ab0>" gives "ab", and a divider from text ending
    // in "0", such as "<a00>", gives back "a0".
    if (!v.empty() && v.front() == '<')
        v.remove_prefix(1);
    if (v.size() >= 2 && v.substr(v.size() - 2) == "0>")
        v.remove_suffix(2);
    return platform::toUnicode(v);
}

std::optional<std::int32_t> autoScrollFromText(const QString& text) {
    const auto n = number(text);
    // Unlike the other boxes, text that is not a number (including empty text) is accepted as
    // 1000; only numbers outside 0 to 999999 are refused.
    if (!n)
        return 1000;
    if (*n < 0 || *n > 999999)
        return std::nullopt;
    return static_cast<std::int32_t>(*n);
}

QString autoScrollRangeText() {
    return QStringLiteral("0以上、1000000未満の値を指定してください.");
}

std::optional<std::int32_t> wheelGapFromText(const QString& text) {
    const auto n = number(text);
    if (!n || *n < 0 || *n > 999)
        return std::nullopt;
    return static_cast<std::int32_t>(*n);
}

QString wheelGapRangeText() {
    return QStringLiteral("有効範囲は0から999までです。");
}

std::optional<std::int32_t> labelMemoFromText(const QString& text, bool position) {
    const auto n = number(text);
    // Positions accept 0 and sizes need at least 1. kBoardLimit itself is refused, so the largest
    // value accepted is 32766.
    if (!n || *n < (position ? 0 : 1) || *n >= kBoardLimit)
        return std::nullopt;
    return static_cast<std::int32_t>(*n);
}

QString faceRefusal(const QString& face, std::size_t maxBytes) {
    const platform::EncodeResult r = platform::fromUnicode(face, platform::Unmappable::Refuse);
    // Encoding is checked before length. An empty result means the face is accepted.
    if (!r.ok)
        return QStringLiteral("フォント「%1」の名前はShift-JISで表せないため使えません.").arg(face);
    if (r.bytes.size() > maxBytes)
        return QStringLiteral("フォント「%1」の名前は長すぎるため文書に保存できません"
                              "（%2バイトまで）.")
            .arg(face)
            .arg(maxBytes);
    return {};
}

QString shortCutHeldText(const QString& operation) {
    return QStringLiteral("「%1」に割り当て済みのキーです.").arg(operation);
}

const std::array<const char*, core::kShortCutCount>& shortCutOperationNames() {
    return kOperationNames;
}

// Only the first index of each group has a name: for example, entries 8 to 13 form one group and
// only 8 returns it. Every other index gives an empty string.
QString shortCutGroupName(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("ファイル");
    case 8:
        return QStringLiteral("編集");
    case 14:
        return QStringLiteral("ラベル");
    case 22:
        return QStringLiteral("ツリー");
    case 30:
        return QStringLiteral("アイコン");
    case 33:
        return QStringLiteral("検索");
    case 40:
        return QStringLiteral("表示");
    case 50:
        return QStringLiteral("ツール");
    case 63:
        return QStringLiteral("ヘルプ");
    default:
        return {};
    }
}

// An index outside the table returns -1 and changes nothing. Code 0 skips the search, so clearing
// always succeeds. Otherwise the lowest other index holding the code is returned: with codes[3] ==
// k, assigning k to 5 returns 3 and leaves codes[5] as it was. The same code given again to the
// same index just succeeds.
int assignShortCut(core::ShortCutCodes& codes, int index, std::uint16_t code) {
    if (index < 0 || index >= core::kShortCutCount)
        return -1;
    if (code != 0)
        for (int i = 0; i < core::kShortCutCount; ++i)
            if (i != index && codes[static_cast<std::size_t>(i)] == code)
                return i;
    codes[static_cast<std::size_t>(index)] = code;
    return -1;
}

// Keeps the order of platform::usableShortCuts and drops every key some entry already holds.
std::vector<std::uint16_t> freeShortCuts(const core::ShortCutCodes& codes) {
    std::vector<std::uint16_t> free;
    for (std::uint16_t k : platform::usableShortCuts())
        if (std::find(codes.begin(), codes.end(), k) == codes.end())
            free.push_back(k);
    return free;
}

} // namespace mainwin
