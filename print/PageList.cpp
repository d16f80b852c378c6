/*
 * Keeps the page list's numbering and print marks as plain data, and maps global page indexes onto
 * documents. freshPages, pageOf and totalPages count a document whose PageCount is below 1 as one
 * page, so their indexes agree with each other. The numbering functions rewrite only the text of
 * marked entries. The document functions edit the document vector by index and return the index
 * the caller should treat as current.
 */
#include "PageList.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace print {
namespace {

// Accepts a decimal integer with surrounding spaces and an optional leading sign, within the
// 32-bit range. For example, " +12 " gives 12, while "1 2" fails because from_chars stops at the
// inner space.
bool readInt(std::string_view text, long long* value) {
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return false;
    text.remove_prefix(b);
    // The earlier check guarantees a non-space character, so find_last_not_of finds one and only
    // the trailing spaces are cut.
    text.remove_suffix(text.size() - text.find_last_not_of(' ') - 1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && *value >= INT32_MIN &&
           *value <= INT32_MAX;
}

} // namespace

std::vector<PageEntry> freshPages(const std::vector<PrintData>& documents) {
    std::vector<PageEntry> pages;
    int n = 0;
    for (std::size_t d = 0; d < documents.size(); ++d)
        for (int p = 0; p < std::max(1, documents[d].PageCount); ++p)
            pages.push_back({static_cast<int>(d), true, std::to_string(++n)});
    return pages;
}

void numberContinuously(std::vector<PageEntry>& pages) {
    if (pages.empty())
        return;
    long long first = 1;
    // The first entry's text sets the start even when that entry is unmarked. A first page reading
    // "5" makes the first marked page 5 and the next one 6.
    if (!readInt(pages.front().text, &first))
        first = 1;
    long long n = first - 1;
    for (PageEntry& p : pages)
        if (p.marked)
            p.text = std::to_string(++n);
}

void numberPerDocument(std::vector<PageEntry>& pages) {
    int document = -1;
    int n = 0;
    for (PageEntry& p : pages) {
        if (p.document != document) {
            document = p.document;
            // The count restarts at each change of document index, so entries must come grouped by
            // document, as freshPages and the view give them.
            n = 0;
        }
        if (p.marked)
            p.text = std::to_string(++n);
    }
}

std::string editedPageNumber(const std::string& typed, int currentPage) {
    long long value = 0;
    // The typed text is normalised, so " 07" becomes "7".
    return readInt(typed, &value) ? std::to_string(value) : std::to_string(currentPage);
}

std::pair<int, int> pageOf(const std::vector<PrintData>& documents, int g) {
    if (g < 0)
        return {-1, -1};
    int before = 0;
    for (std::size_t d = 0; d < documents.size(); ++d) {
        const int count = std::max(1, documents[d].PageCount);
        // With page counts {3, 0, 2}, g=3 passes the first document (before=3) and falls in the
        // second, which counts as one page, giving {1, 0}. g=5 gives {2, 1}, and g=6 is past the
        // end.
        if (g < before + count)
            return {static_cast<int>(d), g - before};
        before += count;
    }
    return {-1, -1};
}

int pageInDocument(const std::vector<PrintData>& documents, int d, int g) {
    const auto [doc, page] = pageOf(documents, g);
    return doc == d ? page : -1;
}

int totalPages(const std::vector<PrintData>& documents) {
    int total = 0;
    for (const PrintData& d : documents)
        total += std::max(1, d.PageCount);
    return total;
}

int insertDocumentAfter(std::vector<PrintData>& documents, int after, PrintData doc) {
    const int at = documents.empty() || after < 0
                       ? 0
                       : std::min(after + 1, static_cast<int>(documents.size()));
    documents.insert(documents.begin() + at, std::move(doc));
    return at;
}

int moveDocumentBefore(std::vector<PrintData>& documents, int from, int before) {
    const int count = static_cast<int>(documents.size());
    if (from < 0 || from >= count || before < 0 || before >= count || from == before)
        return -1;
    PrintData moved = std::move(documents[static_cast<std::size_t>(from)]);
    documents.erase(documents.begin() + from);
    // Erasing shifts later indexes down by one. With from=0 and before=3, the document is
    // re-inserted at 2, still in front of the document that was at 3.
    const int at = before > from ? before - 1 : before;
    documents.insert(documents.begin() + at, std::move(moved));
    return at;
}

int deleteDocument(std::vector<PrintData>& documents, int current) {
    if (current < 0 || current >= static_cast<int>(documents.size()))
        return current;
    documents.erase(documents.begin() + current);
    if (documents.empty())
        return 0;
    // Deleting the first of several documents returns -1.
    return current - 1;
}

} // namespace print
