/*
 * Converts between a text file of dotted headings and the document's items and outline.
 * ParseHierText splits the bytes into lines, starts a new item at each line beginning with dots
 * and appends every other line to the current item's text. ImportHierText builds a fresh, untitled
 * state and an outline from those items. BuildHierText walks the outline and writes each node as
 * dots and title followed by its text, found through a HierTextLookup, converting ruby notation by
 * rubyType on both paths.
 */
#include "core/HierText.h"

#include "core/AozoraNotation.h"
#include "core/QyFile.h"
#include "core/SettingsIo.h"
#include "core/TitleRules.h"
#include "platform/Cp932.h"

#include <QFileInfo>
#include <algorithm>
#include <unordered_set>

namespace core {
namespace {

// Larger files are not read; readWholeFile gets this cap of 512 MiB.
constexpr qint64 kMaxImportBytes = 512LL * 1024 * 1024;

// Label and text defaults of an imported item.
constexpr std::int32_t kLabelStep = 10;
constexpr std::int32_t kLabelHeight = 20;
constexpr std::int32_t kImportColor = 0xFF0000;
constexpr std::int32_t kImportThick = 2;
constexpr std::int32_t kImportLineCount = 20;

// The icon grid: as wide as the icon view's cells.
constexpr std::int32_t kIconCellWidth = 120;
constexpr std::int32_t kIconCellHeight = 24;
constexpr std::int32_t kIconMargin = 4;
constexpr std::size_t kIconColumns = 4;

// The lines of a text; a final line end makes no extra empty line.
std::vector<std::string_view> textLines(std::string_view s) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t p = 0;
    while (p < s.size()) {
        if (s[p] == '\r' || s[p] == '\n') {
            lines.push_back(s.substr(start, p - start));
            // A CR LF pair ends one line, and a lone CR or LF ends one each: "a\r\nb\n\nc" gives
            // a, b, an empty line and c.
            p += (s[p] == '\r' && p + 1 < s.size() && s[p + 1] == '\n') ? 2 : 1;
            start = p;
        } else {
            ++p;
        }
    }
    // Text after the last line end is the last line; a final line end or an empty text adds
    // nothing.
    if (start < s.size())
        lines.push_back(s.substr(start));
    return lines;
}

QString refusal(const QString& reason, std::string_view title) {
    return reason + QStringLiteral("\r\n「") + displayTitle(title) +
           QStringLiteral("」\r\nインポートを終了します.");
}

// Why a heading title cannot be an item's title, or empty.
QString titleReason(std::string_view title) {
    // Empty titles and forbidden characters get their own wording; any other problem is named by
    // titleRefusal.
    switch (checkTitleText(title)) {
    case TitleProblem::None:
        break;
    case TitleProblem::Empty:
        return QStringLiteral("無題、もしくは同名のタイトル（見出し）がありました.");
    case TitleProblem::ForbiddenChar:
        return QStringLiteral("タイトルに許されない文字がありました.");
    default:
        return titleRefusal(title) + QStringLiteral("がありました.");
    }
    if (title == "." || title == "..")
        return titleRefusal(title) + QStringLiteral("がありました.");
    return {};
}

} // namespace

HierParseResult ParseHierText(std::string_view bytes, const std::string& fileTitle, int rubyType,
                              std::string_view rubyDiv) {
    HierParseResult r;
    const std::vector<std::string_view> lines = textLines(bytes);
    const InlineMarkers markers(rubyDiv);
    // Views into bytes and fileTitle, which outlive the parse; a title met twice refuses the whole
    // text.
    std::unordered_set<std::string_view> taken;
    std::size_t i = 0;
    HierItem* item = nullptr;
    // A refused text gives no items, only the reason.
    auto refuse = [&](const QString& reason, std::string_view title) {
        r.error = refusal(reason, title);
        r.items.clear();
        return false;
    };
    auto start = [&](std::string_view title, int level) -> bool {
        if (QString reason = titleReason(title); !reason.isEmpty())
            return refuse(reason, title);
        if (!taken.insert(title).second)
            return refuse(QStringLiteral("無題、もしくは同名のタイトル（見出し）がありました."),
                          title);
        // A level rises by at most one over the previous item and never falls below 1: after a
        // level-1 item, four dots give level 2.
        const int previous = r.items.empty() ? 0 : r.items.back().Level;
        r.items.push_back({std::clamp(level, 1, previous + 1), std::string(title), {}});
        item = &r.items.back();
        return true;
    };
    // Text before the first heading, or an empty file, goes into a level-1 item titled after the
    // file; that title is then taken, so a heading of the same name is refused.
    const bool preamble = lines.empty() || lines.front().empty() || lines.front().front() != '.';
    if (preamble && !start(fileTitle, 1))
        return r;
    for (; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!line.empty() && line.front() == '.') {
            const std::size_t dots = line.find_first_not_of('.');
            const std::string_view title =
                dots == std::string_view::npos ? std::string_view() : line.substr(dots);
            // "..Intro" gives title Intro at depth 2; a line of dots only gives an empty title,
            // which titleReason refuses.
            const int depth = static_cast<int>(dots == std::string_view::npos ? line.size() : dots);
            // The first heading is at the top, whatever its dots say.
            if (!start(title, r.items.empty() ? 1 : depth))
                return r;
            continue;
        }
        // item is set by now: either the preamble item exists or the first line was a heading.
        if (rubyType == kNotationAozora)
            appendAozoraToProgram(item->Text, line, markers);
        else
            item->Text += line;
        item->Text += "\r\n";
    }
    r.ok = true;
    return r;
}

// Items fill a grid four icons wide, row by row: j = 5 gives x = 4 + 120 = 124 and y = 4 + 24 =
// 28.
void importIconPosition(std::size_t j, std::int32_t* x, std::int32_t* y) {
    *x = kIconMargin + static_cast<std::int32_t>(j % kIconColumns) * kIconCellWidth;
    *y = kIconMargin + static_cast<std::int32_t>(j / kIconColumns) * kIconCellHeight;
}

HierImportResult ImportHierText(const QString& fileName, const DocumentState& current, int rubyType,
                                std::string_view rubyDiv) {
    HierImportResult r;
    const std::optional<std::string> bytes = readWholeFile(fileName, kMaxImportBytes);
    if (!bytes) {
        r.error = QStringLiteral("ファイルを読み込めません.\r\n") + fileName;
        return r;
    }
    // The file name without its last extension becomes the preamble title in CP932; a character
    // CP932 cannot hold refuses the import.
    const platform::EncodeResult stem =
        platform::fromUnicode(QFileInfo(fileName).completeBaseName(), platform::Unmappable::Refuse);
    if (stem.unmappable > 0) {
        r.error = refusal(QStringLiteral("Shift-JISでない文字を含むタイトルがありました."),
                          platform::toCp932(QFileInfo(fileName).completeBaseName()));
        return r;
    }
    HierParseResult parsed = ParseHierText(*bytes, stem.bytes, rubyType, rubyDiv);
    if (!parsed.ok) {
        r.error = parsed.error;
        return r;
    }
    // Copying current keeps its work folder, journal prefix and journal numbering; current itself
    // is not changed.
    DocumentState doc = current;
    doc.Data.clear();
    doc.Data.reserve(parsed.items.size());
    r.tree.reserve(parsed.items.size());
    for (std::size_t j = 0; j < parsed.items.size(); ++j) {
        const HierItem& h = parsed.items[j];
        Qyreth_Data d = doc.newItem(h.Title);
        d.LabelLeft = d.LabelTop = kLabelStep * static_cast<std::int32_t>(j);
        d.LabelHeight = kLabelHeight;
        d.Color = kImportColor;
        d.LineThick = kImportThick;
        importIconPosition(j, &d.IconX, &d.IconY);
        d.LineCount = kImportLineCount;
        d.Text = h.Text;
        doc.Data.push_back(std::move(d));
        // Called after push_back, since it names the item by index j, which must already be in
        // Data.
        doc.AssignNextJournal(j);
        r.tree.push_back({h.Level - 1, h.Title});
    }
    doc.CurIndex = 0;
    // With no file name the result is untitled: SaveDocument refuses it, so the first save goes
    // through Save As.
    doc.DocFileName.clear();
    doc.RubyFileMode = 0;
    doc.Modified = true;
    r.state.emplace(std::move(doc));
    r.items = std::move(parsed.items);
    r.ok = true;
    return r;
}

HierExport BuildHierText(const TreeOutline& tree, const HierTextLookup& textOf, int rubyType,
                         std::string_view rubyDiv) {
    HierExport r;
    const InlineMarkers markers(rubyDiv);
    for (const OutlineNode& node : tree) {
        // Level 0 is written with one dot, which import reads back as level 1 and outline level 0;
        // a negative level is written as level 0.
        r.bytes.append(static_cast<std::size_t>(std::max(0, node.Level)) + 1, '.');
        r.bytes += node.Text;
        r.bytes += "\r\n";
        // A title or text line beginning with a dot would be read back by import as a heading, so
        // the node is reported.
        bool misread = !node.Text.empty() && node.Text.front() == '.';
        if (const std::string* text = textOf(node.Text)) {
            const std::string converted =
                rubyType == kNotationAozora ? ProgramToAozora(*text, markers)
                : rubyType == kNotationNone ? StripNotation(*text, markers)
                                            : *text;
            for (std::string_view line : textLines(converted)) {
                misread = misread || (!line.empty() && line.front() == '.');
                r.bytes += line;
                r.bytes += "\r\n";
            }
        }
        if (misread)
            r.misread.push_back(node.Text);
    }
    return r;
}

HierTextLookup inlineTexts(const DocumentState& doc) {
    // The lookup holds doc by reference and points into its items: it is usable only while doc
    // lives and its items stay unchanged.
    return [&doc](const std::string& title) -> const std::string* {
        const int i = doc.indexOfTitle(title);
        return i < 0 ? nullptr : &doc.Data[static_cast<std::size_t>(i)].Text;
    };
}

HierExportResult ExportHierText(const QString& fileName, const TreeOutline& tree,
                                const HierTextLookup& textOf, int rubyType,
                                std::string_view rubyDiv) {
    HierExportResult r;
    HierExport built = BuildHierText(tree, textOf, rubyType, rubyDiv);
    if (writeFileReplacing(fileName, built.bytes) != WriteResult::Written) {
        r.error = QStringLiteral("ファイルに書き込めません.\r\n") + fileName;
        return r;
    }
    r.misread = std::move(built.misread);
    r.ok = true;
    return r;
}

QString exportFileName(const QString& typed) {
    // An empty name stays empty and a name already ending in .txt, in any letter case, is kept;
    // "notes" becomes "notes.txt".
    if (typed.isEmpty() || typed.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return typed;
    return typed + QStringLiteral(".txt");
}

QString misreadWarning(const std::vector<std::string>& titles) {
    QString text = QStringLiteral(
        "次の項目には「.」で始まる行かタイトルがあり、インポートでは見出しとして読まれます.");
    for (const std::string& t : titles)
        text += QStringLiteral("\r\n「") + displayTitle(t) + QStringLiteral("」");
    return text;
}

} // namespace core
