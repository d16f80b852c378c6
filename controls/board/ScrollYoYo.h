#pragma once
// TScrollYoYo: a square button for hands-free reading. A click arms it;
// once armed, the mouse leaving it starts a timer that reports a state,
// the farther the mouse from the button the larger, signed by the side it
// is on; the mouse coming back, any button release and the loss of the
// focus stop it. A second click disarms it.

#include <QPoint>
#include <QSize>
#include <QWidget>

class QTimer;

/// The direction in which the mouse's distance counts.
enum TScrollBarKind { sbHorizontal, sbVertical };

/// The state for a mouse at screen point mouse and a control whose top-left
/// corner is at screen point origin: 0 beside the control, otherwise one
/// more per stateBase pixels of distance; negative above and right of it,
/// positive below and left.
int ScrollYoYoState(TScrollBarKind orientation, QPoint mouse, QPoint origin, QSize size,
                    int stateBase);

class TScrollYoYo : public QWidget {
    Q_OBJECT

public:
    explicit TScrollYoYo(QWidget* parent = nullptr);

    TScrollBarKind GetOrientation() const { return orientation_; }
    void SetOrientation(TScrollBarKind value);
    /// Milliseconds between the state reports; takes effect at the next start.
    int GetInterval() const { return interval_; }
    /// Values below 1 are ignored.
    void SetInterval(int value);
    /// Pixels of distance per step of the state. Values below 1 are ignored.
    int GetStateBase() const { return stateBase_; }
    void SetStateBase(int value);

    bool GetArmed() const { return armed_; }
    bool GetRunning() const { return running_; }
    int GetState() const { return state_; }

    /// Starts reporting: captures the mouse and starts the timer.
    void YoYoOn();
    /// Stops reporting: releases the mouse and drops the timer.
    void YoYoOff();

    QSize sizeHint() const override { return QSize(24, 24); }

Q_SIGNALS:
    /// The state, on every tick while running and once at each start and
    /// stop. The handler may change it. Connect directly.
    void OnStateChange(int& State);
    void OnKillFocus();
    void OnClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Click();
    void TimerTick();

    TScrollBarKind orientation_ = sbVertical;
    int interval_ = 100;
    int stateBase_ = 7;
    bool armed_ = false;
    bool running_ = false;
    int state_ = 0;
    bool pressed_ = false;
    QTimer* timer_ = nullptr;
};
