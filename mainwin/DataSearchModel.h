#pragma once
// The data search window's list without widgets: one record per data item,
// the rows it lists (filtered by colour, title or the beginning of the
// text, and sorted by one of six keys) and its status line. The window
// draws the rows and forwards its controls; tests drive this directly.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mainwin {

/// One data item as the data search window lists it.
struct SearchStruct {
    std::string Title;           ///< the item's title (CP932)
    std::int32_t ColorIndex = 0; ///< 0-15 in the palette order of ColorText
    std::int32_t Count = 0;      ///< the item's LineCount
    std::string Head;            ///< the beginning of the item's text (MakeHead)
    std::int32_t DataIndex = 0;  ///< position in Data (board order)
    std::int32_t TreeIndex = 0;  ///< the node's position in tree order
    std::int32_t IconX = 0;
    std::int32_t IconY = 0;
};

class DataSearchModel {
public:
    /// The entries of the kind list; NoKind ("検索の種類") selects nothing.
    enum Kind { ByColor = 0, ByTitle = 1, ByHead = 2, NoKind = 3 };
    /// The six sort keys in the order of their buttons.
    enum SortKey { LabelOrder = 0, TreeOrder, IconOrder, ColorOrder, TitleOrder, AmountOrder };
    static constexpr int kSortKeyCount = 6;
    static constexpr std::size_t kHeadBytes = 200;

    /// Allocates count empty records (the owner fills them) and lists none.
    void Prepare(int count);
    std::vector<SearchStruct>& Records() { return records_; }
    const std::vector<SearchStruct>& Records() const { return records_; }

    /// The window opens: every record listed in Data order, the label
    /// order chosen, the kind list at "検索の種類".
    void Reset();

    /// The kind list changed: every record listed again.
    void SetKind(int kind);
    int GetKind() const { return kind_; }
    bool ColorEnabled() const { return kind_ == ByColor; }
    bool MemoEnabled() const { return kind_ == ByTitle || kind_ == ByHead; }

    /// The search button: lists the records matching the chosen kind, the
    /// colour (by colour) or the box's text (by title or beginning).
    void Search(int colorIndex, const std::string& memo);
    /// The sort button: the rows listed now, in the key's order; ties keep
    /// Data order.
    void Sort(int key);
    int GetSortKey() const { return sortKey_; }

    /// The records listed, as indexes into Records(), top to bottom.
    const std::vector<int>& Rows() const { return rows_; }
    const SearchStruct& Row(int row) const {
        return records_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)])];
    }

    /// Choosing row: its title becomes SelTitle. False for no such row.
    bool Select(int row);
    const std::string& SelTitle() const { return selTitle_; }

    const QString& Status() const { return status_; }
    void SetStatus(const QString& text) { status_ = text; }

    /// The first 200 bytes of an item's text, cut back to a character
    /// boundary; line breaks and tabs show as spaces.
    static std::string MakeHead(std::string_view text);
    /// "黒色：Black" ... "白色：White"; empty outside 0-15.
    static QString ColorText(int index);
    /// The sort key's status text and the hint of its button.
    static QString SortStatus(int key);
    static QString SortHint(int key);
    static QString SortCaption(int key);

private:
    void listAll();

    std::vector<SearchStruct> records_;
    std::vector<int> rows_;
    int kind_ = NoKind;
    int sortKey_ = LabelOrder;
    std::string selTitle_;
    QString status_;
};

} // namespace mainwin
