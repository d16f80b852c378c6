#pragma once
// The page list's numbers and print marks, apart from the tree that shows
// them, and where a global page index falls among the documents. Plain C++.

#include "print/PrintData.h"

#include <string>
#include <utility>
#include <vector>

namespace print {

/// One page node: the document it belongs to, its print mark and the page
/// number shown (the text the user may edit).
struct PageEntry {
    int document = 0;
    bool marked = true;
    std::string text;
    bool operator==(const PageEntry&) const = default;
};

/// The pages of the documents after a re-layout: all marked, numbered 1, 2,
/// 3 … across all documents in list order.
std::vector<PageEntry> freshPages(const std::vector<PrintData>& documents);

/// "すべて連続": from the first page's number (1 when it is not a number)
/// on, each marked page gets the next number; unmarked pages keep theirs.
void numberContinuously(std::vector<PageEntry>& pages);

/// "データ単位": the marked pages of each document are numbered from 1.
void numberPerDocument(std::vector<PageEntry>& pages);

/// The text a page node keeps after the user typed typed: the decimal form
/// of the number typed, or the current page index when it is not a number.
std::string editedPageNumber(const std::string& typed, int currentPage);

/// The document and page-in-document of global page index g, or {-1, -1}
/// past the last page.
std::pair<int, int> pageOf(const std::vector<PrintData>& documents, int g);

/// Page-in-document of global page g for document d; -1 when g is not one
/// of d's pages.
int pageInDocument(const std::vector<PrintData>& documents, int d, int g);

/// Sum of the documents' page counts.
int totalPages(const std::vector<PrintData>& documents);

/// Inserts doc after index after (-1, or an empty list: first); returns
/// the new document's index.
int insertDocumentAfter(std::vector<PrintData>& documents, int after, PrintData doc);

/// Moves document from to just before document before (a drag in the page
/// list); returns the moved document's new index, or -1 when nothing moved.
int moveDocumentBefore(std::vector<PrintData>& documents, int from, int before);

/// Removes document current; returns the new current index: 0 when the list
/// became empty, the one before otherwise (-1 after the first one went).
int deleteDocument(std::vector<PrintData>& documents, int current);

} // namespace print
