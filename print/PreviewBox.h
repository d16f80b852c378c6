#pragma once
// The preview area of Folioset's window: a surface of the zoomed paper's
// size inside a scroll box. It paints through the window's drawing function,
// scrolls the box when dragged and, in capture mode, reports where it was
// clicked instead.

#include <QWidget>
#include <functional>

class QScrollArea;

namespace print {

class PreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit PreviewBox(QScrollArea* scroll, QWidget* parent = nullptr);

    /// Draws the preview (the window's page or sheet).
    std::function<void(QPainter&)> paint;
    /// True while a click is to be reported rather than dragging.
    std::function<bool()> capturing = [] { return false; };

Q_SIGNALS:
    /// A click in capture mode, in preview pixels.
    void captured(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QScrollArea* scroll_;
    bool dragging_ = false;
    QPoint last_;
};

} // namespace print
