/*
 * Turns the mouse's distance from a small square control into a signed step count reported on a
 * timer. ScrollYoYoState does the arithmetic from screen coordinates; the widget holds the armed
 * and running flags and the current state. While armed, leaving the control calls YoYoOn, whose
 * timer ticks recompute and report the state. Entering it, moving over it, releasing a button or
 * losing the focus calls YoYoOff.
 */
#include "controls/board/ScrollYoYo.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimer>

int ScrollYoYoState(TScrollBarKind orientation, QPoint mouse, QPoint origin, QSize size,
                    int stateBase) {
    // A step below 1 becomes 1, keeping the divisions off zero. Division truncates toward zero, so
    // the ±1 makes the first pixel outside count. With origin y 100, height 24 and step 7, a mouse
    // at y 97 gives -3/7 - 1 = -1, at y 90 gives -2, and at y 130 gives (30-24)/7 + 1 = 1.
    if (stateBase < 1)
        stateBase = 1;
    if (orientation == sbVertical) {
        const int d = mouse.y() - origin.y();
        if (d < 0)
            return d / stateBase - 1;
        if (d < size.height())
            return 0;
        return (d - size.height()) / stateBase + 1;
    }
    // Horizontally the difference is taken the other way, so left of the control counts positive
    // and past its right edge negative.
    const int d = origin.x() - mouse.x();
    if (d > 0)
        return d / stateBase + 1;
    if (d < -size.width())
        return (d + size.width()) / stateBase - 1;
    return 0;
}

TScrollYoYo::TScrollYoYo(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
    resize(sizeHint());
}

void TScrollYoYo::SetOrientation(TScrollBarKind value) {
    orientation_ = value;
    update();
}

void TScrollYoYo::SetInterval(int value) {
    if (value >= 1)
        interval_ = value;
}

void TScrollYoYo::SetStateBase(int value) {
    if (value >= 1)
        stateBase_ = value;
}

void TScrollYoYo::YoYoOn() {
    if (running_)
        return;
    // The timer is made anew at each start, so it uses the interval set at that moment.
    if (isVisible())
        grabMouse();
    timer_ = new QTimer(this);
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, &TScrollYoYo::TimerTick);
    timer_->start();
    running_ = true;
    state_ = 0;
    update();
    Q_EMIT OnStateChange(state_);
}

void TScrollYoYo::YoYoOff() {
    if (!running_)
        return;
    if (mouseGrabber() == this)
        releaseMouse();
    delete timer_;
    timer_ = nullptr;
    running_ = false;
    state_ = 0;
    update();
    Q_EMIT OnStateChange(state_);
}

void TScrollYoYo::TimerTick() {
    if (!running_)
        return;
    const int state = ScrollYoYoState(orientation_, QCursor::pos(), mapToGlobal(QPoint(0, 0)),
                                      size(), stateBase_);
    // Any change of the state changes the sign drawn.
    if (state != state_) {
        state_ = state;
        update();
    }
    // The state is reported on every tick, changed or not. The signal passes state_ itself, so a
    // handler's change stays until the next tick.
    Q_EMIT OnStateChange(state_);
}

void TScrollYoYo::Click() {
    // Holding the focus means that losing it later reaches focusOutEvent, which stops the reports.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    armed_ = !armed_;
    update();
    Q_EMIT OnClick();
}

void TScrollYoYo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor background = palette().color(QPalette::Window);
    p.fillRect(rect(), background);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inner = rect().adjusted(5, 5, -5, -5);
    if (inner.isEmpty())
        return;
    if (!armed_) {
        p.fillRect(inner, Qt::black);
        return;
    }
    if (!running_ || state_ == 0) {
        // The pause sign.
        p.fillRect(inner, Qt::black);
        const int w = width();
        // The gap is a fifth of the width: at 24 pixels it covers x 10 to 13.
        p.fillRect(
            QRect(QPoint(w / 2 - w / 10, inner.top()), QPoint(w / 2 + w / 10 - 1, inner.bottom())),
            background);
        return;
    }
    QPolygon triangle;
    const int cx = (inner.left() + inner.right()) / 2;
    const int cy = (inner.top() + inner.bottom()) / 2;
    // The triangle points toward the mouse: up or down for a negative or positive vertical state,
    // right or left for a negative or positive horizontal one.
    if (orientation_ == sbVertical) {
        if (state_ < 0)
            triangle << inner.bottomLeft() << inner.bottomRight() << QPoint(cx, inner.top());
        else
            triangle << inner.topLeft() << inner.topRight() << QPoint(cx, inner.bottom());
    } else {
        if (state_ < 0)
            triangle << inner.topLeft() << inner.bottomLeft() << QPoint(inner.right(), cy);
        else
            triangle << inner.topRight() << inner.bottomRight() << QPoint(inner.left(), cy);
    }
    p.setBrush(Qt::black);
    p.drawPolygon(triangle);
}

void TScrollYoYo::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    pressed_ = event->button() == Qt::LeftButton && rect().contains(pos);
    Q_EMIT OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TScrollYoYo::mouseMoveEvent(QMouseEvent* event) {
    // While the mouse is captured, coming back over the control may not
    // arrive as an enter; a move over it stops the same way.
    if (running_ && rect().contains(event->position().toPoint()))
        YoYoOff();
}

void TScrollYoYo::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // A click needs a left press and a left release, both inside the control.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(pos);
    pressed_ = false;
    if (click)
        Click();
    // Any release stops the reports, after a click has toggled the armed state.
    YoYoOff();
    Q_EMIT OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TScrollYoYo::enterEvent(QEnterEvent* event) {
    YoYoOff();
    QWidget::enterEvent(event);
}

void TScrollYoYo::leaveEvent(QEvent* event) {
    if (armed_)
        YoYoOn();
    QWidget::leaveEvent(event);
}

void TScrollYoYo::focusOutEvent(QFocusEvent* event) {
    YoYoOff();
    QWidget::focusOutEvent(event);
    Q_EMIT OnKillFocus();
}
