/*
 * Keeps the stored rectangle when some screen shows at least 40 by 20 pixels of its top strip,
 * which is at most 30 pixels high; otherwise moves it to the primary area's top left, clipped to
 * that area's size.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace mainwin {

QRect placeOnScreen(const QRect& stored, const QList<QRect>& screens, const QRect& primary) {
    const QRect caption(stored.left(), stored.top(), stored.width(), std::min(stored.height(), 30));
    for (const QRect& s : screens) {
        const QRect seen = s.intersected(caption);
        if (seen.width() >= 40 && seen.height() >= 20)
            return stored;
    }
    // With no primary area to fall back on, the stored rectangle stands even when no screen shows
    // it.
    if (primary.isEmpty())
        return stored;
    return QRect(primary.topLeft(), QSize(std::min(stored.width(), primary.width()),
                                          std::min(stored.height(), primary.height())));
}

} // namespace mainwin
