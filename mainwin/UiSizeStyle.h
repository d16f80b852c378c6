#pragma once
// The sizes the two size modes give to menus and tool bars where the
// platform style decides them: in the standard mode menu items are 20
// high and separators 15; tool bars have no frame and no gaps, so a bar
// is as wide as its buttons.

#include <QProxyStyle>

namespace mainwin {

class UiSizeStyle : public QProxyStyle {
    Q_OBJECT
public:
    UiSizeStyle();

    bool large() const { return m_large; }
    void setLarge(bool large) { m_large = large; }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;

private:
    bool m_large = false;
};

} // namespace mainwin
