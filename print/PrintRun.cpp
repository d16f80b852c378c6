/*
 * Turns the marked global pages into printed sheets. planSheets groups page indices into sheets,
 * sheetSlots gives the rectangles that a sheet's pages fill, and drawSheets paints each page
 * through the PageSource into a QPrinter. PrintRun::run ties these together: it draws into a PDF
 * in a temporary folder and hands the file to a submitter or to submitToQueue. running_ keeps one
 * run at a time, and abort() takes effect between sheets.
 */
#include "print/PrintRun.h"

#include "platform/PrintQueue.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <utility>

namespace print {

std::vector<std::vector<int>> planSheets(const PageSource& source, const std::vector<bool>& marks,
                                         const SheetPlan& plan) {
    // Any count other than 2 or 4 means one page per sheet.
    const int n = plan.pagesPerSheet == 2 || plan.pagesPerSheet == 4 ? plan.pagesPerSheet : 1;
    std::vector<std::vector<int>> sheets;
    std::vector<int> sheet;
    const int pages = source.pageCount();
    // Take two documents of 3 and 2 pages (globals 0-2 and 3-4), all marked, printed two-up. Per
    // document this gives {0,1},{2},{3,4}; across documents it gives {0,1},{2,3},{4}. Unmarked
    // pages take no slot, and marks shorter than the page count leave the remaining pages
    // unmarked.
    for (int g = 0; g < pages; ++g) {
        if (g < int(marks.size()) && marks[g]) {
            sheet.push_back(g);
            if (int(sheet.size()) == n)
                sheets.push_back(std::exchange(sheet, {}));
        }
        // Per document, a sheet ends with its document's last page.
        const bool documentEnds =
            g + 1 == pages || source.documentOf(g + 1) != source.documentOf(g);
        if (plan.perDocument && documentEnds && !sheet.empty())
            sheets.push_back(std::exchange(sheet, {}));
    }
    // Pages left over make a final partial sheet.
    if (!sheet.empty())
        sheets.push_back(std::move(sheet));
    return sheets;
}

std::vector<QRectF> sheetSlots(const QRectF& paper, int pagesPerSheet, bool vertical) {
    const qreal x = paper.left(), y = paper.top(), w = paper.width(), h = paper.height();
    // Here w and h belong to the paper already turned by drawSheets. For a 2970 × 2100 paper, each
    // slot is 1491 wide and 2108.7 high, with the first slot at the left and the second beside it.
    if (pagesPerSheet == 2) {
        // The paper is turned: a page is h wide and w high, drawn at 71 %.
        // Portrait pages (now side by side) fill from the right in vertical
        // writing; landscape pages go one below the other.
        const qreal pw = h * 0.71, ph = w * 0.71;
        const QRectF first(x, y, pw, ph);
        if (w > h) {
            const QRectF second(x + pw, y, pw, ph);
            return vertical ? std::vector<QRectF>{second, first}
                            : std::vector<QRectF>{first, second};
        }
        return {first, QRectF(x, y + ph, pw, ph)};
    }
    if (pagesPerSheet == 4) {
        const QRectF tl(x, y, w / 2, h / 2), tr(x + w / 2, y, w / 2, h / 2),
            bl(x, y + h / 2, w / 2, h / 2), br(x + w / 2, y + h / 2, w / 2, h / 2);
        // In vertical writing the order is right to left, then top to bottom; otherwise it is left
        // to right.
        return vertical ? std::vector<QRectF>{tr, tl, br, bl} : std::vector<QRectF>{tl, tr, bl, br};
    }
    // Any other count puts one page on the whole paper.
    return {paper};
}

namespace {

/// Gives the printer back its orientation and page mode whichever way the
/// drawing ends.
class PrinterRestore {
public:
    // Records the orientation and full-page mode on construction; the destructor puts them back on
    // every return of drawSheets, including when the painter fails to begin.
    explicit PrinterRestore(QPrinter& printer)
        : printer_(printer), orientation_(printer.pageLayout().orientation()),
          fullPage_(printer.fullPage()) {}
    ~PrinterRestore() {
        printer_.setFullPage(fullPage_);
        printer_.setPageOrientation(orientation_);
    }
    QPageLayout::Orientation orientation() const { return orientation_; }

private:
    QPrinter& printer_;
    QPageLayout::Orientation orientation_;
    bool fullPage_;
};

} // namespace

int drawSheets(QPrinter& printer, PageSource& source, const std::vector<std::vector<int>>& sheets,
               const SheetPlan& plan, const std::function<bool()>& betweenSheets) {
    // With no sheet, the printer is left untouched.
    if (sheets.empty())
        return 0;
    PrinterRestore restore(printer);
    if (plan.pagesPerSheet == 2)
        printer.setPageOrientation(restore.orientation() == QPageLayout::Portrait
                                       ? QPageLayout::Landscape
                                       : QPageLayout::Portrait);
    // Pages are placed on the whole paper; the layout keeps to the
    // printable area itself.
    printer.setFullPage(true);
    QPainter painter;
    // -1 sets a painter that could not begin apart from any count of drawn sheets.
    if (!painter.begin(&printer))
        return -1;
    // Slots are computed once, from the paper size after the orientation change, so it is the
    // turned paper that is measured.
    const QRectF paper(QPointF(0, 0), printer.paperRect(QPrinter::DevicePixel).size());
    const std::vector<QRectF> slots = sheetSlots(paper, plan.pagesPerSheet, plan.vertical);
    int drawn = 0;
    for (const std::vector<int>& sheet : sheets) {
        // A new page is begun only between sheets; if it fails, the count falls short and run
        // reports that the PDF could not be made.
        if (drawn > 0 && !printer.newPage())
            break;
        // Pages beyond the available slots are not drawn, and save/restore keeps one page's
        // painter state from reaching the next.
        for (size_t k = 0; k < sheet.size() && k < slots.size(); ++k) {
            painter.save();
            source.draw(painter, sheet[k], slots[k]);
            painter.restore();
        }
        ++drawn;
        // The hook runs after the last sheet too, so an abort at that point still counts.
        if (betweenSheets && !betweenSheets())
            break;
    }
    painter.end();
    return drawn;
}

PrintOutcome PrintRun::run(PageSource& source, const std::vector<bool>& marks,
                           const PrintSettings& settings) {
    // Busy is checked first, so a run started from inside the between-sheets hook returns at once.
    if (running_)
        return {PrintOutcome::Busy, 0, {}};
    if (source.pageCount() <= 0)
        return {PrintOutcome::NoData, 0, QStringLiteral("印刷するデータがありません.")};
    // Planning comes before running_ is set, so the early returns below leave the run idle.
    const std::vector<std::vector<int>> sheets = planSheets(source, marks, settings.plan);
    // Nothing is begun without a page: a begun job would print a blank sheet.
    if (sheets.empty())
        return {
            PrintOutcome::NothingMarked, 0,
            QStringLiteral("印刷チェックの付いたページがありません.\r\n何も印刷しませんでした.")};

    running_ = true;
    // An abort left over from an earlier run is cleared here.
    abortRequested_ = false;
    // Finish resets running_ on every return from here on.
    struct Finish {
        bool& running;
        ~Finish() { running = false; }
    } finish{running_};

    // QTemporaryDir removes the folder and the PDF when run returns, so the hand-over must finish
    // within this call.
    QTemporaryDir folder;
    if (!folder.isValid())
        return {PrintOutcome::Failed, 0, QStringLiteral("印刷用のPDFファイルを作れません.")};
    const QString pdf = folder.filePath(QStringLiteral("FoliosetDocument.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // An invalid layout leaves QPrinter's own default page layout in place.
    if (settings.layout.isValid())
        printer.setPageLayout(settings.layout);
    printer.setDocName(QString::fromLatin1(kJobTitle));
    printer.setCreator(QStringLiteral("Folioset"));

    // A hook set with setBetweenSheets replaces event processing; either way, an abort() made
    // meanwhile stops drawing after the current sheet.
    const int drawn = drawSheets(printer, source, sheets, settings.plan, [this] {
        if (betweenSheets_)
            betweenSheets_();
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        return !abortRequested_;
    });
    // Abort is checked first because an aborted run also draws fewer sheets, and an abort after
    // the last sheet must still send nothing.
    if (abortRequested_)
        return {PrintOutcome::Aborted, 0,
                QStringLiteral("印刷を中止しました.\r\nプリンタには何も送っていません.")};
    // A shortfall, including -1 from a painter that would not begin, means the PDF is incomplete.
    if (drawn != int(sheets.size()))
        return {PrintOutcome::Failed, 0, QStringLiteral("印刷用のPDFファイルを作れません.")};

    if (submitter_)
        return submitter_(settings.queue, pdf, settings.copies);
    return submitToQueue(settings.queue, pdf, settings.copies);
}

PrintOutcome submitToQueue(const QString& queue, const QString& pdf, int copies) {
    const platform::PrintQueueAnswer answer =
        platform::submitPdf(queue, pdf, QString::fromLatin1(kJobTitle), copies);
    // Only an accepted answer yields Sent with the queue's job id.
    if (!answer.accepted())
        return {PrintOutcome::Refused, 0,
                QStringLiteral("印刷できませんでした.\r\n") + answer.reason};
    return {
        PrintOutcome::Sent, answer.jobId,
        QStringLiteral("プリンタ「%1」に印刷ジョブ %2 を送りました.").arg(queue).arg(answer.jobId)};
}

} // namespace print
