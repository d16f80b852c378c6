#pragma once
// TListViewEx: a sheet of small icons at free positions, each with its
// caption to the right, as the icon view of the main window uses it. Besides
// selection and the mouse it reports the mouse entering and leaving it and
// every scroll request before the sheet scrolls.
//
// IconSheet is the sheet without its window: the items, their places and
// the selection; the view draws it and forwards the mouse to it. Places are
// sheet coordinates (the top-left corner of the whole sheet is 0, 0), so
// they do not change when the view scrolls. Captions are CP932 bytes and are
// compared exactly, letter case included, as titles are.

#include <QAbstractScrollArea>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <string>
#include <vector>

struct IconItem {
    std::string caption;
    int imageIndex = 0;
    int left = 0;
    int top = 0;
    int textWidth = 0; ///< the caption's width in pixels, measured by the view
    bool selected = false;
};

class IconSheet {
public:
    static constexpr int kIconSize = 16;
    /// Space left of the icon, between icon and caption, and right of it.
    static constexpr int kPadding = 2;
    static constexpr int kGap = 4;
    /// The cells that new icons and the alphabetical arrangement use.
    static constexpr int kCellWidth = 120;
    static constexpr int kCellMargin = 4;

    int Count() const { return static_cast<int>(items_.size()); }
    const IconItem& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    /// Height of every item: the icon or the caption's line, whichever is taller.
    void SetTextHeight(int height) { textHeight_ = height; }
    int ItemHeight() const;
    /// The item's rectangle on the sheet: icon and caption.
    QRect ItemRect(int index) const;
    /// The smallest size holding every item.
    QSize Extent() const;

    /// Appends an item at the first free cell of a sheet sheetWidth wide
    /// (cells left to right, rows top to bottom); returns its index.
    int Add(const std::string& caption, int imageIndex, int textWidth, int sheetWidth);
    /// Appends an item at a given place; returns its index.
    int AddAt(const std::string& caption, int imageIndex, int textWidth, QPoint topLeft);
    bool Delete(int index);
    void Clear() { items_.clear(); }
    void SetCaption(int index, const std::string& caption, int textWidth);
    void SetImageIndex(int index, int imageIndex);
    void SetPosition(int index, QPoint topLeft);
    void SetSelected(int index, bool selected);

    /// The item whose caption equals caption exactly: the search starts at
    /// the second item and wraps round to the first. -1 when none has it.
    int FindCaption(const std::string& caption) const;
    /// The item drawn on top at a sheet point (the last one), or -1.
    int ItemAt(QPoint sheetPoint) const;
    int FirstSelected() const;
    int SelCount() const;
    /// Places the items in cells in the order of their captions (the
    /// locale's order, equal captions in their present order). The order of
    /// the items themselves does not change.
    void AlphaSort(int sheetWidth);

private:
    /// The top-left corner of cell k of a sheet sheetWidth wide.
    QPoint cellOrigin(int k, int sheetWidth) const;
    int cellHeight() const { return ItemHeight() + kCellMargin; }
    bool fits(const QRect& r, int except) const;

    std::vector<IconItem> items_;
    int textHeight_ = 16;
};

/// The kinds of scroll request.
enum TScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

class TListViewEx : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TListViewEx(QWidget* parent = nullptr);

    const IconSheet& Sheet() const { return sheet_; }
    int GetCount() const { return sheet_.Count(); }

    /// Adds an icon, unselected, at the first free place; returns its index.
    int AddItem(const std::string& caption, int imageIndex);
    /// Adds an icon, unselected, at a known place (a document being loaded).
    int AddItem(const std::string& caption, int imageIndex, QPoint topLeft);
    void DeleteItem(int index);
    void Clear();
    std::string GetCaption(int index) const;
    void SetCaption(int index, const std::string& caption);
    int GetImageIndex(int index) const;
    void SetImageIndex(int index, int imageIndex);
    /// The icon's top-left corner in sheet coordinates.
    QPoint GetItemPosition(int index) const;
    void SetItemPosition(int index, QPoint topLeft);
    /// The icon under a point of the view (mouse coordinates), or -1.
    int GetItemAt(int x, int y) const;
    /// Exact, case-sensitive caption search; -1 when no icon has it.
    int FindCaption(const std::string& caption) const { return sheet_.FindCaption(caption); }

    bool IsSelected(int index) const;
    /// Selects or deselects an icon after asking OnChanging; false when the
    /// change was refused. Without multiple selection, selecting an icon
    /// deselects the others.
    bool SetSelected(int index, bool selected);
    /// The first selected icon, or -1.
    int GetSelected() const { return sheet_.FirstSelected(); }
    int GetSelCount() const { return sheet_.SelCount(); }
    /// Deselects every icon except the given one (-1: all).
    void ClearSelection(int except = -1);
    int GetItemFocused() const { return focused_; }
    void SetItemFocused(int index);
    bool GetMultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);

    /// Arranges the icons by caption.
    void AlphaSort();
    /// Scrolls so that the icon is in view.
    void MakeVisible(int index);
    /// The small images, by image index.
    void SetSmallImages(const QList<QPixmap>& images);

Q_SIGNALS:
    void OnMouseEnter();
    void OnMouseLeave();
    /// A scroll request, before the view scrolls; ScrollPos is the thumb
    /// position it asks for.
    void OnScroll(TScrollCode ScrollCode, int ScrollPos);
    /// The mouse, in view coordinates; the press after the view has selected.
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    /// An icon's selection is about to change; clearing *allow refuses it.
    /// Connect directly.
    void OnChanging(int index, bool* allow);
    /// An icon's selection has changed.
    void OnChange(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPoint scrollOffset() const;
    int measure(const std::string& caption) const;
    void updateScrollBars();
    void scrollAction(int action, Qt::Orientation orientation);

    IconSheet sheet_;
    QList<QPixmap> images_;
    int focused_ = -1;
    bool multiSelect_ = false;
};
