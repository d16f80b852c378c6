/*
 * Turns a Qt printer into the plain PrinterMetrics record, and builds or adjusts printers.
 * readPrinter reports the current paper and the offered papers as Windows paper codes with CP932
 * names, along with orientation, copies, size and the printable rectangle in device dots. setPaper
 * matches a code against the same list that papersOf gives, so codes read back and codes set
 * agree. With no system queue, a PDF printer with fixed margins is used instead.
 */
#include "PrinterMetrics.h"

#include "platform/Cp932.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace print {
namespace {

// The papers a PDF printer offers.
const QPageSize::PageSizeId kPdfPapers[] = {
    QPageSize::A3, QPageSize::A4,     QPageSize::A5,    QPageSize::B4,
    QPageSize::B5, QPageSize::Letter, QPageSize::Legal,
};

// Margin on every side of the PDF printer, in millimetres; readPrinter later reports it as the
// left and top bands.
constexpr double kPdfBandMm = 5.0;

QList<QPageSize> papersOf(QPrinter& printer) {
    // A native queue reports its own papers; a PDF printer, or a queue that reports none, gets the
    // fixed list above.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QList<QPageSize> sizes = QPrinterInfo(printer).supportedPageSizes();
        if (!sizes.isEmpty())
            return sizes;
    }
    QList<QPageSize> sizes;
    for (QPageSize::PageSizeId id : kPdfPapers)
        sizes.append(QPageSize(id));
    return sizes;
}

} // namespace

PrinterMetrics readPrinter(QPrinter& printer) {
    PrinterMetrics m;
    m.printer = printer.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF")
                                                              : printer.printerName();
    const QPageLayout layout = printer.pageLayout();
    // The Windows code is the key shared with paperCodes and setPaper; GetPrintProperty fails when
    // it is missing from the list.
    m.paperCode = layout.pageSize().windowsId();
    for (const QPageSize& size : papersOf(printer)) {
        m.paperCodes.push_back(size.windowsId());
        m.paperNames.push_back(platform::toCp932(size.name()));
    }
    m.landscape = layout.orientation() == QPageLayout::Landscape;
    m.copies = printer.copyCount();
    // fullRect follows the orientation, so width and height are swapped in landscape.
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    m.widthTenthsMm = qRound(mm.width() * 10);
    m.heightTenthsMm = qRound(mm.height() * 10);
    m.dpiX = printer.logicalDpiX();
    m.dpiY = printer.logicalDpiY();
    // The page rectangle lies inside the paper rectangle; the offsets between them are the
    // non-printable bands.
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    m.paperW = paper.width();
    m.paperH = paper.height();
    m.left = page.left() - paper.left();
    m.top = page.top() - paper.top();
    m.printW = page.width();
    m.printH = page.height();
    return m;
}

std::unique_ptr<QPrinter> makePrinter() {
    // No queue at all: the PDF printer is used, with no output file name set.
    if (QPrinterInfo::availablePrinters().isEmpty())
        return makePdfPrinter(QString());
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    return printer;
}

std::unique_ptr<QPrinter> makePdfPrinter(const QString& pdfPath) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfPath);
    // Not full page, so pageRect excludes the margins set next and readPrinter sees them as bands.
    printer->setFullPage(false);
    printer->setPageMargins(QMarginsF(kPdfBandMm, kPdfBandMm, kPdfBandMm, kPdfBandMm),
                            QPageLayout::Millimeter);
    return printer;
}

QStringList systemPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

bool setPaper(QPrinter& printer, int paperCode) {
    for (const QPageSize& size : papersOf(printer))
        if (size.windowsId() == paperCode)
            return printer.setPageSize(size);
    return false;
}

void setLandscape(QPrinter& printer, bool landscape) {
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace print
