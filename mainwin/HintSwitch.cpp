/*
 * An event filter that swallows the tooltip events of every watched widget while hints are off and
 * lets all other events through.
 */
#include "HintSwitch.h"

#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace mainwin {

void HintSwitch::watch(QWidget* widget) {
    widget->installEventFilter(this);
    // Only the children present now are watched; widgets added later show their tooltips
    // regardless.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void HintSwitch::setHintsShown(bool shown) {
    m_shown = shown;
    if (!shown)
        QToolTip::hideText();
}

bool HintSwitch::eventFilter(QObject* watched, QEvent* event) {
    if (!m_shown && event->type() == QEvent::ToolTip)
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace mainwin
