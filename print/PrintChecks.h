#pragma once
// The checks a user runs before printing, over the laid-out documents:
// annotations that run past their line's end, pages without text, and the
// odd/even page marks. Plain C++ over CP932 bytes; the messages come back as
// CP932 text for the message box.

#include "print/PrintData.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace print {

/// True when the display line holds nothing but blanks (half- or full-width
/// spaces, tabs, line ends): a line with one character is not empty.
bool isBlankLine(std::string_view cp932);

/// Moves each annotation whose base begins at or past its line's end to the
/// start of the next display line, when there is one. Run after layout and
/// before paging, so that no annotation hangs below a column's last line.
/// Returns how many were moved.
int moveLineEndRubies(PrintData& document);

/// "ルビ・傍点の行またぎチェック": the message listing every annotation whose
/// base runs past its display line (an annotation on a line that does not
/// exist counts as running past), or the all-clear; "データがありません."
/// without documents.
std::string rubyCrossingReport(const std::vector<PrintData>& documents);

/// "テキストのないページを探す".
struct EmptyPageReport {
    bool noData = false; ///< no documents: message is "データがありません."
    std::string message; ///< the question (or the no-data text), CP932
    /// Global page indices (0-based) that Yes unmarks: the last page of each
    /// document listed.
    std::vector<int> pagesToUnmark;
};

/// linesPerPage: display lines on one page (lines × columns of the format);
/// a document's last page holds its lines from (PageCount - 1) × linesPerPage.
EmptyPageReport findEmptyPages(const std::vector<PrintData>& documents, int linesPerPage);

/// The odd (or even) page marks from the page numbers shown in the list:
/// a number whose remainder by 2, with the number's sign, is 1 (or 0) is
/// marked; a text that is not a number is never marked.
std::vector<bool> parityMarks(const std::vector<QString>& pageNumbers, bool odd);

} // namespace print
