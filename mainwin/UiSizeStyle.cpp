/*
 * Adjusts a proxy style: with the large flag set, menu items are 20 pixels high and menu
 * separators 15, while tool bar frames, margins and spacing are always 0, separators 6 wide and
 * icons 16.
 */
#include "UiSizeStyle.h"

#include <QStyleOptionMenuItem>

namespace mainwin {

UiSizeStyle::UiSizeStyle() = default;

QSize UiSizeStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                    const QSize& size, const QWidget* widget) const {
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Only the height is replaced; the width keeps what the base style computed.
    if (m_large && type == CT_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
            s.setHeight(item->menuItemType == QStyleOptionMenuItem::Separator ? 15 : 20);
    }
    return s;
}

int UiSizeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
    switch (metric) {
    case PM_ToolBarFrameWidth:
    case PM_ToolBarItemMargin:
    case PM_ToolBarItemSpacing:
        return 0;
    case PM_ToolBarSeparatorExtent:
        return 6;
    case PM_ToolBarIconSize:
    case PM_SmallIconSize:
        return 16;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace mainwin
