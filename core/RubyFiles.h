#pragma once
// The ruby side files of a document kept with ruby in side files: the saved
// title.rby in the document folder and the working copy of each item in this
// running copy's own work folder, where the editor reads and writes them.

#include "core/DocumentState.h"

#include <QString>
#include <QStringList>
#include <string_view>

namespace core {

/// True when bytes hold a side file: a count N >= 0 and at least N records of
/// 48 bytes after it (more bytes may follow and are ignored).
bool isValidRubyFile(std::string_view bytes);

/// RubyCopyToExeDir, after a document was opened with ruby in side files:
/// copies each item's saved side file, when present and sound, over its
/// working copy, and points the item's RubyFile at the saved side file.
/// Returns one message per item that failed ("エラー：RubyCopyToExeDir" + index,
/// or a damaged side file).
QStringList RubyCopyToExeDir(DocumentState& doc);

/// DeleteRuntimeRubyFile: removes the working copy of item index; false
/// ("エラー：DeleteRubyFile") when it is there and cannot be removed.
bool DeleteRuntimeRubyFile(const DocumentState& doc, std::size_t index);

/// DeleteRuntimeRubyFiles: empties the work folder of working ruby files (all
/// of them, whatever their titles: the folder is this running copy's own), at
/// Open, New and Quit. False ("エラー：DeleteRubyFiles") when one stays.
bool DeleteRuntimeRubyFiles(const DocumentState& doc);

} // namespace core
