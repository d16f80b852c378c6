/*
 * Keeps an ordered list of labels, each a titled rectangle with a colour and a thickness, along
 * with the index of the selected one, and edits them for a board control. Creation, bulk reload,
 * the SetSelData setters and mouse drags pass geometry through place, which holds the edges inside
 * the board's bounds and above a minimum size. A drag takes three calls: PressLeft picks the label
 * under the point and chooses Moving or Resizing, DragTo follows the mouse relative to the press,
 * and Release ends it. Reordering goes through applyOrder, which carries the selection along with
 * its label. While locked, the board refuses creation, deletion and dragging, but presses still
 * select.
 */
#include "controls/board/LabelBoard.h"

#include <algorithm>
#include <numeric>

namespace {

/// A label's edges from a place and a size that may come from a damaged
/// file or a wild drag, within the board's bounds. 64-bit, so that no sum
/// overflows.
void place(Label_Data& l, std::int64_t left, std::int64_t top, std::int64_t width,
           std::int64_t height) {
    // Starts are held back by the minimum size so the width clamp's upper bound, kMaxLabelEdge -
    // left, never falls below its lower bound, as std::clamp requires.
    const std::int64_t maxStart = kMaxLabelEdge - kMinLabelSize;
    left = std::clamp<std::int64_t>(left, 0, maxStart);
    top = std::clamp<std::int64_t>(top, 0, maxStart);
    width = std::clamp<std::int64_t>(width, kMinLabelSize, kMaxLabelEdge - left);
    height = std::clamp<std::int64_t>(height, kMinLabelSize, kMaxLabelEdge - top);
    l.left = static_cast<int>(left);
    l.top = static_cast<int>(top);
    // Both sums are at most kMaxLabelEdge, so they fit back into int.
    l.right = static_cast<int>(left + width);
    l.bottom = static_cast<int>(top + height);
}

} // namespace

LabelBoard::LabelBoard() {
    // DeleteOne keeps at least one label and ReCreateAllLabel needs a count of at least one, so
    // the list never runs empty through this code.
    labels_.push_back(Label_Data{"Title", 0, 0, 20, 20, 0xFFFFFF, 2});
}

// The parameters give height before width, but place takes width first. While locked, nothing is
// added and the current selection comes back.
int LabelBoard::CreateNewOne(const std::string& title, unsigned x, unsigned y, unsigned h,
                             unsigned w, std::uint32_t col, unsigned th) {
    if (locked_)
        return selection_;
    Label_Data label;
    label.title = title;
    // Unsigned values above INT_MAX widen to 64 bits and clamp instead of wrapping.
    place(label, x, y, w, h);
    label.colour = col;
    label.thickness = static_cast<int>(th);
    labels_.push_back(std::move(label));
    selection_ = Count() - 1;
    return selection_;
}

// Returns -1 when the index is out of range or only one label is left. A locked board returns the
// selection unchanged.
int LabelBoard::DeleteOne(unsigned index) {
    if (locked_)
        return selection_;
    if (Count() <= 1 || index >= labels_.size())
        return -1;
    const int removed = static_cast<int>(index);
    labels_.erase(labels_.begin() + removed);
    // The selected label keeps its selection when another one goes before
    // it; when the selected one goes, its predecessor takes over.
    if (removed < selection_ || (removed == selection_ && selection_ != 0))
        --selection_;
    // Example with four labels and selection 2: removing 1 or 2 leaves selection 1, and removing 3
    // leaves 2. Removing label 0 while it is selected keeps 0, which is now the former label 1.
    selection_ = std::min(selection_, Count() - 1);
    return selection_;
}

bool LabelBoard::ReCreateAllLabel(int count, const std::vector<std::string>& titles,
                                  const std::vector<int>& tops, const std::vector<int>& lefts,
                                  const std::vector<int>& heights, const std::vector<int>& widths,
                                  const std::vector<std::uint32_t>& colours,
                                  const std::vector<int>& thicknesses) {
    if (count < 1)
        return false;
    const auto n = static_cast<std::size_t>(count);
    // Every vector must hold at least count entries, and entries past count are ignored. These
    // checks run before anything is replaced, so a rejected reload leaves the old labels.
    if (titles.size() < n || tops.size() < n || lefts.size() < n || heights.size() < n ||
        widths.size() < n || colours.size() < n || thicknesses.size() < n)
        return false;
    std::vector<Label_Data> fresh(n);
    for (std::size_t i = 0; i < n; ++i) {
        Label_Data& l = fresh[i];
        l.title = titles[i];
        place(l, lefts[i], tops[i], widths[i], heights[i]);
        l.colour = colours[i];
        l.thickness = thicknesses[i];
    }
    labels_ = std::move(fresh);
    // The selection keeps its index and is pulled back only when the new list is shorter.
    selection_ = std::min(selection_, Count() - 1);
    return true;
}

void LabelBoard::ClampGeometry(Label_Data& l) {
    // Width and height are taken as 64-bit differences, so reversed or extreme edges cannot
    // overflow. A negative size becomes the minimum.
    place(l, l.left, l.top, std::int64_t{l.right} - l.left, std::int64_t{l.bottom} - l.top);
}

void LabelBoard::SetSelData_X(unsigned value) {
    Label_Data& l = sel();
    // The right edge stays unless the minimum width pushes it out.
    const std::int64_t left = std::min<std::int64_t>(value, kMaxLabelEdge - kMinLabelSize);
    place(l, left, l.top, std::int64_t{l.right} - left, l.height());
}

void LabelBoard::SetSelData_Y(unsigned value) {
    Label_Data& l = sel();
    const std::int64_t top = std::min<std::int64_t>(value, kMaxLabelEdge - kMinLabelSize);
    place(l, l.left, top, l.width(), std::int64_t{l.bottom} - top);
}

void LabelBoard::SetSelData_H(unsigned value) {
    Label_Data& l = sel();
    // Top stays fixed and bottom moves, clamped to the minimum and the bound.
    place(l, l.left, l.top, l.width(), value);
}

void LabelBoard::SetSelData_W(unsigned value) {
    Label_Data& l = sel();
    place(l, l.left, l.top, value, l.height());
}

bool LabelBoard::SetSelIndex(unsigned index) {
    if (index >= labels_.size())
        return false;
    selection_ = static_cast<int>(index);
    return true;
}

int LabelBoard::LabelAt(int x, int y) const {
    // Searching from the end means the label latest in the list wins where labels overlap.
    for (int i = Count() - 1; i >= 0; --i)
        if (Label(i).contains(x, y))
            return i;
    return -1;
}

int LabelBoard::SelectByPoint(int x, int y) {
    const int hit = LabelAt(x, y);
    if (hit >= 0)
        selection_ = hit;
    return hit;
}

// order must list every current index exactly once. The selection follows its label to its new
// position, and it falls back to 0 if it is not found.
void LabelBoard::applyOrder(const std::vector<int>& order) {
    std::vector<Label_Data> sorted;
    sorted.reserve(order.size());
    int newSelection = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        sorted.push_back(std::move(labels_[static_cast<std::size_t>(order[k])]));
        if (order[k] == selection_)
            newSelection = static_cast<int>(k);
    }
    labels_ = std::move(sorted);
    selection_ = newSelection;
}

bool LabelBoard::GetSortedIndex(std::vector<int>& order) {
    order.resize(labels_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts by top, then by left, and the stable sort keeps labels at equal positions in their
    // current order. Example: tops {20,5,5} with lefts {0,9,3} give order {2,1,0}.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const Label_Data& la = Label(a);
        const Label_Data& lb = Label(b);
        if (la.top != lb.top)
            return la.top < lb.top;
        return la.left < lb.left;
    });
    bool changed = false;
    for (std::size_t k = 0; k < order.size(); ++k)
        changed = changed || order[k] != static_cast<int>(k);
    // The new order is applied only when it differs from the current one, and order is handed back
    // either way.
    if (changed)
        applyOrder(order);
    return changed;
}

void LabelBoard::SetMinWidth(int value) {
    if (value > 0)
        minWidth_ = value;
}

void LabelBoard::SetMinHeight(int value) {
    if (value > 0)
        minHeight_ = value;
}

int LabelBoard::AreaWidth() const {
    // The area never shrinks below the set minimum and otherwise reaches the rightmost edge.
    int w = minWidth_;
    for (const Label_Data& l : labels_)
        w = std::max(w, l.right);
    return w;
}

int LabelBoard::AreaHeight() const {
    int h = minHeight_;
    for (const Label_Data& l : labels_)
        h = std::max(h, l.bottom);
    return h;
}

// Aligns every label to the selected one's left edge while keeping each width. It bypasses place,
// so no clamping applies.
void LabelBoard::SortLeft() {
    const int left = sel().left;
    for (Label_Data& l : labels_) {
        const int w = l.width();
        l.left = left;
        l.right = left + w;
    }
}

// Stacks each label one pixel below the previous one while keeping heights. The first label does
// not move.
void LabelBoard::SortSeq() {
    for (std::size_t i = 1; i < labels_.size(); ++i) {
        Label_Data& l = labels_[i];
        const int h = l.height();
        l.top = labels_[i - 1].bottom + 1;
        l.bottom = l.top + h;
    }
}

bool LabelBoard::SortTre(const std::vector<std::string>& titles, std::vector<int>& order) {
    order.clear();
    order.reserve(labels_.size());
    std::vector<bool> taken(labels_.size(), false);
    // Each title claims the first unclaimed label with that title, so repeated titles match
    // successive labels.
    for (const std::string& title : titles) {
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            if (!taken[i] && labels_[i].title == title) {
                taken[i] = true;
                order.push_back(static_cast<int>(i));
                break;
            }
        }
    }
    // Labels no title matched follow in their current order.
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (!taken[i])
            order.push_back(static_cast<int>(i));

    bool changed = false;
    for (std::size_t k = 0; k < order.size(); ++k)
        changed = changed || order[k] != static_cast<int>(k);

    const int left = sel().left;
    applyOrder(order);
    for (std::size_t k = 0; k < labels_.size(); ++k) {
        Label_Data& l = labels_[k];
        const int w = l.width();
        const int h = l.height();
        l.left = left;
        l.right = left + w;
        // Tops are spaced 10 apart whatever the heights, for example top 30 for k = 3. The method
        // returns only whether the order changed, although positions are rewritten every time.
        l.top = 10 * static_cast<int>(k);
        l.bottom = l.top + h;
    }
    return changed;
}

LabelBoard::Drag LabelBoard::PressLeft(int x, int y) {
    if (locked_) {
        SelectByPoint(x, y);
        return Drag::None;
    }
    // A press that comes during a drag or lands on no label starts nothing.
    if (drag_ != Drag::None || SelectByPoint(x, y) < 0)
        return Drag::None;
    pressX_ = x;
    pressY_ = y;
    const Label_Data& l = sel();
    dragOrigin_ = BoardRect{l.left, l.top, l.right, l.bottom};
    // The press resizes when it falls in the small square PutTargetRect builds around the selected
    // label's lower right corner.
    drag_ = PutTargetRect().contains(x, y) ? Drag::Resizing : Drag::Moving;
    return drag_;
}

void LabelBoard::PressOther(int x, int y) {
    if (locked_)
        SelectByPoint(x, y);
}

bool LabelBoard::DragTo(int x, int y) {
    if (locked_ || drag_ == Drag::None)
        return false;
    // The label follows the mouse from where the drag began, so that it
    // stays under the same point of the label after it met a bound.
    const std::int64_t dx = std::int64_t{x} - pressX_;
    const std::int64_t dy = std::int64_t{y} - pressY_;
    const BoardRect& o = dragOrigin_;
    Label_Data& l = sel();
    const Label_Data before = l;
    if (drag_ == Drag::Moving) {
        // Kept on the board: the whole label moves no further than its edge.
        const std::int64_t w = o.right - o.left;
        const std::int64_t h = o.bottom - o.top;
        // The min caps each start so the far edge stays within the bound, and place raises
        // negative starts to 0. Example: left 100 and dx -150 give 0.
        place(l, std::min(o.left + dx, kMaxLabelEdge - w), std::min(o.top + dy, kMaxLabelEdge - h),
              w, h);
    } else {
        // Resizing keeps the top left corner where it was at the press.
        place(l, o.left, o.top, o.right - o.left + dx, o.bottom - o.top + dy);
    }
    // When clamping leaves the label unchanged, the call reports no change and moved_ stays as it
    // was.
    if (l == before)
        return false;
    // A resize changes the label as much as a move does; the owner reads
    // this flag to mark the document modified.
    moved_ = true;
    return true;
}

bool LabelBoard::Release() {
    // A drag ends even when the board was locked during it, so that no
    // stale drag blocks the next press once it is unlocked.
    const bool ended = drag_ != Drag::None;
    drag_ = Drag::None;
    // Clearing moved_ makes the next drag report its own changes.
    moved_ = false;
    return ended;
}

BoardRect LabelBoard::PutTargetRect() const {
    const Label_Data& l = sel();
    return BoardRect{l.right - 2, l.bottom - 2, l.right + 2, l.bottom + 2};
}

std::string LabelBoard::HintText() const {
    const Label_Data& l = sel();
    // Example: "10,20\r\n60,45".
    return std::to_string(l.left) + "," + std::to_string(l.top) + "\r\n" + std::to_string(l.right) +
           "," + std::to_string(l.bottom);
}

bool LabelBoard::SetLabelHeight(int index, int height) {
    if (index < 0 || index >= Count())
        return false;
    Label_Data& l = labels_[static_cast<std::size_t>(index)];
    // Sets bottom from top directly, bypassing place, so neither the minimum nor the bound
    // applies.
    l.bottom = l.top + height;
    return true;
}
