#pragma once
// Hierarchical text files: a whole document as one CP932 text in which
// heading lines carry the outline. A line beginning with "." is a heading;
// its level is its count of leading full stops and its title the rest of
// the line. The lines up to the next heading are the body of that item.
// CR, LF and CR LF are read; CR LF is written after every line.

#include "core/DocumentState.h"
#include "core/TreeOutline.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// One item read from a hierarchical text.
struct HierItem {
    int Level = 1;     ///< 1 for the top level, at most one below the item before
    std::string Title; ///< CP932
    std::string Text;  ///< the body lines, each followed by CR LF, converted
};

struct HierParseResult {
    bool ok = false;
    QString error; ///< reason + "\r\n「" + title + "」\r\nインポートを終了します."
    std::vector<HierItem> items;
};

/// Splits a hierarchical text into items. Lines before the first heading
/// (a whole file without headings included) become a top-level item titled
/// fileTitle. Every title is checked before anything is returned: empty or
/// duplicate titles, the forbidden characters and the other title rules
/// refuse the whole text. A heading deeper than one level below the one
/// before it is placed one level below it; the first is at level 1. The
/// bodies are converted from rubyType (1 program, 2 Aozora Bunko) to the
/// program's notation.
HierParseResult ParseHierText(std::string_view bytes, const std::string& fileTitle, int rubyType,
                              std::string_view rubyDiv);

/// Where import puts the j-th item's icon: the cells of a grid, row by row.
void importIconPosition(std::size_t j, std::int32_t* x, std::int32_t* y);

struct HierImportResult {
    bool ok = false;
    QString error;
    /// The imported document: a copy of the current one (work folder and
    /// journal numbering carry on) with the items replaced, each with a new
    /// journal, ruby inline, untitled and modified.
    std::optional<DocumentState> state;
    TreeOutline tree;
    std::vector<HierItem> items; ///< level, title and text of each item
};

/// Reads fileName as a hierarchical text for a document that replaces
/// current; current is never changed. The file name without folder and
/// extension titles a preamble.
HierImportResult ImportHierText(const QString& fileName, const DocumentState& current, int rubyType,
                                std::string_view rubyDiv);

/// The item text (with inline notation) of a tree node's text, or nullptr
/// for a folder node.
using HierTextLookup = std::function<const std::string*(const std::string& title)>;

struct HierExport {
    std::string bytes;
    /// Titles of items (and folders) that read back differently: a body
    /// line or a title that begins with ".".
    std::vector<std::string> misread;
};

/// The hierarchical text of an outline: for every node in pre-order a
/// heading of (level + 1) full stops and its text, then, for an item, its
/// text converted to rubyType (0 annotations dropped, 1 program, 2 Aozora
/// Bunko) split into lines; CR LF after every line.
HierExport BuildHierText(const TreeOutline& tree, const HierTextLookup& textOf, int rubyType,
                         std::string_view rubyDiv);

/// A lookup over the texts of a document that keeps ruby inline.
HierTextLookup inlineTexts(const DocumentState& doc);

struct HierExportResult {
    bool ok = false;
    QString error;
    std::vector<std::string> misread;
};

/// Builds the text and writes it to fileName aside, renaming it into place
/// only when complete; a failure leaves an existing file as it was.
HierExportResult ExportHierText(const QString& fileName, const TreeOutline& tree,
                                const HierTextLookup& textOf, int rubyType,
                                std::string_view rubyDiv);

/// The export file name for a name as typed: ".txt" added when missing.
QString exportFileName(const QString& typed);

/// The warning naming the items whose export reads back differently.
QString misreadWarning(const std::vector<std::string>& titles);

} // namespace core
