#pragma once
// The print format at work: the format record, the layout engine sized to
// one column of its text area, the printer's metrics, and the documents
// laid out into pages. Every change goes through a setter that checks its
// range, tells the user why a value is refused and keeps the old one.
//
// Units: a layout pixel is 1/96 inch; CvsDpiGap is printer dots per
// layout pixel.

#include "LayoutEngine.h"
#include "PcfFile.h"
#include "PrintData.h"
#include "PrinterMetrics.h"
#include "SheetProperty.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QPrinter;

namespace print {

/// The range message of the format setters.
inline const QString kRangeMessage = QStringLiteral("エラー：有効範囲を逸脱しています.");
inline const QString kRubyRangeMessage =
    QStringLiteral("ルビと本文の距離が有効範囲を逸脱しています.");

/// Kinsoku string normalisation: characters (a lead byte and its trail
/// byte form one) sorted by their CP932 code with ASCII letters folded to
/// small ones, exact duplicates dropped.
std::string normalizeForbidden(std::string_view chars);

enum class Side { Left, Top, Right, Bottom };

class SheetLayout {
public:
    SheetLayout();

    SheetProperty Sheet;
    LayoutEngine Eng;
    PrinterMetrics Printer;
    /// Printer dots per layout pixel.
    double CvsDpiGap = 1.0;
    /// The option flag: printer values of a format are not applied and the
    /// printer's scaling is ignored.
    bool OptionX = false;
    /// False while starting or loading: SetAreas changes nothing then.
    bool Ready = false;
    int TotalPages = 0;

    /// The documents laid out (owned by the window or the batch run).
    void SetDocuments(std::vector<PrintData>* docs) { docs_ = docs; }
    /// Messages for the user (range messages, refused keys).
    void SetMessenger(std::function<void(const QString&)> tell) { tell_ = std::move(tell); }
    /// (done, total) during a re-layout of all documents.
    void SetProgress(std::function<void(int, int)> progress) { progress_ = std::move(progress); }

    /// Reads the printer's settings and metrics into the record; with
    /// margins the text area becomes the printable area.
    bool GetPrintProperty(const PrinterMetrics& metrics, bool withMargins);
    /// Sizes the engine to one column of a W x H text area and lays out all
    /// documents. Refused (false, nothing changed) when a column would hold
    /// fewer than two characters or lines.
    bool SetAreas(int w, int h);
    /// Lays out one document; returns its page count.
    int SetTexts(int document);
    /// Lays out every document; returns the total page count.
    int RelayoutAll();

    // --- the setters (false: refused, the user told, nothing changed) -------
    bool SetSheetMargins(Side side, int value);
    bool SetCopies(int copies);
    bool SetFontAndDirection(bool vertical, const std::string& face, int size);
    bool SetCharNum(int n);
    bool SetCharGap(int gap);
    bool SetLineNum(int n);
    bool SetLineGap(int pitch);
    bool SetColumnNumAndGap(int count, int gap);
    void SetForbidden(bool lineTop, std::string_view chars);
    bool SetTateNakaYoko(int length);
    bool SetRubyMargin(int margin);
    bool SetRubyFontSize(int size);
    bool SetDecorationFontSize(DecorationFont& font, int size);

    /// Adds (on) or removes the title paragraphs of every document; removal
    /// takes off only what the title printing put there.
    void ApplyTitlePrinting(bool on);

    /// The start-up format: the 20 x 20 manuscript sheet on A4 landscape,
    /// vertical IPA Mincho, centred in the printable area with one cell of
    /// room below for a hanging character. Call after GetPrintProperty for
    /// an A4 landscape printer.
    void ManuscriptSheet();

    /// Applies a format file's values one by one through the setters.
    /// Keys whose values are refused keep the current value and are
    /// returned, each once ("Section/Key").
    QStringList ApplyFormat(const PcfContents& pcf);
    /// Loads a format file's values: unless the option flag is set its
    /// orientation, paper and copies go to the printer first, then the
    /// rest through ApplyFormat. Returns the refused keys.
    QStringList LoadFormat(const PcfContents& pcf, QPrinter& printer);

    /// The page-number position for "左下" (0), "中央下" (1), "右下" (2), in dots.
    DotPos GetPageNumPos(int kind) const;

    /// Layout pixels of the printer's bands and printable area.
    int BandLeft() const;
    int BandTop() const;
    int PrintableW() const;
    int PrintableH() const;
    /// Lines per column of the engine.
    int LinesPerColumn() const { return Eng.GetLineNumber(); }

    /// Millimetres of a device-dot length on an axis.
    int PToM(double dots, bool xAxis) const;

private:
    void tell(const QString& message) const;
    bool geometryFits(int w, int h);
    void readBack();
    void updateHangRoom();
    int columnExtent(int w, int h, int* across) const;

    std::vector<PrintData>* docs_ = nullptr;
    std::function<void(const QString&)> tell_;
    std::function<void(int, int)> progress_;
};

} // namespace print
