#pragma once
// Where the main window opens: the stored place when a screen shows enough
// of it to take hold of, else the same size on the primary screen.

#include <QList>
#include <QRect>

namespace mainwin {

/// The rectangle to open a window stored at `stored` on, given the screens'
/// available areas and the primary one's. A window counts as reachable when
/// some screen shows at least 40 x 20 pixels of its top strip (where the
/// caption is); otherwise it moves to the primary screen's top left,
/// shrunk to fit that screen.
QRect placeOnScreen(const QRect& stored, const QList<QRect>& screens, const QRect& primary);

} // namespace mainwin
