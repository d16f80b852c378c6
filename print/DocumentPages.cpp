/*
 * Numbers the pages of all documents one after another as global pages. locate maps a global page
 * back to a document and a page within it, and draw scales the painter from the sheet's layout
 * pixels into the target before TextView paints that page.
 */
#include "DocumentPages.h"

#include "PageBody.h"
#include "SheetLayout.h"

#include <QPainter>

namespace print {

DocumentPages::DocumentPages(const SheetLayout& layout, const std::vector<PrintData>& docs)
    : layout_(layout), docs_(docs) {}

int DocumentPages::pageCount() const {
    int total = 0;
    for (const PrintData& doc : docs_)
        total += doc.PageCount;
    return total;
}

int DocumentPages::documentOf(int globalPage) const {
    int page = 0;
    return locate(globalPage, &page);
}

// For example, with page counts 3 and 2, global page 4 gives document 1, page 1; global page 5
// gives -1.
int DocumentPages::locate(int globalPage, int* page) const {
    if (globalPage < 0)
        return -1;
    int before = 0;
    for (std::size_t d = 0; d < docs_.size(); ++d) {
        if (globalPage < before + docs_[d].PageCount) {
            *page = globalPage - before;
            return static_cast<int>(d);
        }
        before += docs_[d].PageCount;
    }
    return -1;
}

void DocumentPages::draw(QPainter& painter, int globalPage, const QRectF& target) {
    int page = 0;
    const int d = locate(globalPage, &page);
    const SheetProperty& sheet = layout_.Sheet;
    // A sheet with zero width or height would make the scale below divide by zero, so nothing is
    // drawn.
    if (d < 0 || sheet.wp <= 0 || sheet.hp <= 0)
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / sheet.wp, target.height() / sheet.hp);
    PageView view;
    // Without setPageNumbers the printed number is the global index + 1.
    view.pageNumber = numberOf_ ? numberOf_(globalPage) : QString::number(globalPage + 1);
    TextView(painter, layout_, docs_[static_cast<std::size_t>(d)], page, view);
    painter.restore();
}

} // namespace print
