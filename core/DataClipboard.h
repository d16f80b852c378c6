#pragma once
// The data clipboard: a branch of the outline with its items, kept in a
// folder of the program folder so that every running copy can paste it.
//   CpyData.cpy   the entry count and one 52-byte record per node in
//                 pre-order (an item's record is followed by its title;
//                 a folder's has LineCount -1 and nothing else)
//   Cpy<n>.cpyx   the text of item entry n, inline ruby notation
//   CpyTre.cpyt   the branch in the outline format, its root first
// A copy writes the whole set aside and swaps it in; a paste checks every
// file before anything is used. A lock file keeps two copies apart.

#include "core/QyrethData.h"
#include "core/TreeOutline.h"

#include <QString>
#include <set>
#include <string>
#include <vector>

namespace core {

/// One node of a copied branch: an item (with its text in inline notation)
/// or a folder (only its title, the node text, counts).
struct ClipEntry {
    bool Folder = false;
    Qyreth_Data Item;
};

struct ClipBranch {
    TreeOutline Tree;               ///< root at level 0, nothing else at level 0
    std::vector<ClipEntry> Entries; ///< one per node, in the same order
};

/// The clipboard folder inside a program folder (which ends with '/').
QString clipboardFolder(const QString& programFolder);

/// The bytes of CpyData.cpy for a branch.
std::string BuildClipEntries(const ClipBranch& branch);

/// CopyData: writes the branch's files beside the clipboard folder and
/// swaps them in whole. On failure ("エラー:DataCopy" in *error) the
/// previous clipboard stays as it was.
bool WriteDataClipboard(const QString& folder, const ClipBranch& branch, QString* error);

struct ClipReadResult {
    bool ok = false;
    bool empty = false; ///< nothing has been copied ("コピーされていません.")
    QString error;      ///< why the clipboard cannot be pasted
    ClipBranch branch;  ///< texts with CR LF after every line
};

/// Reads and checks the clipboard: the count against the file size, the
/// titles by the title rules, the outline (one node per entry, the titles of
/// items matching), every item's text file, colours and line thickness.
ClipReadResult ReadDataClipboard(const QString& folder);

/// "コピー～" in CP932.
inline const std::string kCopyPrefix = "\x83\x52\x83\x73\x81\x5B\x81\x60";

/// The names the branch's nodes take when pasted beside the taken names:
/// "コピー～" goes in front until a name is free, and every final name is
/// taken in turn. Empty (with *error) when a name grows past the title limit.
std::vector<std::string> pasteNames(const ClipBranch& branch, std::set<std::string> taken,
                                    QString* error);

} // namespace core
