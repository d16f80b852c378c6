#pragma once
// Draws one laid-out page for the preview and for the printer: every
// character where the layout engine measured it (the measured widths are
// scaled, never measured again), vertical lines through the vertical
// glyphs, ruby and emphasis dots beside their bases, and the page number,
// header and footer. One function serves both surfaces; the preview draws
// at a zoom in layout pixels, the printer in device dots.

#include "PrintData.h"

#include <QString>

class QPainter;

namespace print {

class SheetLayout;

struct PageView {
    bool printing = false;  ///< device dots of the printer (else layout pixels)
    bool preview = false;   ///< fill the page white first and draw the area frames
    int zoom = 100;         ///< percent
    int offX = 0, offY = 0; ///< where the paper's origin lies, layout pixels
    QString pageNumber;     ///< the number printed on the page
};

/// Draws page `page` (0-based within the document) of doc. Returns the
/// index of the last display line drawn, -1 when nothing was drawn.
int TextView(QPainter& painter, const SheetLayout& layout, const PrintData& doc, int page,
             const PageView& view);

} // namespace print
