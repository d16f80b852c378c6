#pragma once
// What the print format needs to know about a printer: its paper list,
// settings and the printable area in device dots. Printers are the CUPS
// queues Qt sees; with none, a PDF printer stands in.

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace print {

struct PrinterMetrics {
    QString printer;                     ///< the printer's name ("PDF" for the PDF printer)
    int paperCode = 9;                   ///< Windows paper code of the current paper (9 = A4)
    std::vector<int> paperCodes;         ///< the printer's papers, in its own order
    std::vector<std::string> paperNames; ///< CP932, the same order
    bool landscape = false;
    int copies = 1;
    int widthTenthsMm = 0, heightTenthsMm = 0; ///< paper size as oriented
    int dpiX = 96, dpiY = 96;
    int paperW = 0, paperH = 0; ///< physical paper in dots
    int left = 0, top = 0;      ///< non-printable bands at left and top in dots
    int printW = 0, printH = 0; ///< printable area in dots
    int scale = 100;            ///< the printer's scaling percentage
};

/// Reads a printer's settings and metrics.
PrinterMetrics readPrinter(QPrinter& printer);

/// The system's default queue, or a PDF printer when there is none. High resolution.
std::unique_ptr<QPrinter> makePrinter();
/// A PDF printer writing to pdfPath (nothing is written until a page is
/// painted). High resolution, a printable band of 5 mm on each side.
std::unique_ptr<QPrinter> makePdfPrinter(const QString& pdfPath);

/// The names of the system's printers (CUPS queues); empty when none.
QStringList systemPrinters();

/// Sets the paper (Windows paper code) and orientation; false when the
/// code is not one of the printer's papers.
bool setPaper(QPrinter& printer, int paperCode);
void setLandscape(QPrinter& printer, bool landscape);

} // namespace print
