#include "PositionCaption.h"

#include <QPainter>

namespace mainwin {

namespace {
// The width the position text is given: right end of the window less 120 to less 2.
constexpr int kWidth = 118;
} // namespace

PositionCaption::PositionCaption(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PositionCaption"));
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PositionCaption::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    update();
}

QSize PositionCaption::sizeHint() const {
    return QSize(kWidth, fontMetrics().height() + 2);
}

void PositionCaption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rect().adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, m_text);
}

} // namespace mainwin
