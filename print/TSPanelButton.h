#pragma once
// A bevelled panel that acts as a push button and, when allowed, as a
// toggle with its own caption and colour while pressed. The print program
// uses one as the page-number position capture button.

#include <QColor>
#include <QFrame>
#include <QString>

namespace print {

class TSPanelButton : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool CanDown READ GetCanDown WRITE SetCanDown)
    Q_PROPERTY(bool Down READ GetDown WRITE SetDown)
    Q_PROPERTY(bool FocusTarget READ GetFocusTarget WRITE SetFocusTarget)
    Q_PROPERTY(QString DownCaption READ GetDownCaption WRITE SetDownCaption)
    Q_PROPERTY(QColor DownColor READ GetDownColor WRITE SetDownColor)

public:
    explicit TSPanelButton(QWidget* parent = nullptr);

    /// The shown caption; setting it also makes it the released caption.
    QString GetCap() const { return caption_; }
    void SetCap(const QString& caption);
    /// The face colour; setting it also makes it the released colour.
    QColor GetCol() const { return color_; }
    void SetCol(const QColor& color);

    bool GetCanDown() const { return canDown_; }
    void SetCanDown(bool on) { canDown_ = on; }
    bool GetDown() const { return down_; }
    /// Pressed: bevels lowered, DownCaption on DownColor. Released: bevels
    /// raised, the remembered caption and colour. Same state: nothing.
    void SetDown(bool down);
    bool GetFocusTarget() const { return focusTarget_; }
    void SetFocusTarget(bool on);
    QString GetDownCaption() const { return downCaption_; }
    void SetDownCaption(const QString& caption) { downCaption_ = caption; }
    QColor GetDownColor() const { return downColor_; }
    void SetDownColor(const QColor& color) { downColor_ = color; }
    int GetBevelWidth() const { return lineWidth(); }
    void SetBevelWidth(int width) { setLineWidth(width); }
    /// The caption's text colour (white while the mouse is over a capture
    /// button, for instance).
    void SetFontColor(const QColor& color);

    /// Draws a 1-pixel dotted rectangle in color inside the control, inset
    /// by 2 × bevel width + 3 pixels; an invalid colour removes it.
    void DrawDashAngle(const QColor& color);
    /// Where DrawDashAngle draws, in the control's coordinates.
    QRect DashAngleRect() const;

Q_SIGNALS:
    void OnMouseEnter(TSPanelButton* sender);
    void OnMouseLeave(TSPanelButton* sender);
    void OnChange(TSPanelButton* sender);
    void OnClick(TSPanelButton* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void click();

    QString caption_;
    QColor color_;
    QString releasedCaption_;
    QColor releasedColor_;
    bool canDown_ = false;
    bool down_ = false;
    bool focusTarget_ = false;
    QString downCaption_;
    QColor downColor_ = Qt::gray;
    QColor fontColor_ = Qt::black;
    QColor dashColor_;
    bool pressed_ = false;
};

/// What a capture click at preview coordinate v stores at the given zoom:
/// trunc(v × 100 ÷ percentage × cvsDpiGap). False for a zero zoom.
bool capturePosition(int v, int percentage, double cvsDpiGap, int* stored);

} // namespace print
