#pragma once
// The print job Qyreth hands to Folioset: a folder of its own inside the
// hand-off folder holding ZPreData.dat (the editor's font name and kinsoku
// strings), PrintList.dat (the titles in print order) and one text file,
// with its ruby side file when it has annotations, per item. The folder is
// written under a staging name and renamed when every file is complete, so
// a reader never sees half a job; on any failure nothing is left behind.

#include "core/QyrethData.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// The bytes of ZPreData.dat: "Folioset_ver01" padded with zeros to 16
/// bytes, the three lengths as signed 32-bit little-endian numbers, then
/// the three strings without terminators.
std::string zPreDataBytes(std::string_view fontName, std::string_view forbiddenTop,
                          std::string_view forbiddenBottom);

/// One icon of the icon sheet, for the reading order.
struct IconPlace {
    int left = 0;
    int top = 0;
};

/// Reading order of icons: by top, then left; icons at the same place keep
/// their order. Every icon is taken, also those above the sheet's origin.
std::vector<std::size_t> iconReadingOrder(const std::vector<IconPlace>& icons);

struct PrintJobSource {
    std::string fontName;        ///< CP932
    std::string forbiddenTop;    ///< CP932
    std::string forbiddenBottom; ///< CP932
    /// Indexes into items, in the order the documents are to be listed.
    std::vector<std::size_t> order;
    const std::vector<Qyreth_Data>* items = nullptr;
    /// True: Text is plain and RubyFile (when set) is the item's side file.
    /// False: Text carries its annotations as inline notation.
    bool rubyFileMode = false;
    std::string rubyDiv; ///< the notation template of in-text ruby
};

struct PrintJobWritten {
    bool ok = false;
    QString error;    ///< what failed, for the user
    QString jobName;  ///< the job's folder name inside the hand-off folder
    QString zPreData; ///< full path of the job's ZPreData.dat
};

/// Writes a job for every item (also those order leaves out) into a new
/// folder of handOffDir. The items are only read.
PrintJobWritten writePrintJob(const QString& handOffDir, const PrintJobSource& source);

} // namespace core
