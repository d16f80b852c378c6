#pragma once
// The .tre outline: the tree view's nodes in pre-order (a node, its children,
// then its next sibling), one line each: one TAB per level, the node text
// (CP932) and CR LF. A node whose text is an item's title stands for that
// item; any other node is a folder.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct OutlineNode {
    int Level = 0;    ///< 0 for a top-level node
    std::string Text; ///< CP932

    bool operator==(const OutlineNode&) const = default;
};

/// Nodes in pre-order; each level is at most one deeper than the previous
/// node's, and the first is 0.
using TreeOutline = std::vector<OutlineNode>;

/// The bytes of a .tre file. A level more than one below the previous node's
/// is written one below it, so the file can always be read back.
std::string BuildTreeFile(const TreeOutline& tree);

struct TreeReadResult {
    bool ok = false;
    QString error;
    TreeOutline tree;
};

/// Parses .tre bytes: the depth of a line is its count of leading TABs and
/// spaces together; CR LF, CR or LF end a line; blank lines are skipped. A
/// line more than one level deeper than the previous node is refused, and
/// so is a node text met twice (every item has one node, and folder names
/// are as unique as titles).
TreeReadResult ParseTreeFile(std::string_view bytes);

/// Larger .tre files are refused unread.
inline constexpr qint64 kTreeMaxFileSize = 64 * 1024 * 1024;

/// Reads and parses a .tre file.
TreeReadResult ReadTreeFile(const QString& path);

/// A flat outline with one top-level node per title, in the given order.
TreeOutline flatOutline(const std::vector<std::string>& titles);

} // namespace core
