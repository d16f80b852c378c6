/*
 * Turns file bytes into PrintData documents for the print list. readIntakeFile reads a file up to
 * a size cap. textDocument and hierarchicalDocuments both normalise line breaks to CR LF, expand
 * tabs and pass the text to takeAnnotations. That step optionally converts Aozora notation, then
 * moves the inline ruby notation out of the text into SourceRubies. Heading titles are checked by
 * titleFileProblem before their section can become a document.
 */
#include "JobIntake.h"

#include "core/AozoraNotation.h"
#include "core/ItemText.h"
#include "core/TitleRules.h"
#include "platform/Cp932.h"
#include "platform/FileRead.h"

#include <QFile>
#include <QFileInfo>

namespace print {
namespace {

/// Splits CR LF text into its lines (a last line without CR LF counts).
std::vector<std::string_view> splitLines(std::string_view text) {
    // Example: "a\r\nb\r\n" gives "a" and "b". A trailing CR LF adds no empty last line, because
    // the loop stops once pos reaches the end. The views point into `text`, so it must outlive
    // them.
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos)
            lf = text.size();
        std::size_t end = lf;
        if (end > pos && text[end - 1] == '\r')
            --end;
        lines.push_back(text.substr(pos, end - pos));
        pos = lf + 1;
    }
    return lines;
}

/// Every tab becomes four blanks (a tab byte is never part of a
/// double-byte character).
std::string expandTabs(std::string_view text) {
    // Tabs get a fixed four blanks, not alignment to tab stops.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t')
            out.append(4, ' ');
        else
            out.push_back(c);
    }
    return out;
}

/// Converts the chosen notation and takes the annotations out of text.
void takeAnnotations(PrintData& doc, std::string text, const IntakeOptions& options) {
    // Aozora notation is rewritten into the inline notation first, so a single parser handles both
    // ruby types.
    if (options.rubyType == kRubyTypeAozora)
        text = aozoraToInline(text, options.rubyDiv);
    // When the text has no ruby structures, it is kept as it is and SourceRubies stays empty.
    if (GetRubyStructNum(text, options.rubyDiv) == 0) {
        doc.Text = std::move(text);
        return;
    }
    NotationResult n = RubyTextToRubyArr(text, options.rubyDiv, 0, 0);
    doc.Text = std::move(n.plain);
    doc.SourceRubies = std::move(n.records);
}

/// A title as the user reads it: control characters shown as "?".
QString shownTitle(std::string_view title) {
    // Only C0 control characters and DEL are replaced. Everything else is shown as converted.
    QString shown = platform::toUnicode(title);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return shown;
}

} // namespace

QString titleFileProblem(std::string_view title) {
    // "." and ".." are tested before checkTitleText is called.
    if (title == "." || title == "..")
        return QStringLiteral("フォルダを指す名前です");
    switch (core::checkTitleText(title)) {
    case core::TitleProblem::Empty:
        return QStringLiteral("空のタイトルです");
    case core::TitleProblem::ForbiddenChar:
        return QStringLiteral("\\/:,;*?\"<>| の文字を含んでいます");
    case core::TitleProblem::ControlChar:
        return QStringLiteral("制御文字を含んでいます");
    case core::TitleProblem::NotCp932:
        return QStringLiteral("Shift-JISとして読めないバイトを含んでいます");
    case core::TitleProblem::TooLong:
        return QStringLiteral("長すぎます");
    default: // blanks at the edges name a file as well as any other character
        return {};
    }
}

QString titleProblemLine(std::string_view title, const QString& problem) {
    return QStringLiteral("「%1」: %2").arg(shownTitle(title), problem);
}

bool readIntakeFile(const QString& path, std::string* bytes, QString* error) {
    QFile file(path);
    // On failure, *error is set and *bytes is left untouched. Both pointers must be non-null.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 を読めません: %2").arg(path, file.errorString());
        return false;
    }
    // The size is checked before reading, and ReadAtMost caps the read again in case the file
    // grows in between.
    if (file.size() > kMaxIntakeFileBytes) {
        *error = QStringLiteral("%1 は大きすぎます.").arg(path);
        return false;
    }
    QByteArray data;
    if (!platform::ReadAtMost(file, kMaxIntakeFileBytes, &data)) {
        *error = QStringLiteral("%1 を読めません: %2").arg(path, file.errorString());
        return false;
    }
    bytes->assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

PrintData emptyDocument() {
    PrintData doc;
    doc.Title = kNoTitle;
    // The document starts with one empty display line, so a view has a line to show before layout
    // runs.
    doc.Lines.assign(1, std::string());
    return doc;
}

PrintData textDocument(std::string_view bytes, std::string title, const IntakeOptions& options) {
    PrintData doc = emptyDocument();
    doc.Title = std::move(title);
    takeAnnotations(doc, expandTabs(core::normalizeLineBreaks(bytes)), options);
    return doc;
}

bool isHierarchical(std::string_view bytes) {
    // Only the very first byte is tested.
    return !bytes.empty() && bytes.front() == '.';
}

// A heading is any line starting with '.'. Its title is the text after the leading dots, so
// "..Chapter" gives "Chapter". A heading of nothing but dots gives an empty title, which is
// refused.
std::vector<PrintData> hierarchicalDocuments(std::string_view bytes, const std::string& fileTitle,
                                             const IntakeOptions& options, QStringList* problems) {
    const std::string text = expandTabs(core::normalizeLineBreaks(bytes));
    std::vector<PrintData> docs;
    std::string title = fileTitle;
    std::string body;
    bool inSection = false; // false: the lines before the first heading
    bool refused = false;
    // flush runs at each heading and once at the end. It turns the collected body into a document
    // under the current title. Example: ".A\r\nx\r\n.B" gives A with text "x\r\n\r\n" and B with
    // text "\r\n".
    auto flush = [&] {
        const bool before = !inSection;
        // Lines before the first heading make a document only when they
        // hold something.
        if (before && body.find_first_not_of("\r\n ") == std::string::npos)
            return;
        // A refused heading drops its whole section, up to the next heading.
        if (refused)
            return;
        PrintData doc = emptyDocument();
        doc.Title = title;
        takeAnnotations(doc, body, options);
        if (!before)
            doc.Text.append("\r\n");
        docs.push_back(std::move(doc));
    };
    for (std::string_view line : splitLines(text)) {
        if (!line.empty() && line.front() == '.') {
            flush();
            inSection = true;
            body.clear();
            const std::size_t dots = line.find_first_not_of('.');
            title = dots == std::string_view::npos ? std::string() : std::string(line.substr(dots));
            const QString problem = titleFileProblem(title);
            refused = !problem.isEmpty();
            // The same title and problem are listed once, however many headings repeat them.
            if (refused && problems && !problems->contains(titleProblemLine(title, problem)))
                problems->append(titleProblemLine(title, problem));
            continue;
        }
        // Every body line gets its CR LF back, including a last line that had none.
        body.append(line).append("\r\n");
    }
    flush();
    return docs;
}

std::string aozoraToInline(std::string_view text, std::string_view rubyDiv) {
    return core::AozoraToProgram(text, core::InlineMarkers(rubyDiv));
}

std::string fileTitle(const QString& path) {
    // completeBaseName drops only the last suffix, so "a.b.txt" gives "a.b".
    return platform::fromUnicode(QFileInfo(path).completeBaseName()).bytes;
}

} // namespace print
