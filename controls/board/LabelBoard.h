#pragma once
// The label board without its window: the labels in board order, the
// selection, the board's size, the three arrangements, sorting by position
// and the mouse drag that moves or resizes the selected label. TLabelBox
// draws this model and forwards the mouse to it; tests drive it directly.

#include <cstdint>
#include <string>
#include <vector>

/// One label of the board. Titles are CP932 bytes, compared exactly.
struct Label_Data {
    std::string title;
    int left = 0;
    int top = 0;
    int right = 0;                   ///< exclusive
    int bottom = 0;                  ///< exclusive
    std::uint32_t colour = 0xFFFFFF; ///< 0x00BBGGRR: frame, and fill in fill mode
    int thickness = 2;               ///< frame width in pixels, 1 to 3

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Label_Data&) const = default;
};

/// The smallest width and height of a label, in pixels: a smaller label
/// could not be both pressed to move and taken by its corner to resize.
/// Every way a label gets its size (drag, typed values, loading, counting)
/// keeps to it.
inline constexpr int kMinLabelSize = 4;
/// The farthest right or bottom edge a label may have (a widget cannot be
/// larger, and edges computed from it cannot overflow).
inline constexpr int kMaxLabelEdge = 16777215;

/// A rectangle in board pixels, right and bottom exclusive.
struct BoardRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const BoardRect&) const = default;
};

class LabelBoard {
public:
    enum class Drag { None, Moving, Resizing };

    /// One label titled "Title" at (0, 0)-(20, 20), white, 2 pixels; selected.
    LabelBoard();

    int Count() const { return static_cast<int>(labels_.size()); }
    const std::vector<Label_Data>& Labels() const { return labels_; }
    const Label_Data& Label(int index) const { return labels_[static_cast<std::size_t>(index)]; }
    int GetSelIndex() const { return selection_; }

    /// Appends a label and selects it; returns the new selection. When locked
    /// nothing is added and the present selection is returned. The place and
    /// size are clamped as for ClampGeometry.
    int CreateNewOne(const std::string& title, unsigned x, unsigned y, unsigned h, unsigned w,
                     std::uint32_t col, unsigned th);
    /// Removes a label; the selected label stays selected when another one
    /// goes, and the previous one becomes selected when the selected one (not
    /// the first) goes. Returns the selection; -1 for the last label or an
    /// index out of range; the selection unchanged when locked.
    int DeleteOne(unsigned index);
    /// Replaces every label. The parallel lists must hold at least count
    /// entries and count must be at least 1, otherwise nothing changes and
    /// false is returned. The selection index is kept (within the new count).
    /// Geometry from a damaged file is clamped as for ClampGeometry.
    bool ReCreateAllLabel(int count, const std::vector<std::string>& titles,
                          const std::vector<int>& tops, const std::vector<int>& lefts,
                          const std::vector<int>& heights, const std::vector<int>& widths,
                          const std::vector<std::uint32_t>& colours,
                          const std::vector<int>& thicknesses);
    /// Selects a label; an index out of range is ignored (false).
    bool SetSelIndex(unsigned index);
    /// The last label (topmost when drawn) containing the point, or -1.
    int LabelAt(int x, int y) const;
    /// Selects the label under the point and returns its index; -1 and the
    /// selection unchanged when there is none.
    int SelectByPoint(int x, int y);

    /// Sorts the labels by top edge, then left edge, then former index. On
    /// return order[k] is the former index of the label now at k. The same
    /// label stays selected. True when the order changed.
    bool GetSortedIndex(std::vector<int>& order);

    // The selected label.
    std::string GetSelData_Title() const { return sel().title; }
    int GetSelData_X() const { return sel().left; }
    int GetSelData_Y() const { return sel().top; }
    int GetSelData_H() const { return sel().height(); }
    int GetSelData_W() const { return sel().width(); }
    std::uint32_t GetSelData_Col() const { return sel().colour; }
    int GetSelData_Th() const { return sel().thickness; }
    void SetSelData_Title(const std::string& title) { sel().title = title; }
    /// The place and size setters keep the label within ClampGeometry's
    /// bounds: X and Y move one edge (the opposite one moves only as far as
    /// the minimum size needs), H and W move the bottom or right edge.
    void SetSelData_X(unsigned value);
    void SetSelData_Y(unsigned value);
    void SetSelData_H(unsigned value);
    void SetSelData_W(unsigned value);
    void SetSelData_Col(std::uint32_t value) { sel().colour = value; }
    void SetSelData_Th(unsigned value) { sel().thickness = static_cast<int>(value); }

    /// Sets label index's height (bottom = top + height); false when the
    /// index is out of range.
    bool SetLabelHeight(int index, int height);

    int GetMinWidth() const { return minWidth_; }
    int GetMinHeight() const { return minHeight_; }
    /// Values of 0 or less are ignored.
    void SetMinWidth(int value);
    void SetMinHeight(int value);
    /// The board's size: the minimum size, grown to the largest right and
    /// bottom edges of the labels.
    int AreaWidth() const;
    int AreaHeight() const;

    bool GetLocked() const { return locked_; }
    void SetLocked(bool value) { locked_ = value; }

    /// Every label gets the selected label's left edge and keeps its width.
    void SortLeft();
    /// From the second label on, each label's top becomes the previous
    /// label's bottom + 1; heights are kept.
    void SortSeq();
    /// Puts the labels in the order of titles (the outline's order): label k
    /// is the one titled titles[k], at top 10 * k with its height kept, all
    /// at the selected label's left edge. Labels that no title names follow
    /// in their former order, so none is lost; titles that name no label are
    /// passed over. order[k] is the former index of label k. The same label
    /// stays selected. True when the order changed.
    bool SortTre(const std::vector<std::string>& titles, std::vector<int>& order);

    // The mouse drag.
    /// A left-button press. When locked it only selects. Otherwise, when a
    /// label lies under the point and no drag is under way, that label is
    /// selected and a resize starts when the point lies on the handle (the
    /// inner 2 x 2 pixels of the bottom-right corner), a move otherwise.
    /// Returns the drag that started.
    Drag PressLeft(int x, int y);
    /// A press of another button: when locked it selects, as a left press.
    void PressOther(int x, int y);
    /// The mouse moved with the left button held; true when the label changed.
    bool DragTo(int x, int y);
    /// The button went up; ends a drag. True when a drag ended.
    bool Release();
    Drag GetDrag() const { return drag_; }
    /// Set when the current press moved or resized the selected label;
    /// cleared on release.
    bool GetMoved() const { return moved_; }
    /// The selected label's rectangle when the drag began.
    BoardRect DragOrigin() const { return dragOrigin_; }

    /// The resize handle of the selected label: (right - 2, bottom - 2) to
    /// (right + 2, bottom + 2).
    BoardRect PutTargetRect() const;
    /// The coordinates hint: left "," top CR LF right "," bottom.
    std::string HintText() const;

    /// A label's rectangle made sound: left and top at least 0, width and
    /// height at least kMinLabelSize, right and bottom at most kMaxLabelEdge.
    /// Values that fit are kept as they are.
    static void ClampGeometry(Label_Data& label);

private:
    Label_Data& sel() { return labels_[static_cast<std::size_t>(selection_)]; }
    const Label_Data& sel() const { return labels_[static_cast<std::size_t>(selection_)]; }
    void applyOrder(const std::vector<int>& order);

    std::vector<Label_Data> labels_;
    int selection_ = 0;
    int minWidth_ = 100;
    int minHeight_ = 100;
    bool locked_ = false;
    Drag drag_ = Drag::None;
    bool moved_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
    BoardRect dragOrigin_;
};
