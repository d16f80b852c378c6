/*
 * A bevelled QFrame that paints its own face and caption and turns a left-button press followed by
 * a release inside it into a click; when CanDown is set, each click also toggles between a
 * released look and a pressed look. SetCap and SetCol write both the shown value and the
 * remembered released value, while SetDown swaps the shown caption and colour between that
 * remembered pair and the DownCaption/DownColor pair. Hover is reported as enter and leave
 * signals, and so is keyboard focus for buttons marked as focus targets.
 */
#include "print/TSPanelButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace print {

TSPanelButton::TSPanelButton(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    // The face colour is read from the palette once, at construction, so a later palette change
    // does not alter the face until SetCol is called.
    color_ = palette().color(QPalette::Button);
    // The state at creation is the released one.
    releasedCaption_ = caption_;
    releasedColor_ = color_;
}

void TSPanelButton::SetCap(const QString& caption) {
    caption_ = caption;
    releasedCaption_ = caption;
    update();
}

void TSPanelButton::SetCol(const QColor& color) {
    color_ = color;
    releasedColor_ = color;
    update();
}

void TSPanelButton::SetDown(bool down) {
    // Returning early on the same state keeps a caption or colour set by SetCap or SetCol while
    // pressed on screen, instead of overwriting it with DownCaption or DownColor.
    if (down == down_)
        return;
    down_ = down;
    if (down) {
        setFrameShadow(QFrame::Sunken);
        caption_ = downCaption_;
        color_ = downColor_;
    } else {
        setFrameShadow(QFrame::Raised);
        caption_ = releasedCaption_;
        color_ = releasedColor_;
    }
    update();
}

void TSPanelButton::SetFocusTarget(bool on) {
    focusTarget_ = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void TSPanelButton::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}

void TSPanelButton::DrawDashAngle(const QColor& color) {
    dashColor_ = color;
    update();
}

QRect TSPanelButton::DashAngleRect() const {
    // The extra -1 on the right and bottom is needed because a 1-pixel pen strokes one pixel past
    // the rectangle. Example: a 40×20 control with bevel width 1 gives an inset of 5 and a
    // rectangle from (5,5) to (33,13), stroked out to (34,14), which is 5 pixels from every edge.
    const int inset = 2 * lineWidth() + 3;
    return rect().adjusted(inset, inset, -inset - 1, -inset - 1);
}

void TSPanelButton::paintEvent(QPaintEvent* event) {
    {
        // The painter lives in its own scope so it is closed before QFrame::paintEvent opens
        // another one, because a widget can be painted by only one painter at a time.
        QPainter painter(this);
        painter.fillRect(rect(), color_);
        painter.setPen(fontColor_);
        painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
        // dashColor_ starts invalid, so no dotted rectangle is drawn until DrawDashAngle receives
        // a valid colour.
        if (dashColor_.isValid()) {
            painter.setPen(QPen(dashColor_, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(DashAngleRect());
        }
    }
    QFrame::paintEvent(event); // the bevels over the face
}

void TSPanelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QFrame::mousePressEvent(event);
}

void TSPanelButton::mouseReleaseEvent(QMouseEvent* event) {
    // pressed_ is cleared before the test, so a release without a matching left press, or a second
    // release, never clicks; the release must also land inside the control, so dragging off
    // cancels the click.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (event->button() == Qt::LeftButton && wasPressed &&
        rect().contains(event->position().toPoint()))
        click();
    QFrame::mouseReleaseEvent(event);
}

void TSPanelButton::click() {
    // With CanDown the state flips first, so OnChange handlers and then OnClick handlers already
    // see the new Down value; without it only OnClick fires.
    if (canDown_) {
        SetDown(!down_);
        Q_EMIT OnChange(this);
    }
    Q_EMIT OnClick(this);
}

void TSPanelButton::enterEvent(QEnterEvent* event) {
    Q_EMIT OnMouseEnter(this);
    QFrame::enterEvent(event);
}

void TSPanelButton::leaveEvent(QEvent* event) {
    Q_EMIT OnMouseLeave(this);
    QFrame::leaveEvent(event);
}

void TSPanelButton::focusInEvent(QFocusEvent* event) {
    // Only focus targets report gaining focus as OnMouseEnter, so listeners handle keyboard focus
    // the same way they handle hover.
    if (focusTarget_)
        Q_EMIT OnMouseEnter(this);
    QFrame::focusInEvent(event);
}

void TSPanelButton::focusOutEvent(QFocusEvent* event) {
    if (focusTarget_)
        Q_EMIT OnMouseLeave(this);
    QFrame::focusOutEvent(event);
}

// Example: v = 150 at 50 percent with cvsDpiGap 1.0 gives trunc(150 × 100 ÷ 50 × 1.0) = 300;
// negative values truncate toward zero, and *stored is left untouched when percentage is 0.
bool capturePosition(int v, int percentage, double cvsDpiGap, int* stored) {
    if (percentage == 0)
        return false;
    *stored = int(std::trunc(double(v) * 100.0 / double(percentage) * cvsDpiGap));
    return true;
}

} // namespace print
