/*
 * Keeps icons with captions at free places on a sheet and shows them in a scrolling view.
 * IconSheet holds the items in a vector and computes each item's rectangle from fixed icon
 * metrics, the text height and a stored caption width. It also places new or sorted items on a
 * grid of cells. TListViewEx measures captions with its font, hands edits to the sheet, then
 * recomputes the scroll ranges and repaints. Indexes are positions in the vector, so deleting an
 * item shifts every later index down by one.
 */
#include "controls/board/ListViewEx.h"

#include "platform/Cp932.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

// ---------------------------------------------------------------------------
// IconSheet

int IconSheet::ItemHeight() const {
    // The two pixels leave room around the taller of icon and text line: a 16-pixel text line
    // gives 18. Every item shares this height.
    return std::max(kIconSize, textHeight_) + 2;
}

// The width adds padding, icon, gap, caption and padding again: a caption 100 pixels wide gives
// 2+16+4+100+2 = 124. textWidth is used as stored, so it must be measured again whenever the font
// or caption changes.
QRect IconSheet::ItemRect(int index) const {
    const IconItem& it = Item(index);
    return QRect(it.left, it.top, kPadding + kIconSize + kGap + it.textWidth + kPadding,
                 ItemHeight());
}

// Right and bottom edges are compared rather than widths, so the size always runs from the sheet's
// origin; an empty sheet gives 0 by 0.
QSize IconSheet::Extent() const {
    int w = 0;
    int h = 0;
    for (int i = 0; i < Count(); ++i) {
        const QRect r = ItemRect(i);
        w = std::max(w, r.left() + r.width());
        h = std::max(h, r.top() + r.height());
    }
    return QSize(w, h);
}

// Cells are numbered row by row. A sheet 500 wide has 500/120 = 4 columns, and with 18-pixel items
// a cell is 22 high, so cell 5 is at (4+120, 4+22) = (124, 26). A sheet narrower than one cell
// still gets one column, which keeps the division and modulo off zero.
QPoint IconSheet::cellOrigin(int k, int sheetWidth) const {
    const int columns = std::max(1, sheetWidth / kCellWidth);
    return QPoint(kCellMargin + (k % columns) * kCellWidth,
                  kCellMargin + (k / columns) * cellHeight());
}

bool IconSheet::fits(const QRect& r, int except) const {
    for (int i = 0; i < Count(); ++i)
        if (i != except && ItemRect(i).intersects(r))
            return false;
    return true;
}

int IconSheet::AddAt(const std::string& caption, int imageIndex, int textWidth, QPoint topLeft) {
    IconItem item;
    item.caption = caption;
    item.imageIndex = imageIndex;
    item.textWidth = textWidth;
    item.left = topLeft.x();
    item.top = topLeft.y();
    items_.push_back(item);
    return Count() - 1;
}

// The item is appended first so that ItemRect can measure it, then moved from cell to cell until
// it overlaps nothing but itself. Because cells are tried in order, an earlier free cell, such as
// one left by a deleted icon, wins over space further on.
int IconSheet::Add(const std::string& caption, int imageIndex, int textWidth, int sheetWidth) {
    const int index = AddAt(caption, imageIndex, textWidth, QPoint());
    // The first cell where the new icon overlaps none; there is always one
    // below all the others.
    for (int k = 0;; ++k) {
        SetPosition(index, cellOrigin(k, sheetWidth));
        if (fits(ItemRect(index), index))
            break;
    }
    return index;
}

// Later items move down one index; callers holding indexes must adjust them, as DeleteItem does
// for the focus.
bool IconSheet::Delete(int index) {
    if (!Valid(index))
        return false;
    items_.erase(items_.begin() + index);
    return true;
}

void IconSheet::SetCaption(int index, const std::string& caption, int textWidth) {
    if (!Valid(index))
        return;
    items_[static_cast<std::size_t>(index)].caption = caption;
    items_[static_cast<std::size_t>(index)].textWidth = textWidth;
}

void IconSheet::SetImageIndex(int index, int imageIndex) {
    if (Valid(index))
        items_[static_cast<std::size_t>(index)].imageIndex = imageIndex;
}

void IconSheet::SetPosition(int index, QPoint topLeft) {
    if (!Valid(index))
        return;
    items_[static_cast<std::size_t>(index)].left = topLeft.x();
    items_[static_cast<std::size_t>(index)].top = topLeft.y();
}

void IconSheet::SetSelected(int index, bool selected) {
    if (Valid(index))
        items_[static_cast<std::size_t>(index)].selected = selected;
}

// Taking k % n for k = 1 … n tries items 1 to n−1 and then item 0. On an empty sheet the loop does
// not run, so the modulo never divides by zero.
int IconSheet::FindCaption(const std::string& caption) const {
    const int n = Count();
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        if (Item(i).caption == caption)
            return i;
    }
    return -1;
}

// Searches from the last item because paintEvent draws in index order, so where icons overlap the
// later one is on top and takes the hit.
int IconSheet::ItemAt(QPoint sheetPoint) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (ItemRect(i).contains(sheetPoint))
            return i;
    return -1;
}

int IconSheet::FirstSelected() const {
    for (int i = 0; i < Count(); ++i)
        if (Item(i).selected)
            return i;
    return -1;
}

int IconSheet::SelCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const IconItem& i) { return i.selected; }));
}

void IconSheet::AlphaSort(int sheetWidth) {
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<QString> captions;
    captions.reserve(items_.size());
    for (const IconItem& it : items_)
        captions.push_back(platform::toUnicode(it.caption));
    // stable_sort keeps byte-identical captions in their present index order. The byte comparison
    // below strictly orders every other pair.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto ua = static_cast<std::size_t>(a);
        const auto ub = static_cast<std::size_t>(b);
        const int byLocale = QString::localeAwareCompare(captions[ua], captions[ub]);
        if (byLocale != 0)
            return byLocale < 0;
        // Captions the locale calls equal still differ in their bytes.
        return items_[ua].caption < items_[ub].caption;
    });
    // Icons follow one another in rows; one too wide for its cell takes as
    // many cells as it needs.
    const int columns = std::max(1, sheetWidth / kCellWidth);
    int cell = 0;
    for (int index : order) {
        // span is the number of cells the item covers, with the margin added before rounding up: a
        // 200-pixel caption makes an item 224 wide, so (224+4+119)/120 = 2. Capping at the column
        // count lets a very wide item still start a row.
        const int span = std::min(
            columns, (ItemRect(index).width() + kCellMargin + kCellWidth - 1) / kCellWidth);
        // An item that would run past the row moves to the next row's start: with 4 columns, cell
        // 3 and span 2 give 3+2 > 4, so cell advances by 1 to 4.
        if (cell % columns + span > columns)
            cell += columns - cell % columns;
        SetPosition(index, cellOrigin(cell, sheetWidth));
        cell += span;
    }
}

// ---------------------------------------------------------------------------
// TListViewEx

TListViewEx::TListViewEx(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouse moves would only arrive while a button is held, and OnMouseMove
    // would miss plain hovering.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    sheet_.SetTextHeight(fontMetrics().height());
    // actionTriggered arrives with sliderPosition already at the requested place but before the
    // value changes, so OnScroll reports the request before the view moves.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollAction(action, Qt::Horizontal); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollAction(action, Qt::Vertical); });
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { Q_EMIT OnScroll(scEndScroll, horizontalScrollBar()->sliderPosition()); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { Q_EMIT OnScroll(scEndScroll, verticalScrollBar()->sliderPosition()); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

void TListViewEx::scrollAction(int action, Qt::Orientation orientation) {
    TScrollCode code = scTrack;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = scLineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = scLineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = scPageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = scPageUp;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = scTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = scBottom;
        break;
    default:
        code = scTrack;
        break;
    }
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    Q_EMIT OnScroll(code, bar->sliderPosition());
}

// Scroll values are the sheet coordinates at the view's top-left corner; adding them turns view
// points into sheet points.
QPoint TListViewEx::scrollOffset() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Captions are converted the same way here as in paintEvent, so the measured width matches the
// drawn text.
int TListViewEx::measure(const std::string& caption) const {
    return fontMetrics().horizontalAdvance(platform::toUnicode(caption));
}

void TListViewEx::updateScrollBars() {
    // The extra margin leaves space after the right- and bottom-most items. When the sheet fits
    // the view, the range is 0 to 0. A line step is one item height in both directions.
    const QSize extent = sheet_.Extent() + QSize(IconSheet::kCellMargin, IconSheet::kCellMargin);
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, extent.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(sheet_.ItemHeight());
    verticalScrollBar()->setRange(0, std::max(0, extent.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(sheet_.ItemHeight());
    viewport()->update();
}

int TListViewEx::AddItem(const std::string& caption, int imageIndex) {
    // The view's current width decides the number of columns, so icons added to a narrow view
    // stack in fewer columns.
    const int index = sheet_.Add(caption, imageIndex, measure(caption), viewport()->width());
    updateScrollBars();
    return index;
}

int TListViewEx::AddItem(const std::string& caption, int imageIndex, QPoint topLeft) {
    const int index = sheet_.AddAt(caption, imageIndex, measure(caption), topLeft);
    updateScrollBars();
    return index;
}

void TListViewEx::DeleteItem(int index) {
    if (!sheet_.Delete(index))
        return;
    // The focus follows its icon: it is dropped when that icon goes and moves down one when an
    // earlier icon goes.
    if (focused_ == index)
        focused_ = -1;
    else if (focused_ > index)
        --focused_;
    updateScrollBars();
}

void TListViewEx::Clear() {
    sheet_.Clear();
    focused_ = -1;
    updateScrollBars();
}

std::string TListViewEx::GetCaption(int index) const {
    return sheet_.Valid(index) ? sheet_.Item(index).caption : std::string();
}

void TListViewEx::SetCaption(int index, const std::string& caption) {
    sheet_.SetCaption(index, caption, measure(caption));
    updateScrollBars();
}

int TListViewEx::GetImageIndex(int index) const {
    return sheet_.Valid(index) ? sheet_.Item(index).imageIndex : -1;
}

void TListViewEx::SetImageIndex(int index, int imageIndex) {
    sheet_.SetImageIndex(index, imageIndex);
    viewport()->update();
}

QPoint TListViewEx::GetItemPosition(int index) const {
    return sheet_.Valid(index) ? QPoint(sheet_.Item(index).left, sheet_.Item(index).top) : QPoint();
}

void TListViewEx::SetItemPosition(int index, QPoint topLeft) {
    sheet_.SetPosition(index, topLeft);
    updateScrollBars();
}

int TListViewEx::GetItemAt(int x, int y) const {
    return sheet_.ItemAt(QPoint(x, y) + scrollOffset());
}

bool TListViewEx::IsSelected(int index) const {
    return sheet_.Valid(index) && sheet_.Item(index).selected;
}

bool TListViewEx::SetSelected(int index, bool selected) {
    if (!sheet_.Valid(index))
        return false;
    // Without multiple selection the others are deselected first, each through SetSelected and its
    // own OnChanging, before this icon's change is asked for.
    if (selected && !multiSelect_)
        ClearSelection(index);
    if (sheet_.Item(index).selected == selected)
        return true;
    bool allow = true;
    // allow starts true and a handler clears it to refuse. It is read right after the emit, which
    // needs a direct connection.
    Q_EMIT OnChanging(index, &allow);
    if (!allow)
        return false;
    sheet_.SetSelected(index, selected);
    viewport()->update();
    Q_EMIT OnChange(index);
    return true;
}

void TListViewEx::ClearSelection(int except) {
    // Each deselection goes through SetSelected, so it asks OnChanging and reports OnChange, and a
    // refused one stays selected.
    for (int i = 0; i < sheet_.Count(); ++i)
        if (i != except && sheet_.Item(i).selected)
            SetSelected(i, false);
}

void TListViewEx::SetItemFocused(int index) {
    focused_ = sheet_.Valid(index) ? index : -1;
    viewport()->update();
}

void TListViewEx::SetMultiSelect(bool value) {
    multiSelect_ = value;
    if (!multiSelect_) {
        // The focused icon stays selected if it is; otherwise the first selected one does. With
        // nothing selected, keep is -1 and nothing needs clearing.
        const int keep = focused_ >= 0 && IsSelected(focused_) ? focused_ : GetSelected();
        if (keep >= 0)
            ClearSelection(keep);
    }
}

void TListViewEx::AlphaSort() {
    sheet_.AlphaSort(viewport()->width());
    updateScrollBars();
}

void TListViewEx::MakeVisible(int index) {
    if (!sheet_.Valid(index))
        return;
    const QRect r = sheet_.ItemRect(index);
    const QSize view = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Scrolls the least distance. An icon left of the view aligns its left edge, and one
    // overhanging the right aligns its right edge; the vertical case works the same way.
    if (r.left() < h->value())
        h->setValue(r.left());
    else if (r.left() + r.width() > h->value() + view.width())
        h->setValue(r.left() + r.width() - view.width());
    if (r.top() < v->value())
        v->setValue(r.top());
    else if (r.top() + r.height() > v->value() + view.height())
        v->setValue(r.top() + r.height() - view.height());
}

void TListViewEx::SetSmallImages(const QList<QPixmap>& images) {
    images_ = images;
    viewport()->update();
}

void TListViewEx::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QPoint offset = scrollOffset();
    // The exposed area is moved into sheet coordinates and the painter shifted back, so items are
    // tested and drawn at their sheet positions.
    const QRect exposed = event->rect().translated(offset);
    p.translate(-offset);
    p.setFont(font());
    const int h = sheet_.ItemHeight();
    for (int i = 0; i < sheet_.Count(); ++i) {
        const QRect r = sheet_.ItemRect(i);
        if (!r.intersects(exposed))
            continue;
        const IconItem& it = sheet_.Item(i);
        const QRect icon(r.left() + IconSheet::kPadding, r.top() + (h - IconSheet::kIconSize) / 2,
                         IconSheet::kIconSize, IconSheet::kIconSize);
        // An image index outside the list, negative ones included, draws a filled placeholder.
        if (it.imageIndex >= 0 && it.imageIndex < images_.size())
            p.drawPixmap(icon, images_[it.imageIndex]);
        else
            p.fillRect(icon, palette().color(QPalette::Mid));
        // The caption box starts kPadding before the caption and is kPadding wider on each side:
        // left + 16 + 4, width textWidth + 4. It therefore ends exactly at the item's right edge,
        // textWidth + 24.
        const QRect text(icon.right() + 1 + IconSheet::kGap - IconSheet::kPadding, r.top(),
                         it.textWidth + 2 * IconSheet::kPadding, h);
        if (it.selected) {
            p.fillRect(text, palette().brush(QPalette::Highlight));
            p.setPen(palette().color(QPalette::HighlightedText));
        } else {
            p.setPen(palette().color(QPalette::Text));
        }
        p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, platform::toUnicode(it.caption));
        // The dotted frame shows only while the view has keyboard focus; shrinking by one keeps
        // the one-pixel pen inside the box.
        if (i == focused_ && hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            p.drawRect(text.adjusted(0, 0, -1, -1));
        }
    }
}

void TListViewEx::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TListViewEx::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font changes the text height and every caption's width, so all captions are measured
    // again before the ranges are recomputed.
    if (event->type() == QEvent::FontChange) {
        sheet_.SetTextHeight(fontMetrics().height());
        for (int i = 0; i < sheet_.Count(); ++i)
            sheet_.SetCaption(i, sheet_.Item(i).caption, measure(sheet_.Item(i).caption));
        updateScrollBars();
    }
}

void TListViewEx::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int hit = GetItemAt(pos.x(), pos.y());
    const Qt::KeyboardModifiers mods = event->modifiers();
    // With multiple selection, Ctrl toggles the icon and Shift adds it. A right click on an
    // already selected icon keeps the selection as it is; any other click selects this icon alone.
    // In every case the clicked icon takes the focus.
    if (hit >= 0) {
        if (multiSelect_ && (mods & Qt::ControlModifier))
            SetSelected(hit, !IsSelected(hit));
        else if (multiSelect_ && (mods & Qt::ShiftModifier))
            SetSelected(hit, true);
        else if (!(event->button() == Qt::RightButton && IsSelected(hit))) {
            ClearSelection(hit);
            SetSelected(hit, true);
        }
        SetItemFocused(hit);
    } else if (!(mods & Qt::ControlModifier)) {
        ClearSelection();
    }
    // Sent after the selection has changed, in view coordinates.
    Q_EMIT OnMouseDown(event->button(), mods, pos.x(), pos.y());
}

void TListViewEx::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Q_EMIT OnMouseMove(event->buttons(), event->modifiers(), pos.x(), pos.y());
}

void TListViewEx::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Q_EMIT OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TListViewEx::enterEvent(QEnterEvent* event) {
    Q_EMIT OnMouseEnter();
    QAbstractScrollArea::enterEvent(event);
}

void TListViewEx::leaveEvent(QEvent* event) {
    Q_EMIT OnMouseLeave();
    QAbstractScrollArea::leaveEvent(event);
}
