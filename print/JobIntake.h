#pragma once
// Taking texts in as documents of the print list: a plain text file, a
// hierarchical text file (one document per heading), and the checks that
// keep a title from naming anything but a file of the job's own folder.
// Plain C++ over CP932 bytes.

#include "print/PrintData.h"

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace print {

/// The ruby notation of files the user adds ([OpenFile] RubyType).
enum RubyType {
    kRubyTypeProgram = 1, ///< the program's inline notation with the chosen template
    kRubyTypeAozora = 2,  ///< Aozora Bunko notation, converted (the choice at start)
};

struct IntakeOptions {
    int rubyType = kRubyTypeAozora;
    /// The template of the inline notation: "<" + the divider box + "0>".
    std::string rubyDiv = kDefaultRubyDiv;
};

/// The title a new empty document gets: "No Title".
inline const std::string kNoTitle = "No Title";

/// The longest file intake reads (a text, a list); larger ones are refused.
inline constexpr qint64 kMaxIntakeFileBytes = 256 * 1024 * 1024;

/// Why a title cannot name a job's file, or an empty string when it can:
/// empty, "." or "..", one of \ / : , ; * ? " < > |, a control character,
/// a byte CP932 does not define, or too long for a file name.
QString titleFileProblem(std::string_view title);

/// "「title」: problem", the title's control characters shown as "?".
QString titleProblemLine(std::string_view title, const QString& problem);

/// Reads a whole file of at most kMaxIntakeFileBytes; false with *error set.
bool readIntakeFile(const QString& path, std::string* bytes, QString* error);

/// A new empty document: "No Title", no text, one empty display line.
PrintData emptyDocument();

/// A text file's bytes as one document: tabs become four blanks, lines end
/// in CR LF, the notation chosen in options is converted and taken out of
/// the text into the document's annotations.
PrintData textDocument(std::string_view bytes, std::string title, const IntakeOptions& options);

/// True when the first line begins with "." (a hierarchical text file).
bool isHierarchical(std::string_view bytes);

/// A hierarchical text file's bytes: one document per heading (its dots
/// removed), its body followed by one more CR LF. Text before the first
/// heading becomes a document titled fileTitle. A heading that cannot be a
/// title is named once in *problems and its section left out.
std::vector<PrintData> hierarchicalDocuments(std::string_view bytes, const std::string& fileTitle,
                                             const IntakeOptions& options, QStringList* problems);

/// Converts Aozora Bunko notation (｜base《reading》, base《reading》,
/// q［＃「q」に…傍点］) to the inline notation of template rubyDiv. An
/// emphasis note converts only when the run just before it equals its
/// quoted base at a character boundary; the kind (丸, 白丸, 二重丸) is kept.
std::string aozoraToInline(std::string_view text, std::string_view rubyDiv);

/// The file's title: its name without folder and extension, in CP932.
std::string fileTitle(const QString& path);

} // namespace print
