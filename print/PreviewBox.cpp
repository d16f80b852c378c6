/*
 * Paints the preview through the paint callback over a black background. Left-button drags scroll
 * the enclosing scroll area, unless capturing() asks for the click position instead.
 */
#include "PreviewBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace print {

PreviewBox::PreviewBox(QScrollArea* scroll, QWidget* parent) : QWidget(parent), scroll_(scroll) {
    setObjectName(QStringLiteral("PaintBox"));
    // The exposed rectangle is filled black in full, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRect(event->rect());
    p.fillRect(event->rect(), Qt::black);
    if (paint)
        paint(p);
}

void PreviewBox::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag or a capture.
    if (event->button() != Qt::LeftButton)
        return;
    if (capturing()) {
        Q_EMIT captured(event->position().toPoint());
        return;
    }
    // Dragging moves the scroll box under the hand, by screen position so
    // that the scrolling itself does not feed back.
    dragging_ = true;
    last_ = event->globalPosition().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void PreviewBox::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || scroll_ == nullptr)
        return;
    const QPoint now = event->globalPosition().toPoint();
    const QPoint d = now - last_;
    last_ = now;
    // The bars move opposite to the hand so the content follows it: moving right 10 pixels lowers
    // the horizontal value by 10.
    scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->value() - d.x());
    scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() - d.y());
}

void PreviewBox::mouseReleaseEvent(QMouseEvent* event) {
    Q_UNUSED(event);
    // Releasing any button ends the drag.
    if (dragging_) {
        dragging_ = false;
        unsetCursor();
    }
}

} // namespace print
