#pragma once
// The print program's documents: one record per document of the list, the
// job a hand-off brings, and the reader that takes a hand-off in. Plain C++
// over CP932 bytes; the layout engine fills Lines, PageCount and Rubies.

#include "controls/edit/RubyStruct.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

namespace print {

/// One annotation after layout: where its base begins among the laid-out
/// display lines.
struct RubyStruct {
    std::int32_t LIndex = 0; ///< display line (in Lines) where the base begins
    std::int32_t LStart = 0; ///< byte offset of the base in that line
    std::int32_t BLen = 0;   ///< bytes of the base
    std::int32_t RLen = 0;   ///< bytes of Str
    std::string Str;         ///< the reading; for emphasis dots the kind + "傍点"
    bool operator==(const RubyStruct&) const = default;
};

/// Where a display line of Lines comes from (after layout).
struct LineOrigin {
    std::int32_t Paragraph = 0; ///< paragraph of Text
    std::int32_t Start = 0;     ///< byte offset of the line in that paragraph
    /// A run of single-byte characters crosses the line's start / end
    /// (so it is not an upright run of vertical writing).
    bool RunBefore = false;
    bool RunAfter = false;
    bool operator==(const LineOrigin&) const = default;
};

/// One document of the list.
struct PrintData {
    std::string Title; ///< CP932; the document's node in the page list
    std::string Text;  ///< CP932, lines separated by CR LF, no inline notation
    /// The annotations of Text by paragraph, as the side file holds them.
    std::vector<TRubyStruct> SourceRubies;
    std::vector<std::string> Lines;      ///< display lines after layout
    std::int32_t PageCount = 1;          ///< pages after layout, at least 1
    std::int32_t RubyCount = 0;          ///< entries in Rubies
    std::vector<RubyStruct> Rubies;      ///< annotations after layout
    QString RubyFile;                    ///< side file the annotations came from (may be empty)
    std::vector<LineOrigin> LineOrigins; ///< one per entry of Lines, after layout
    /// Bytes the title printing put at the top of Text (0: none); taking
    /// the title off removes exactly these.
    std::int32_t TitleBytes = 0;
    /// The window's key for finding this document again after the list
    /// changed (0: none given yet).
    std::uint64_t Key = 0;
};

/// What a hand-off brings: the editor's kinsoku strings and the documents.
struct PrintJob {
    std::string FontName;            ///< CP932; read, not used for layout
    std::string ForbiddenLineTop;    ///< CP932: characters that may not begin a line
    std::string ForbiddenLineBottom; ///< CP932: characters that may not end a line
    std::vector<PrintData> Documents;
    /// One line per thing that was skipped or refused while reading (a
    /// title that cannot be a file name, an unreadable text …), for the user.
    QStringList Problems;
};

/// Reads a hand-off: the path of a job's ZPreData.dat, or of a text file,
/// which is taken in as "ファイル追加" takes it. False with *error set when
/// nothing can be read.
bool loadHandoff(const QString& path, PrintJob& job, QString* error);

struct IntakeOptions;
/// The same with the ruby notation a text file is taken in with.
bool loadHandoff(const QString& path, PrintJob& job, QString* error, const IntakeOptions& options);

} // namespace print
