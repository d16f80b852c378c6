/*
 * Runs the windowless manuscript count. parseOptions fills CountOptions, then the document is
 * loaded with an empty work folder and a CountUnit is chosen from the flags or the document's
 * settings. Each item's text is counted into lines. Rows go to out as item number or tree level,
 * title, pages and lines, and a total row ends the table.
 */
#include "CountCommand.h"

#include "core/DocumentPath.h"
#include "core/FileSet.h"
#include "core/ManuscriptCount.h"
#include "platform/Cp932.h"

#include <QDateTime>
#include <QRegularExpression>
#include <unordered_map>

namespace app {
namespace {

// Printed after the reason of a usage error.
const char kCountUsage[] =
    "Usage: Qyreth --count [--sheet | --page CHARSxLINES] [--tree] DOCUMENT\n";

struct CountOptions {
    bool sheet = false;
    // pageLines is read only when pageChars is above 0.
    int pageChars = 0; ///< 0: no --page
    int pageLines = 0;
    bool tree = false;
    QString document;
};

/// Reads the options; an empty reason when they are sound.
QString parseOptions(const QStringList& arguments, CountOptions& o) {
    // One to three digits each, so 999 is the upper bound; "0x5" matches but is refused below as
    // under core::kPageSizeMin.
    static const QRegularExpression pageSize(QStringLiteral("^(\\d{1,3})x(\\d{1,3})$"));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // The --count that chose this command is skipped wherever it stands.
        if (a == QLatin1String("--count"))
            continue;
        if (a == QLatin1String("--sheet")) {
            o.sheet = true;
        } else if (a == QLatin1String("--tree")) {
            o.tree = true;
        } else if (a == QLatin1String("--page")) {
            // --page takes the next argument as its size; when none follows, it is a usage error.
            if (++i >= arguments.size())
                return QStringLiteral("--page needs CHARSxLINES");
            const QRegularExpressionMatch m = pageSize.match(arguments[i]);
            // A value that does not match gives 0, which the range check below refuses.
            const int chars = m.hasMatch() ? m.captured(1).toInt() : 0;
            const int lines = m.hasMatch() ? m.captured(2).toInt() : 0;
            if (chars < core::kPageSizeMin || lines < core::kPageSizeMin)
                return QStringLiteral("--page takes CHARSxLINES, each 1 to 999: '%1'")
                    .arg(arguments[i]);
            o.pageChars = chars;
            o.pageLines = lines;
        } else if (a.startsWith(QLatin1Char('-'))) {
            return QStringLiteral("unknown option '%1'").arg(a);
        } else if (!o.document.isEmpty()) {
            return QStringLiteral("one DOCUMENT only");
        } else {
            o.document = a;
        }
    }
    // Checked after the loop, so the order of the options does not matter.
    if (o.sheet && o.pageChars > 0)
        return QStringLiteral("--sheet and --page exclude each other");
    if (o.document.isEmpty())
        return QStringLiteral("DOCUMENT is missing");
    return QString();
}

// Error texts can span lines. CR LF is folded first so that it becomes one space, not two, and
// then lone CR and LF are folded, so err holds one line.
std::string oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed().toStdString();
}

void addRow(std::string& out, const std::string& first, const std::string& title,
            std::int64_t lines, const core::CountUnit& unit) {
    // Tab-separated columns: first, title, the pages that core::SplitPages makes of lines at
    // unit.lines lines each, and lines.
    out += first + '\t' + title + '\t' + std::to_string(core::SplitPages(lines, unit.lines).pages) +
           '\t' + std::to_string(lines) + '\n';
}

} // namespace

bool isCountRequest(const QStringList& arguments) {
    // Only when --count is the first argument after the program.
    return arguments.size() > 1 && arguments[1] == QLatin1String("--count");
}

int runCountCommand(const QStringList& arguments, std::string& out, std::string& err) {
    CountOptions o;
    const QString reason = parseOptions(arguments, o);
    if (!reason.isEmpty()) {
        err = "Qyreth: " + reason.toStdString() + "\n" + kCountUsage;
        // A usage error prints the reason followed by the usage text.
        return 2;
    }
    // An empty work folder: the loader names journals but writes none.
    const core::DocumentState none(QString(), QDateTime::currentDateTime());
    core::LoadResult r = core::LoadData(core::documentFile(o.document), none);
    if (!r.ok) {
        err = "Qyreth: " + oneLine(r.error) + "\n";
        return 1;
    }
    const core::QyrethSettings& s = r.settings;
    // --sheet comes first, then --page; otherwise the default unit comes from the document's
    // settings.
    const core::CountUnit unit =
        o.sheet ? core::SheetUnit()
        : o.pageChars > 0
            ? core::PageUnit(o.pageChars, o.pageLines)
            : core::DefaultUnit(s.FlagCountDefault, s.DefinablePageStrs, s.DefinablePageLines);
    const core::NotationMarkers markers = core::notationMarkers(s.RubyDiv);
    const std::vector<core::Qyreth_Data>& items = r.state->Data;
    std::vector<std::int64_t> lines(items.size());
    std::int64_t total = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        lines[i] = core::CountTextLines(items[i].Text, unit.chars, &markers);
        // The total sums the items' own counts, in tree mode as well.
        total += lines[i];
    }
    // Titles and tree texts are CP932 and are decoded to UTF-8 for output.
    auto utf8 = [](const std::string& cp932) { return platform::toUnicode(cp932).toStdString(); };
    out.clear();
    if (o.tree) {
        std::unordered_map<std::string, std::size_t> byTitle;
        for (std::size_t i = 0; i < items.size(); ++i)
            byTitle.emplace(items[i].Title, i);
        std::vector<std::int64_t> own(r.tree.size(), 0);
        // A tree node whose text matches no title gets 0 own lines.
        for (std::size_t k = 0; k < r.tree.size(); ++k)
            if (auto it = byTitle.find(r.tree[k].Text); it != byTitle.end())
                own[k] = lines[it->second];
        // Each tree row prints what core::BranchLines returns for its node, together with the
        // node's Level.
        const std::vector<std::int64_t> sums = core::BranchLines(r.tree, own);
        for (std::size_t k = 0; k < r.tree.size(); ++k)
            addRow(out, std::to_string(r.tree[k].Level), utf8(r.tree[k].Text), sums[k], unit);
    } else {
        for (std::size_t i = 0; i < items.size(); ++i)
            addRow(out, std::to_string(i + 1), utf8(items[i].Title), lines[i], unit);
    }
    // The total row has an empty title.
    addRow(out, "total", std::string(), total, unit);
    return 0;
}

} // namespace app
