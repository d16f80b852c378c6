#pragma once
// The batch face of printing:
//   Folioset --print QUEUE [--format FILE.pcf] [--nup 2|4] [--across]
//            [--pages odd|even] HANDOFF
// prints as "印刷" does with every page marked (or only the odd or even
// page numbers), writes the accepted job's id on stdout and exits 0; a
// refusal writes its reason on stderr and exits 1; bad arguments exit 2.

#include "print/PrintRun.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace print {

/// The laid-out pages of a hand-off, as the batch face prints them.
struct BatchPages {
    std::unique_ptr<PageSource> source;
    /// The page numbers of the list, one per global page; empty means the
    /// list's own continuous numbering 1, 2, 3 …
    std::vector<QString> pageNumbers;
    QPageLayout layout; ///< paper and orientation of the format
    bool vertical = true;
    int copies = 1;
};

/// Reads HANDOFF (with the format file, when given) and lays it out.
/// False with *error set when it cannot.
using BatchLoader = std::function<bool(const QString& handoff, const QString& format,
                                       BatchPages& pages, QString* error)>;

/// What --print was asked to do.
struct PrintCommandOptions {
    QString queue;
    QString format;
    QString handoff;
    int pagesPerSheet = 1;
    bool perDocument = true;
    enum class Pages { All, Odd, Even } pages = Pages::All;
};

/// Parses the arguments after the program name; false with *error (usage).
bool parsePrintCommand(const QStringList& args, PrintCommandOptions& options, QString* error);

/// Runs --print: returns the exit code; out and err receive UTF-8 lines.
int printCommand(const QStringList& args, const BatchLoader& load, std::string& out,
                 std::string& err);

/// The usage line of --print.
QString printCommandUsage();

} // namespace print
