#pragma once
// Draws one laid-out page for the preview and for the printer: every
// character where the layout engine measured it (the measured widths are
// scaled, never measured again), vertical lines through the vertical
// glyphs, ruby and emphasis dots beside their bases, and the page number,
// header and footer. One function serves both surfaces; the preview draws
// at a zoom in layout pixels, the printer in device dots.

#include "PrintData.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

namespace print {

class SheetLayout;
struct SheetProperty;

struct PageView {
    bool printing = false;  ///< device dots of the printer (else layout pixels)
    bool preview = false;   ///< fill the page white first and draw the area frames
    int zoom = 100;         ///< percent
    int offX = 0, offY = 0; ///< where the paper's origin lies, layout pixels
    QString pageNumber;     ///< the number printed on the page
    /// The printer's printable area as a silver frame (preview only; off on
    /// reduced sheets, which frame the whole sheet instead).
    bool printableFrame = true;
};

/// Draws page `page` (0-based within the document) of doc. Returns the
/// index of the last display line drawn, -1 when nothing was drawn.
int TextView(QPainter& painter, const SheetLayout& layout, const PrintData& doc, int page,
             const PageView& view);

/// The reduced zoom of a sheet of n pages: 71 % of zoom for two, 50 % for four.
int reducedZoom(int pagesPerSheet, int zoom);

/// Where page k (0-based, in sheet order) of a sheet of n pages has its
/// paper origin, in layout pixels before the reduced zoom: two-up side by
/// side on portrait paper (vertical writing from the right), else one below
/// the other; four-up in quadrants, vertical writing from the right.
QPoint sheetPlace(const SheetProperty& sheet, int pagesPerSheet, int k);

/// The number printed on a global page.
using PageNumberOf = std::function<QString(int globalPage)>;

/// Draws a reduced sheet: the global pages in sheet order (-1: an empty
/// place) at their places, each through its own document, at the reduced
/// zoom of view.zoom. The preview gets a red frame of the sheet's
/// printable area at view.zoom.
void TextViewSheet(QPainter& painter, const SheetLayout& layout, const std::vector<PrintData>& docs,
                   const std::vector<int>& globals, int pagesPerSheet, const PageView& view,
                   const PageNumberOf& numberOf);

/// The pages of the reduced sheet that starts at global page `first` of
/// document `document`: up to count pages following it; with perDocument
/// a page outside the document is an empty place.
std::vector<int> sheetPages(const std::vector<PrintData>& docs, int document, int first, int count,
                            bool perDocument);

/// Two pages at 71 % (pages first, first + 1 of the current document).
void TextView2(QPainter& painter, const SheetLayout& layout, const std::vector<PrintData>& docs,
               int document, bool perDocument, int count, int first, const PageView& view,
               const PageNumberOf& numberOf);
/// Four pages at 50 %.
void TextView4(QPainter& painter, const SheetLayout& layout, const std::vector<PrintData>& docs,
               int document, bool perDocument, int count, int first, const PageView& view,
               const PageNumberOf& numberOf);

} // namespace print
