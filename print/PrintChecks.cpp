/*
 * Builds the text checks shown before printing, in CP932. They cover blank-line detection, rubies
 * that run past their line, pages with no text that can be unmarked, and odd or even page
 * selection. Both reports return the same "no data" text when there are no documents. Page indexes
 * are global and count each document as at least one page, as the page list does.
 */
#include "print/PrintChecks.h"

#include "platform/Cp932.h"

namespace print {

namespace {

std::string cp932(const QString& text) {
    return platform::toCp932(text);
}

// Converted once, when the program's statics are initialised.
const std::string kNoData = cp932(QStringLiteral("データがありません."));

std::string number(long long n) {
    return std::to_string(n);
}

} // namespace

bool isBlankLine(std::string_view s) {
    // Treats ASCII spaces, tabs, CR, LF and the CP932 full-width space as blank. An empty string
    // is blank, and a lone 0x81 byte at the end is not.
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == 0x81 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x40) {
            i += 2; // full-width space
            continue;
        }
        return false;
    }
    return true;
}

int moveLineEndRubies(PrintData& document) {
    int moved = 0;
    const int lines = int(document.Lines.size());
    for (RubyStruct& r : document.Rubies) {
        // Rubies on the last line, or with no valid line, are left where they are.
        if (r.LIndex < 0 || r.LIndex + 1 >= lines)
            continue;
        // A ruby that starts at or past its line's end is moved to the start of the next line.
        if (r.LStart >= int(document.Lines[r.LIndex].size())) {
            ++r.LIndex;
            r.LStart = 0;
            ++moved;
        }
    }
    return moved;
}

std::string rubyCrossingReport(const std::vector<PrintData>& documents) {
    if (documents.empty())
        return kNoData;
    std::string entries;
    const std::string open = cp932(QStringLiteral("『")), close = cp932(QStringLiteral("』　")),
                      line = cp932(QStringLiteral("行目　"));
    for (const PrintData& d : documents) {
        for (const RubyStruct& r : d.Rubies) {
            const bool known = r.LIndex >= 0 && r.LIndex < int(d.Lines.size());
            // A ruby whose line index is out of range counts as sitting on an empty line, so it is
            // reported whenever LStart + BLen is positive. The sum is taken in long long.
            const long long length = known ? static_cast<long long>(d.Lines[r.LIndex].size()) : 0;
            if (length < static_cast<long long>(r.LStart) + r.BLen)
                entries += open + d.Title + close + number(static_cast<long long>(r.LIndex) + 1) +
                           line + r.Str + "\r\n";
        }
    }
    if (entries.empty())
        return cp932(QStringLiteral("ルビはすべて正常に表示されています."));
    return cp932(QStringLiteral("以下の行でルビが行を超えています.")) + entries;
}

EmptyPageReport findEmptyPages(const std::vector<PrintData>& documents, int linesPerPage) {
    EmptyPageReport report;
    if (documents.empty()) {
        report.noData = true;
        report.message = kNoData;
        return report;
    }
    if (linesPerPage < 1)
        linesPerPage = 1;
    const std::string open = cp932(QStringLiteral("　『")), close = cp932(QStringLiteral("』 P"));
    std::string emptyData, blankEnds;
    int first = 0; // global index of the document's first page
    for (const PrintData& d : documents) {
        const int pages = d.PageCount < 1 ? 1 : d.PageCount;
        const int last = first + pages - 1;
        if (isBlankLine(d.Text)) {
            // A wholly blank document is listed by its first page number, while its last page is
            // the one queued for unmarking.
            emptyData += open + d.Title + close + number(first + 1) + "\r\n";
            report.pagesToUnmark.push_back(last);
        } else {
            bool blank = true;
            // Lines from this index on belong to the last page: with 3 pages of 40 lines, it is
            // index 80. When the document has fewer lines, the loop does not run and the page
            // counts as blank.
            const std::size_t from = std::size_t(pages - 1) * std::size_t(linesPerPage);
            for (std::size_t i = from; i < d.Lines.size() && blank; ++i)
                blank = isBlankLine(d.Lines[i]);
            if (blank) {
                blankEnds += open + d.Title + close + number(last + 1) + "\r\n";
                report.pagesToUnmark.push_back(last);
            }
        }
        first += pages;
    }
    // The message is built even when both lists are empty.
    report.message = cp932(QStringLiteral("以下のテキストのないページから\r\n"
                                          "印刷チェックを外しますか？\r\n"
                                          "\r\n"
                                          "データ自体が空のページ\r\n")) +
                     emptyData + "\r\n" +
                     cp932(QStringLiteral("データ末尾で改行だけのページ\r\n")) + blankEnds;
    return report;
}

std::vector<bool> parityMarks(const std::vector<QString>& pageNumbers, bool odd) {
    std::vector<bool> marks;
    marks.reserve(pageNumbers.size());
    for (const QString& text : pageNumbers) {
        bool ok = false;
        const long long n = text.trimmed().toLongLong(&ok);
        // Text that does not parse is never marked. Since -3 % 2 is -1, negative odd numbers match
        // neither parity, while negative even numbers count as even.
        marks.push_back(ok && n % 2 == (odd ? 1 : 0));
    }
    return marks;
}

} // namespace print
