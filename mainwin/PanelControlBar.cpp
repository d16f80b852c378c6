/*
 * Builds six tool bars from the entry tables and places them by hand at pixel positions inside
 * this widget. It keeps each entry's QAction, so that one entry can be shown or hidden on its own.
 * Sizes come from one of two mode tables. SetToolButtons, setBarPlaces and setLarge change the
 * bars. ArrangeToolBars then snaps them into rows through the layout helper and sets the strip
 * height, which emits heightChanged on a change. Grip labels route their mouse events to
 * eventFilter. It moves one bar at a time, tracked by m_dragBar, and arranges all bars on release.
 */
#include "PanelControlBar.h"

#include "CommandImages.h"
#include "UiSizeStyle.h"
#include "controls/board/ScrollYoYo.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace mainwin {
namespace {

// Fixed size of every grip label, the same in both modes.
constexpr int kGripWidth = 10;
constexpr int kGripHeight = 22;

// Per-mode sizes: the bar (row) height, then the fixed width and height given to each button and
// to the scroll control.
struct ModeSizes {
    int bar, buttonWidth, buttonHeight;
};
constexpr ModeSizes kCompact{22, 19, 18};
constexpr ModeSizes kStandard{28, 25, 24};

// The grip: a sunken navy strip.
class GripStrip : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Fills all but a one-pixel border, then draws a dark top and left edge and a light bottom and
    // right edge, so the strip looks sunk in.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r.adjusted(1, 1, -1, -1), QColor(0x00, 0x00, 0x80)); // navy
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
};

// A button's object name: "ToolButton" and its command, except the four
// level buttons of the virtual bulk display, ToolButtonVE1 to ToolButtonVE4.
QString buttonName(const QString& command) {
    // For example "VELv2" gives "ToolButtonVE2", while any other command such as "Find" gives
    // "ToolButtonFind".
    if (command.startsWith(QLatin1String("VELv")))
        return QStringLiteral("ToolButtonVE") + command.mid(4);
    return QStringLiteral("ToolButton") + command;
}

} // namespace

// The bars must exist before setLarge and setBarPlaces, which both index m_bars without checking
// for null.
PanelControlBar::PanelControlBar(UiSizeStyle* style,
                                 const std::function<QAction*(const QString&)>& actionFor,
                                 const std::function<QMenu*(const QString&)>& menuFor,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PanelControlBar"));
    for (int bar = 0; bar < kToolBarCountMain; ++bar)
        buildBar(bar, style, actionFor, menuFor);
    // m_large is already false here, so oldRow equals the new row height and no bar is moved; this
    // call only applies the compact sizes and fits each bar.
    setLarge(false);
    ToolBarPlaces places;
    // Default places as x, y pairs: four bars on the first compact row (top 0) and two on the
    // second (top 22, one compact row down).
    const int defaults[kToolBarCountMain][2] = {{0, 0},   {161, 0}, {420, 0},
                                                {554, 0}, {0, 22},  {199, 22}};
    for (int bar = 0; bar < kToolBarCountMain; ++bar)
        places[static_cast<std::size_t>(bar)] = QPoint(defaults[bar][0], defaults[bar][1]);
    setBarPlaces(places);
    setStripHeight(73);
}

void PanelControlBar::buildBar(int bar, UiSizeStyle* style,
                               const std::function<QAction*(const QString&)>& actionFor,
                               const std::function<QMenu*(const QString&)>& menuFor) {
    // Each bar is a child of this widget with no layout, so only move and resize decide where it
    // sits.
    auto* tb = new QToolBar(this);
    tb->setObjectName(QString::fromLatin1(toolBarName(bar)));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setStyle(style);
    tb->setIconSize(QSize(16, 16));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // m_entries is indexed by the entry's global index e.index, not by its position within this
    // bar.
    m_bars[static_cast<std::size_t>(bar)] = tb;
    for (const ToolBarEntry& e : toolBarEntries(bar)) {
        QAction* entry = nullptr;
        switch (e.kind) {
        case ToolBarEntryKind::Grip: {
            auto* grip = new GripStrip(tb);
            grip->setObjectName(QStringLiteral("StaticTextHandle%1").arg(bar + 1));
            grip->setProperty("Tag", bar + 1);
            grip->setFixedSize(kGripWidth, kGripHeight);
            grip->setCursor(Qt::SizeAllCursor);
            grip->setToolTip(QString::fromUtf8(e.hint));
            // Mouse events on the grip reach eventFilter first, and that is how dragging works.
            grip->installEventFilter(this);
            m_grips[static_cast<std::size_t>(bar)] = grip;
            // QToolBar::addWidget returns the QAction that controls the widget's visibility in the
            // bar; storing it lets SetToolButtons hide a grip or button.
            entry = tb->addWidget(grip);
            break;
        }
        case ToolBarEntryKind::Separator:
            entry = tb->addSeparator();
            break;
        case ToolBarEntryKind::ScrollYoYo:
            // Listed in m_buttons so that setLarge gives the scroll control the same fixed size as
            // a button.
            m_yoyo = new TScrollYoYo(tb);
            m_yoyo->setObjectName(QStringLiteral("ScrollYoYo"));
            m_yoyo->SetOrientation(sbVertical);
            m_yoyo->SetInterval(100);
            m_yoyo->SetStateBase(7);
            m_yoyo->setToolTip(QString::fromUtf8(e.hint));
            m_buttons << m_yoyo;
            entry = tb->addWidget(m_yoyo);
            break;
        case ToolBarEntryKind::Button:
        case ToolBarEntryKind::MenuItem:
        case ToolBarEntryKind::DropDown: {
            auto* button = new QToolButton(tb);
            const QString name = QString::fromLatin1(e.command);
            button->setObjectName(buttonName(name));
            button->setStyle(style);
            button->setAutoRaise(true);
            button->setIconSize(QSize(16, 16));
            // A drop-down sets its own text, icon and tooltip and opens its menu at once on click
            // (InstantPopup). Other buttons take everything from the default action, so enabling
            // and checking follow the action. When actionFor gives nullptr the button stays
            // without an action.
            if (e.kind == ToolBarEntryKind::DropDown) {
                button->setText(QString::fromUtf8(e.caption));
                button->setIcon(commandImage(name));
                button->setToolTip(QString::fromUtf8(e.hint));
                if (QMenu* menu = menuFor(name))
                    button->setMenu(menu);
                button->setPopupMode(QToolButton::InstantPopup);
            } else if (QAction* a = actionFor(name)) {
                button->setDefaultAction(a);
            }
            m_buttons << button;
            entry = tb->addWidget(button);
            break;
        }
        }
        m_entries[static_cast<std::size_t>(e.index)] = entry;
    }
}

// Index outside 0 to kToolBarCountMain-1 gives nullptr; grip and entryAction check their ranges
// the same way.
QToolBar* PanelControlBar::GetToolBar(int index) const {
    return index >= 0 && index < kToolBarCountMain ? m_bars[static_cast<std::size_t>(index)]
                                                   : nullptr;
}

QLabel* PanelControlBar::grip(int index) const {
    return index >= 0 && index < kToolBarCountMain ? m_grips[static_cast<std::size_t>(index)]
                                                   : nullptr;
}

QAction* PanelControlBar::entryAction(int index) const {
    return index >= 0 && index < kToolBarEntryCount ? m_entries[static_cast<std::size_t>(index)]
                                                    : nullptr;
}

int PanelControlBar::rowHeight() const {
    return m_large ? kStandard.bar : kCompact.bar;
}

void PanelControlBar::setLarge(bool large) {
    // Read before m_large changes, so the move below can divide by the old row height. For
    // example, a bar at top 44 in compact mode is in row 44/22 = 2 and moves to 2*28 = 56 in
    // standard mode. Bars with a negative top (out of sight) keep it.
    const int oldRow = rowHeight();
    m_large = large;
    const ModeSizes& s = large ? kStandard : kCompact;
    // Resizing every button changes each bar's size hint, which is why fitBar runs for each bar
    // afterwards.
    for (QWidget* w : std::as_const(m_buttons))
        w->setFixedSize(s.buttonWidth, s.buttonHeight);
    for (int bar = 0; bar < kToolBarCountMain; ++bar) {
        QToolBar* tb = m_bars[static_cast<std::size_t>(bar)];
        tb->setFixedHeight(s.bar);
        // A bar keeps its row: row n of the old height is row n of the new.
        if (tb->y() >= 0 && oldRow != s.bar)
            tb->move(tb->x(), tb->y() / oldRow * s.bar);
        fitBar(bar);
    }
}

void PanelControlBar::fitBar(int bar) {
    QToolBar* tb = m_bars[static_cast<std::size_t>(bar)];
    // Invalidating the layout makes sizeHint count entries just shown, hidden or resized; the bar
    // then takes that width and one row's height.
    if (QLayout* layout = tb->layout())
        layout->invalidate();
    tb->resize(tb->sizeHint().width(), rowHeight());
}

// Walks every entry of every bar; e.bar tells which bar a grip belongs to.
void PanelControlBar::SetToolButtons(const ToolButtonFlags& flags) {
    for (const ToolBarEntry& e : toolBarEntries()) {
        QAction* a = m_entries[static_cast<std::size_t>(e.index)];
        const bool flag = flags[static_cast<std::size_t>(e.index)];
        switch (e.kind) {
        case ToolBarEntryKind::Separator:
            a->setVisible(true);
            break;
        case ToolBarEntryKind::ScrollYoYo:
            break;
        // The grip's flag stands for its whole bar. Off moves the bar out of sight and hides it.
        // On brings a bar with a negative top back to row 0, and the ArrangeToolBars call at the
        // end then snaps it into place.
        case ToolBarEntryKind::Grip: {
            a->setVisible(flag);
            QToolBar* tb = m_bars[static_cast<std::size_t>(e.bar)];
            if (!flag)
                tb->move(tb->x(), kHiddenBarTop);
            else if (tb->y() < 0)
                tb->move(tb->x(), 0);
            tb->setVisible(flag);
            break;
        }
        default:
            a->setVisible(flag);
            break;
        }
    }
    // Widths change with the entries just shown or hidden, so every bar is fitted before the rows
    // are arranged.
    for (int bar = 0; bar < kToolBarCountMain; ++bar)
        fitBar(bar);
    ArrangeToolBars();
}

ToolButtonFlags PanelControlBar::GetToolButtons() const {
    ToolButtonFlags flags{};
    for (const ToolBarEntry& e : toolBarEntries()) {
        bool shown = m_entries[static_cast<std::size_t>(e.index)]->isVisible();
        // A grip counts as shown only while its bar also has a top of 0 or more, so a bar out of
        // sight reads back as off even if its action is visible.
        if (e.kind == ToolBarEntryKind::Grip)
            shown = shown && m_bars[static_cast<std::size_t>(e.bar)]->y() >= 0;
        flags[static_cast<std::size_t>(e.index)] = shown;
    }
    return flags;
}

void PanelControlBar::setBarPlaces(const ToolBarPlaces& places) {
    for (int bar = 0; bar < kToolBarCountMain; ++bar) {
        QToolBar* tb = m_bars[static_cast<std::size_t>(bar)];
        const QPoint p = places[static_cast<std::size_t>(bar)];
        // A negative x is clamped to 0. A negative y means out of sight: the bar goes to
        // kHiddenBarTop, and both the bar and its first entry are hidden, so GetToolButtons reads
        // that grip as off.
        tb->move(std::max(0, p.x()), p.y() < 0 ? kHiddenBarTop : p.y());
        tb->setVisible(p.y() >= 0);
        m_entries[static_cast<std::size_t>(toolBarFirstEntry(bar))]->setVisible(p.y() >= 0);
    }
}

// Positions are returned as they stand, hidden tops included, so passing them back to setBarPlaces
// restores the same bars in and out of sight.
ToolBarPlaces PanelControlBar::barPlaces() const {
    ToolBarPlaces places;
    for (int bar = 0; bar < kToolBarCountMain; ++bar)
        places[static_cast<std::size_t>(bar)] = m_bars[static_cast<std::size_t>(bar)]->pos();
    return places;
}

BarRects PanelControlBar::barRects() const {
    BarRects rects;
    for (int bar = 0; bar < kToolBarCountMain; ++bar) {
        const QRect g = m_bars[static_cast<std::size_t>(bar)]->geometry();
        rects[static_cast<std::size_t>(bar)] = {g.x(), g.y(), g.width(), g.height()};
    }
    return rects;
}

// The helper works on plain rectangles: it changes their left and top and returns the height the
// rows need. Only positions are copied back; the bar sizes stay as they are.
void PanelControlBar::ArrangeToolBars() {
    BarRects rects = barRects();
    const int height = mainwin::ArrangeToolBars(rects);
    for (int bar = 0; bar < kToolBarCountMain; ++bar) {
        const BarRect& r = rects[static_cast<std::size_t>(bar)];
        m_bars[static_cast<std::size_t>(bar)]->move(r.left, r.top);
    }
    setStripHeight(height);
}

// Equal heights return early, so heightChanged is emitted only on a real change. m_height starts
// at 0, so the first call always applies and emits.
void PanelControlBar::setStripHeight(int height) {
    if (height == m_height)
        return;
    m_height = height;
    setFixedHeight(height);
    Q_EMIT heightChanged(height);
}

QSize PanelControlBar::sizeHint() const {
    return QSize(200, m_height);
}

QSize PanelControlBar::minimumSizeHint() const {
    return QSize(0, m_height);
}

bool PanelControlBar::eventFilter(QObject* watched, QEvent* event) {
    int bar = -1;
    // Finds which bar's grip sent the event. Objects that are not grips go to the base class.
    for (int i = 0; i < kToolBarCountMain; ++i)
        if (watched == m_grips[static_cast<std::size_t>(i)])
            bar = i;
    if (bar < 0)
        return QWidget::eventFilter(watched, event);
    QToolBar* tb = m_bars[static_cast<std::size_t>(bar)];
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Only a left press starts a drag, and only while no other bar is being dragged; any other
        // press is left to the grip.
        if (me->button() != Qt::LeftButton || m_dragBar >= 0)
            return false;
        m_dragBar = bar;
        // The press point is in grip coordinates. The grip moves with its bar, so later move
        // positions minus this point give the travel since the last move.
        m_dragStart = me->position().toPoint();
        // Raised so that the dragged bar paints above any bar it passes over.
        tb->raise();
        return true;
    }
    case QEvent::MouseMove: {
        if (m_dragBar != bar)
            return false;
        const QPoint travel = static_cast<QMouseEvent*>(event)->position().toPoint() - m_dragStart;
        BarRect r{tb->x(), tb->y(), tb->width(), tb->height()};
        // DragToolBar moves r by the travel within the strip's width and returns the height the
        // strip needs, which lets a drag grow the strip.
        const int height = DragToolBar(r, travel.x(), travel.y(), width(), m_height);
        tb->move(r.left, r.top);
        setStripHeight(height);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragBar != bar)
            return false;
        // Clearing m_dragBar before arranging lets the next press start a new drag. The release
        // then snaps every bar into rows.
        m_dragBar = -1;
        ArrangeToolBars();
        return true;
    default:
        return false;
    }
}

} // namespace mainwin
