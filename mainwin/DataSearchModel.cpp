/*
 * Keeps the data search window's list state without widgets. Prepare sizes the record array for
 * the owner to fill, Reset and SetKind list every record, Search narrows rows_ to the indexes of
 * matching records, and Sort reorders only those indexes, never records_ itself. Row and Select
 * read rows_ afterwards, so a row number is a position in the current listing, not in records_.
 * Title and head matching works on the CP932 bytes, and the static text helpers index the two
 * tables below, returning empty text outside their range.
 */
#include "DataSearchModel.h"

#include "FindRethModel.h"
#include "platform/Cp932.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace mainwin {

namespace {

// Indexed by ColorIndex; its 16 entries set the range that ColorText accepts.
constexpr const char* kColorTexts[16] = {
    "黒色：Black", "栗色：Maroon",  "緑色：Green",  "枯葉：Olive", "紺色：Navy", "紫色：Purple",
    "鉄色：Teal",  "灰色：Gray",    "銀色：Silver", "赤色：Red",   "黄緑：Lime", "黄色：Yellow",
    "青色：Blue",  "桃色：Fuchsia", "水色：Aqua",   "白色：White"};

struct SortText {
    const char* caption;
    const char* status;
    const char* hint;
};
// One row per SortKey value in enum order, so kSorts[key] serves SortCaption, SortStatus and
// SortHint alike.
constexpr SortText kSorts[DataSearchModel::kSortKeyCount] = {
    {"ラベル番号順", "ラベルの昇降順で並べ替えました.", "ラベルの昇降順で並べ替えます."},
    {"ツリー番号順", "ツリーの昇降順で並べ替えました.", "ツリーの昇降順で並べ替えます."},
    {"アイコン位置順", "アイコンの昇降順で並べ替えました.", "アイコンの昇降順で並べ替えます."},
    {"色の順", "データの色順で並べ替えました.", "データの色順で並べ替えます."},
    {"タイトル順", "タイトルのあいうえお順で並べ替えました.",
     "タイトルのあいうえお順で並べ替えます."},
    {"分量順", "本文の標準換算行数順で並べ替えました.", "本文の標準換算行数順で並べ替えます."},
};

// The search box's text without the spaces (half- or full-width) around it.
std::string trimmedWords(std::string_view s) {
    const std::string_view wide = "\x81\x40"; // the full-width space
    for (;;) {
        // At the front no character boundary check is needed, because the text's first byte always
        // starts a character.
        if (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
            s.remove_prefix(1);
        else if (s.substr(0, 2) == wide)
            s.remove_prefix(2);
        else
            break;
    }
    for (;;) {
        // At the back a byte may be the second half of a double-byte character, so it is dropped
        // only when AtCharStart places a character start there. The two-byte space is checked the
        // same way, so the tail of one character plus the head of the next is never mistaken for
        // it.
        if (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20 &&
            AtCharStart(s, s.size() - 1))
            s.remove_suffix(1);
        else if (s.size() >= 2 && s.substr(s.size() - 2) == wide && AtCharStart(s, s.size() - 2))
            s.remove_suffix(2);
        else
            break;
    }
    return std::string(s);
}

// Whether text holds word starting on a character boundary.
bool containsWord(std::string_view text, std::string_view word) {
    // A raw find can land inside a double-byte character. Such a hit is skipped, and the search
    // resumes one byte later, so overlapping candidates are still tried.
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1))
        if (AtCharStart(text, at))
            return true;
    return false;
}

} // namespace

void DataSearchModel::Prepare(int count) {
    // A negative count gives an empty array. Rows and the selected title are cleared so that no
    // stale index points past the new size.
    records_.assign(static_cast<std::size_t>(std::max(0, count)), SearchStruct{});
    rows_.clear();
    selTitle_.clear();
}

void DataSearchModel::listAll() {
    rows_.resize(records_.size());
    // Rows 0, 1, ..., n-1: every record in Data order.
    std::iota(rows_.begin(), rows_.end(), 0);
}

void DataSearchModel::Reset() {
    kind_ = NoKind;
    sortKey_ = LabelOrder;
    listAll();
}

void DataSearchModel::SetKind(int kind) {
    // A kind out of range is clamped; for example, 7 becomes NoKind, and -1 becomes ByColor.
    kind_ = std::clamp(kind, 0, static_cast<int>(NoKind));
    listAll();
}

void DataSearchModel::Search(int colorIndex, const std::string& memo) {
    rows_.clear();
    const std::string words = trimmedWords(memo);
    // Used only for the status line; matching uses the CP932 bytes in words.
    const QString shown = platform::toUnicode(words);
    switch (kind_) {
    case ByColor:
        for (std::size_t i = 0; i < records_.size(); ++i)
            if (records_[i].ColorIndex == colorIndex)
                rows_.push_back(static_cast<int>(i));
        // ColorText gives an empty name for an index outside 0-15, leaving only the suffix.
        status_ = ColorText(colorIndex) + QStringLiteral("のデータを検索しました.");
        break;
    case ByTitle:
    case ByHead:
        // An empty box matches nothing.
        for (std::size_t i = 0; i < records_.size() && !words.empty(); ++i)
            if (containsWord(kind_ == ByTitle ? records_[i].Title : records_[i].Head, words))
                rows_.push_back(static_cast<int>(i));
        status_ = kind_ == ByTitle ? QStringLiteral("『") + shown +
                                         QStringLiteral("』のタイトルを持つデータを検索しました.")
                                   : QStringLiteral("『") + shown +
                                         QStringLiteral("』を冒頭に含むデータを検索しました.");
        break;
    default:
        // NoKind lists every record, as SetKind does.
        listAll();
        break;
    }
}

void DataSearchModel::Sort(int key) {
    // An unknown key changes neither the order, the stored key nor the status.
    if (key < 0 || key >= kSortKeyCount)
        return;
    sortKey_ = key;
    // Data order first, so that a stable sort leaves ties in it.
    std::sort(rows_.begin(), rows_.end());
    // field picks one numeric member. Ties keep the ascending-index order set by the sort above.
    auto byNumber = [this](auto field) {
        std::stable_sort(rows_.begin(), rows_.end(), [this, field](int a, int b) {
            return field(records_[static_cast<std::size_t>(a)]) <
                   field(records_[static_cast<std::size_t>(b)]);
        });
    };
    switch (key) {
    case TreeOrder:
        byNumber([](const SearchStruct& r) { return r.TreeIndex; });
        break;
    case IconOrder:
        byNumber([](const SearchStruct& r) { return r.IconY; });
        break;
    case ColorOrder:
        byNumber([](const SearchStruct& r) { return r.ColorIndex; });
        break;
    case AmountOrder:
        byNumber([](const SearchStruct& r) { return r.Count; });
        break;
    case TitleOrder: {
        // Japanese collation puts kana in あいうえお order; the keys are made
        // once per sort.
        QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
        // keys[i] belongs to records_[i], so the comparator looks keys up by row value. Every
        // record gets a key, even when only some records are listed.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(records_.size());
        for (const SearchStruct& r : records_)
            keys.push_back(collator.sortKey(platform::toUnicode(r.Title)));
        std::stable_sort(rows_.begin(), rows_.end(), [&keys](int a, int b) {
            return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
        });
        break;
    }
    default: // the label order is Data order
        break;
    }
    status_ = SortStatus(key);
}

bool DataSearchModel::Select(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return false;
    // Row maps the list position to a record, so SelTitle follows the current filter and sort.
    selTitle_ = Row(row).Title;
    return true;
}

std::string DataSearchModel::MakeHead(std::string_view text) {
    // floorBoundary cuts back to a character start so that no double-byte character is split. For
    // example, if a double-byte character starts at byte index 199, the head keeps 199 bytes.
    std::string head(
        text.substr(0, platform::floorBoundary(text, std::min(text.size(), kHeadBytes))));
    // The replacements keep the length unchanged and put the head on one list row.
    for (char& c : head)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return head;
}

QString DataSearchModel::ColorText(int index) {
    if (index < 0 || index >= 16)
        return {};
    return QString::fromUtf8(kColorTexts[index]);
}

QString DataSearchModel::SortStatus(int key) {
    return key >= 0 && key < kSortKeyCount ? QString::fromUtf8(kSorts[key].status) : QString();
}

QString DataSearchModel::SortHint(int key) {
    return key >= 0 && key < kSortKeyCount ? QString::fromUtf8(kSorts[key].hint) : QString();
}

QString DataSearchModel::SortCaption(int key) {
    return key >= 0 && key < kSortKeyCount ? QString::fromUtf8(kSorts[key].caption) : QString();
}

} // namespace mainwin
