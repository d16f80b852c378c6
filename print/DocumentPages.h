#pragma once
// The laid-out documents as the printing run and the preview take them:
// each global page is drawn by the page body, scaled from the paper's
// layout pixels into the slot it is given. The documents and the layout
// belong to the caller and must outlive this object.

#include "PrintData.h"
#include "PrintRun.h"

#include <QString>
#include <functional>
#include <vector>

namespace print {

class SheetLayout;

class DocumentPages : public PageSource {
public:
    DocumentPages(const SheetLayout& layout, const std::vector<PrintData>& docs);

    /// The number printed on a global page (default: global index + 1).
    void setPageNumbers(std::function<QString(int)> numberOf) { numberOf_ = std::move(numberOf); }

    int pageCount() const override;
    int documentOf(int globalPage) const override;
    void draw(QPainter& painter, int globalPage, const QRectF& target) override;

    /// The document of a global page and the page within it (-1: none).
    int locate(int globalPage, int* page) const;

private:
    const SheetLayout& layout_;
    const std::vector<PrintData>& docs_;
    std::function<QString(int)> numberOf_;
};

} // namespace print
