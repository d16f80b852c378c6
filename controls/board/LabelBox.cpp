#include "controls/board/LabelBox.h"

#include "platform/Cp932.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {

/// 0x00BBGGRR to QColor.
QColor bgrColor(std::uint32_t v) {
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

/// The rectangle with left <= right and top <= bottom: a label resized
/// inside out is drawn where it lies.
BoardRect normalized(const BoardRect& r) {
    return BoardRect{std::min(r.left, r.right), std::min(r.top, r.bottom),
                     std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

BoardRect rectOf(const Label_Data& l) {
    return normalized(BoardRect{l.left, l.top, l.right, l.bottom});
}

QRect toQRect(const BoardRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

/// Where a card's title is drawn: inside the frame, one pixel clear of it
/// at the left and right.
QRect titleRect(const BoardRect& r, int thickness) {
    const int th = std::max(thickness, 0);
    return QRect(r.left + th + 1, r.top + th, std::max(0, r.right - r.left - 2 * th - 2),
                 std::max(0, r.bottom - r.top - 2 * th));
}

/// Fills a frame of the given width just inside r with the painter's present
/// composition mode. The four strips do not overlap, so an inverting mode
/// inverts every pixel of the frame exactly once.
void fillFrame(QPainter& p, const BoardRect& r, int width, const QBrush& brush) {
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0 || width <= 0)
        return;
    if (2 * width >= w || 2 * width >= h) {
        p.fillRect(toQRect(r), brush);
        return;
    }
    p.fillRect(QRect(r.left, r.top, w, width), brush);
    p.fillRect(QRect(r.left, r.bottom - width, w, width), brush);
    p.fillRect(QRect(r.left, r.top + width, width, h - 2 * width), brush);
    p.fillRect(QRect(r.right - width, r.top + width, width, h - 2 * width), brush);
}

BoardRect inflated(const BoardRect& r, int by) {
    return BoardRect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

} // namespace

TLabelBox::TLabelBox(QWidget* parent) : QWidget(parent) {
    color_ = palette().color(QPalette::Base);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hint_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    hint_->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: black; border: 1px solid black; "
                       "padding: 1px; }"));
    hint_->setMaximumWidth(100);
    hint_->hide();
    resize(100, 100);
}

TLabelBox::~TLabelBox() = default;

int TLabelBox::CreateNewOne(const std::string& title, unsigned x, unsigned y, unsigned h,
                            unsigned w, std::uint32_t col, unsigned th) {
    const int result = board_.CreateNewOne(title, x, y, h, w, col, th);
    SetArea();
    ReDrawAllData();
    return result;
}

int TLabelBox::DeleteOne(unsigned index) {
    const int result = board_.DeleteOne(index);
    if (result >= 0 && !board_.GetLocked()) {
        SetArea();
        ReDrawAllData();
    }
    return result;
}

bool TLabelBox::ReCreateAllLabel(int count, const std::vector<std::string>& titles,
                                 const std::vector<int>& tops, const std::vector<int>& lefts,
                                 const std::vector<int>& heights, const std::vector<int>& widths,
                                 const std::vector<std::uint32_t>& colours,
                                 const std::vector<int>& thicknesses) {
    const bool done =
        board_.ReCreateAllLabel(count, titles, tops, lefts, heights, widths, colours, thicknesses);
    ReDrawAllData();
    return done;
}

void TLabelBox::SetSelIndex(unsigned index) {
    board_.SetSelIndex(index);
    ReDrawAllData();
}

int TLabelBox::SelectByPoint(int x, int y) {
    const int result = board_.SelectByPoint(x, y);
    if (result >= 0)
        ReDrawAllData();
    return result;
}

bool TLabelBox::GetSortedIndex(std::vector<int>& order) {
    const bool changed = board_.GetSortedIndex(order);
    if (changed)
        ReDrawAllData();
    return changed;
}

void TLabelBox::SetSelData_Title(const std::string& title) {
    board_.SetSelData_Title(title);
    ReDrawAllData();
}

void TLabelBox::SetSelData_X(unsigned value) {
    board_.SetSelData_X(value);
    SetArea();
    ReDrawAllData();
}

void TLabelBox::SetSelData_Y(unsigned value) {
    board_.SetSelData_Y(value);
    SetArea();
    ReDrawAllData();
}

void TLabelBox::SetSelData_H(unsigned value) {
    board_.SetSelData_H(value);
    SetArea();
    ReDrawAllData();
}

void TLabelBox::SetSelData_W(unsigned value) {
    board_.SetSelData_W(value);
    SetArea();
    ReDrawAllData();
}

void TLabelBox::SetSelData_Col(std::uint32_t value) {
    board_.SetSelData_Col(value);
    ReDrawAllData();
}

void TLabelBox::SetSelData_Th(unsigned value) {
    board_.SetSelData_Th(value);
    ReDrawAllData();
}

void TLabelBox::SetMinWidth(int value) {
    board_.SetMinWidth(value);
    SetArea();
    ReDrawAllData();
}

void TLabelBox::SetMinHeight(int value) {
    board_.SetMinHeight(value);
    SetArea();
    ReDrawAllData();
}

void TLabelBox::SetLabelHeight(int index, int height, bool repaint) {
    if (index < 0 || index >= board_.Count())
        return;
    const int oldBottom = board_.Label(index).bottom;
    board_.SetLabelHeight(index, height);
    if (!repaint)
        return;
    const Label_Data& l = board_.Label(index);
    SetArea();
    // The card as it was and as it is, with its frames.
    BoardRect r = rectOf(l);
    r.bottom = std::max(r.bottom, oldBottom);
    update(toQRect(inflated(r, std::max(l.thickness, 0) + 1)));
}

void TLabelBox::SetArea() {
    resize(board_.AreaWidth(), board_.AreaHeight());
}

void TLabelBox::SetFillMode(bool value) {
    fillMode_ = value;
    ReDrawAllData();
}

void TLabelBox::SetColor(const QColor& value) {
    color_ = value;
    ReDrawAllData();
}

void TLabelBox::SetFontColor(const QColor& value) {
    fontColor_ = value;
    ReDrawAllData();
}

void TLabelBox::SortLeft() {
    board_.SortLeft();
    SetArea();
    ReDrawAllData();
}

void TLabelBox::SortSeq() {
    board_.SortSeq();
    SetArea();
    ReDrawAllData();
}

bool TLabelBox::SortTre(const std::vector<std::string>& titles, std::vector<int>& order) {
    const bool changed = board_.SortTre(titles, order);
    SetArea();
    ReDrawAllData();
    return changed;
}

void TLabelBox::ReDrawAllData() {
    lastDragDamage_ = QRect();
    update();
}

QString TLabelBox::HintText() const {
    return hint_->text();
}

bool TLabelBox::HintVisible() const {
    return hint_->isVisible();
}

void TLabelBox::DrawLabel(QPainter& p, const Label_Data& label, bool selected) const {
    const BoardRect r = rectOf(label);
    const int th = label.thickness;
    const QColor colour = bgrColor(label.colour);
    if (selected) {
        // The outer frame inverts what lies under it, so it shows on any
        // background and any label colour.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        const BoardRect outer = inflated(r, th);
        const QBrush white(Qt::white);
        p.fillRect(QRect(outer.left, outer.top, outer.right - outer.left, th), white);
        p.fillRect(QRect(outer.left, r.bottom, outer.right - outer.left, th), white);
        p.fillRect(QRect(outer.left, r.top, th, r.bottom - r.top), white);
        p.fillRect(QRect(r.right, r.top, th, r.bottom - r.top), white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (fillMode_)
        p.fillRect(toQRect(r), colour);
    else
        fillFrame(p, r, th, QBrush(colour));
    // The title stays inside the frame: one that does not fit ends in "…"
    // and what still does not fit (a card lower than a line) is cut at the
    // card's inner edge, so that titles never cover the neighbouring cards.
    const QRect inner = titleRect(r, th);
    if (inner.isEmpty())
        return;
    const QString full = platform::toUnicode(label.title);
    QString title =
        QFontMetrics(p.font()).elidedText(full, Qt::ElideRight, inner.width(), Qt::TextSingleLine);
    // A card too narrow for even one character and the ellipsis (a new
    // card is 30 pixels wide) shows the title's first character rather than
    // the ellipsis alone.
    if (title == QStringLiteral("…") && full != title)
        title = full.left(full.at(0).isHighSurrogate() ? 2 : 1);
    p.save();
    p.setClipRect(inner, Qt::IntersectClip);
    p.setPen(fontColor_);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    p.restore();
}

void TLabelBox::DrawAData(QPainter& p, int style) const {
    const Label_Data& l = board_.Label(board_.GetSelIndex());
    const BoardRect r = rectOf(l);
    const QColor grey(0x80, 0x80, 0x80);
    if (style == 1)
        p.fillRect(toQRect(r), QBrush(grey, Qt::DiagCrossPattern));
    fillFrame(p, r, l.thickness, QBrush(grey));
}

void TLabelBox::PutTargetRect(QPainter& p, const BoardRect& r) const {
    p.fillRect(QRect(r.right - 2, r.bottom - 2, 4, 4), Qt::black);
}

void TLabelBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect area = event->rect();
    p.fillRect(area, color_);
    p.setFont(font());
    const int selection = board_.GetSelIndex();
    const LabelBoard::Drag drag = board_.GetDrag();

    for (int i = 0; i < board_.Count(); ++i) {
        if (i == selection)
            continue;
        const Label_Data& l = board_.Label(i);
        const BoardRect r = rectOf(l);
        // Titles stay inside their cards: a card outside the exposed area
        // (frame and selection frame included) is passed over.
        if (!toQRect(inflated(r, std::max(l.thickness, 0))).intersects(area))
            continue;
        DrawLabel(p, l, false);
    }

    if (drag == LabelBoard::Drag::None) {
        DrawLabel(p, board_.Label(selection), true);
        return;
    }
    // While dragging, the label stays drawn where the drag began and a grey
    // outline shows where it is now; the release repaints it in its place.
    Label_Data origin = board_.Label(selection);
    const BoardRect o = board_.DragOrigin();
    origin.left = o.left;
    origin.top = o.top;
    origin.right = o.right;
    origin.bottom = o.bottom;
    DrawLabel(p, origin, true);
    PutTargetRect(p, o);
    if (drag == LabelBoard::Drag::Resizing) {
        DrawAData(p, 1);
        PutTargetRect(p, board_.PutTargetRect());
    } else {
        DrawAData(p, 2);
    }
}

QRect TLabelBox::dragDamage() const {
    const Label_Data& l = board_.Label(board_.GetSelIndex());
    return toQRect(inflated(rectOf(l), std::max(l.thickness, 0) + 3));
}

void TLabelBox::HintIng(int x, int y) {
    QString text = QString::fromStdString(board_.HintText());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    hint_->setText(text);
    hint_->adjustSize();
    hint_->move(mapToGlobal(QPoint(x + 10, y + 10)));
    hint_->show();
}

void TLabelBox::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Q_EMIT OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (board_.GetLocked()) {
        board_.PressOther(pos.x(), pos.y());
        ReDrawAllData();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const LabelBoard::Drag drag = board_.PressLeft(pos.x(), pos.y());
    if (drag == LabelBoard::Drag::None)
        return;
    if (drag == LabelBoard::Drag::Resizing)
        setCursor(Qt::SizeFDiagCursor);
    ReDrawAllData();
    lastDragDamage_ = dragDamage();
    HintIng(pos.x(), pos.y());
}

void TLabelBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!board_.GetLocked() && (event->buttons() & Qt::LeftButton) &&
        board_.GetDrag() != LabelBoard::Drag::None) {
        if (board_.DragTo(pos.x(), pos.y())) {
            // The board grows at once, so the outline never leaves it; it
            // shrinks back, if need be, on release.
            if (board_.AreaWidth() > width() || board_.AreaHeight() > height())
                resize(std::max(width(), board_.AreaWidth()),
                       std::max(height(), board_.AreaHeight()));
            const QRect now = dragDamage();
            update(lastDragDamage_.united(now));
            lastDragDamage_ = now;
        }
        HintIng(pos.x(), pos.y());
    }
    Q_EMIT OnMouseMove(event->buttons(), event->modifiers(), pos.x(), pos.y());
}

void TLabelBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (board_.GetDrag() == LabelBoard::Drag::Resizing)
        unsetCursor();
    board_.Release();
    if (!board_.GetLocked())
        SetArea();
    hint_->hide();
    ReDrawAllData();
    Q_EMIT OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TLabelBox::keyPressEvent(QKeyEvent* event) {
    Q_EMIT OnKeyDown(event->key(), event->modifiers());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // The arrow keys belong to the board's owner, not to the scroll area.
        event->accept();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}
