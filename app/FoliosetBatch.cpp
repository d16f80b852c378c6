/*
 * Runs Folioset without a window. parse accepts --pdf OUT or --layout, an optional --format FILE
 * and a final HANDOFF. layOutHandoff loads the hand-off and an optional .pcf format, makes an A4
 * landscape PDF printer and lays every document out in a SheetLayout. printLayout then writes one
 * line per page, or writePdf draws every page into a PDF. printPageLoader wraps the same layout in
 * a JobPages source for the --print path in main.
 */
#include "FoliosetBatch.h"

#include "print/DocumentPages.h"
#include "print/PageBody.h"
#include "print/PcfFile.h"
#include "print/PrintData.h"
#include "print/PrinterMetrics.h"
#include "print/SheetLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <memory>

namespace app {
namespace {

// Printed to stderr when the arguments do not parse.
const char kUsage[] = "Usage: Folioset --pdf OUT.pdf [--format FILE.pcf] HANDOFF\n"
                      "       Folioset --layout [--format FILE.pcf] HANDOFF\n";

struct BatchArgs {
    bool pdf = false;
    // format is empty when --format is absent, and out when --layout is used.
    QString out, format, handoff;
};

bool parse(const QStringList& args, BatchArgs& b) {
    int i = 1;
    // The order is fixed: mode, OUT after --pdf, an optional --format FILE, then HANDOFF.
    // args.value returns an empty string past the end.
    if (args.value(i) == QLatin1String("--pdf")) {
        b.pdf = true;
        b.out = args.value(++i);
        if (b.out.isEmpty())
            return false;
    } else if (args.value(i) != QLatin1String("--layout")) {
        return false;
    }
    ++i;
    if (args.value(i) == QLatin1String("--format")) {
        b.format = args.value(++i);
        if (b.format.isEmpty())
            return false;
        ++i;
    }
    b.handoff = args.value(i);
    // HANDOFF must be the last argument and must not look like an option, so "--layout a b" fails.
    return !b.handoff.isEmpty() && i + 1 == args.size() &&
           !b.handoff.startsWith(QLatin1String("--"));
}

void err(const QString& line) {
    // Messages go to stderr as UTF-8.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// The layout of every page: document, page, first paragraph, first byte, lines.
void printLayout(const print::SheetLayout& layout, const std::vector<print::PrintData>& docs) {
    const int perPage = std::max(1, layout.LinesPerColumn()) * std::max(1, layout.Sheet.ColumnNum);
    std::string out;
    for (std::size_t d = 0; d < docs.size(); ++d) {
        const print::PrintData& doc = docs[d];
        const int n = static_cast<int>(doc.Lines.size());
        for (int p = 0; p < doc.PageCount; ++p) {
            const int first = p * perPage;
            const print::LineOrigin o =
                first < n ? doc.LineOrigins[static_cast<std::size_t>(first)] : print::LineOrigin{};
            // The line count is clamped to 0 through perPage; the last page may hold fewer lines.
            const int lines = std::max(0, std::min(perPage, n - first));
            out += std::to_string(d) + '\t' + std::to_string(p) + '\t' +
                   std::to_string(o.Paragraph) + '\t' + std::to_string(o.Start) + '\t' +
                   std::to_string(lines) + '\n';
        }
    }
    // Written in one piece at the end.
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// Every page through the printer into a file beside OUT, renamed into
// place when complete.
bool writePdf(const QString& out, print::SheetLayout& layout, QPrinter& printer,
              const std::vector<print::PrintData>& docs) {
    const QFileInfo target(out);
    // A hidden part file named with the process id: "book.pdf" becomes ".book.pdf.1234.part", so
    // two runs never share one.
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                         QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    printer.setOutputFileName(part);
    printer.setDocName(target.completeBaseName());
    QPainter painter;
    // When begin fails, the part file is removed.
    if (!painter.begin(&printer)) {
        err(QStringLiteral("%1 を書けません.").arg(out));
        QFile::remove(part);
        return false;
    }
    int number = 0;
    bool first = true;
    for (const print::PrintData& doc : docs) {
        for (int p = 0; p < doc.PageCount; ++p) {
            // A new page comes before every page but the first; a failing newPage ends the drawing
            // of that document.
            if (!first && !printer.newPage())
                break;
            first = false;
            print::PageView view;
            view.printing = true;
            // Page numbers run on across all documents, starting at 1.
            view.pageNumber = QString::number(++number);
            print::TextView(painter, layout, doc, p, view);
        }
    }
    const bool ok = painter.end() && printer.printerState() != QPrinter::Error;
    // The part file is renamed only when painting ended and the printer reports no error;
    // otherwise it is removed.
    if (!ok ||
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(out).constData()) != 0) {
        QFile::remove(part);
        err(QStringLiteral("%1 を書けません.").arg(out));
        return false;
    }
    return true;
}

} // namespace

bool isFoliosetBatch(const QStringList& arguments) {
    const QString a = arguments.value(1);
    // The mode must be the first argument.
    return a == QLatin1String("--pdf") || a == QLatin1String("--layout");
}

bool layOutHandoff(const QString& handoff, const QString& format, LaidOutJob& out) {
    QString error;
    if (!print::loadHandoff(handoff, out.job, &error)) {
        err(error);
        return false;
    }
    // Problems in the job are reported but do not stop the layout.
    for (const QString& problem : out.job.Problems)
        err(problem);

    print::PcfContents pcf;
    // The format file is read before the printer is made, so a bad file fails early.
    if (!format.isEmpty() && !print::readPcf(format, pcf, &error)) {
        err(error);
        return false;
    }

    // The printer starts with an empty output name; writePdf sets the file later.
    out.printer = print::makePdfPrinter(QString());
    print::setPaper(*out.printer, QPageSize(QPageSize::A4).windowsId());
    print::setLandscape(*out.printer, true);
    print::SheetLayout& layout = out.layout;
    // Layout messages go to stderr.
    layout.SetMessenger([](const QString& m) { err(m); });
    if (!layout.GetPrintProperty(print::readPrinter(*out.printer), true))
        return false;
    // The settings follow in order: manuscript sheet, forbidden lists only when they are not
    // empty, documents and then the format.
    layout.ManuscriptSheet();
    if (!out.job.ForbiddenLineTop.empty())
        layout.SetForbidden(true, out.job.ForbiddenLineTop);
    if (!out.job.ForbiddenLineBottom.empty())
        layout.SetForbidden(false, out.job.ForbiddenLineBottom);
    layout.SetDocuments(&out.job.Documents);
    if (!format.isEmpty()) {
        const QStringList refused = layout.LoadFormat(pcf, *out.printer);
        // Out-of-range format values are named and skipped, and the layout goes on.
        if (!refused.isEmpty())
            err(QStringLiteral("書式ファイルの次の値は範囲外のため使いません: ") +
                refused.join(QStringLiteral(", ")));
    }
    // The relayout runs once every setting is in place.
    layout.RelayoutAll();
    return true;
}

namespace {

// The pages of a laid-out job as the printing run takes them; the source
// owns the job it draws.
class JobPages : public print::PageSource {
public:
    // job_ is declared before pages_, so it is built first and pages_ is made from the job it
    // owns.
    explicit JobPages(std::unique_ptr<LaidOutJob> job)
        : job_(std::move(job)), pages_(job_->layout, job_->job.Documents) {}
    int pageCount() const override { return pages_.pageCount(); }
    int documentOf(int globalPage) const override { return pages_.documentOf(globalPage); }
    void draw(QPainter& painter, int globalPage, const QRectF& target) override {
        pages_.draw(painter, globalPage, target);
    }

private:
    // Must stay declared before pages_.
    std::unique_ptr<LaidOutJob> job_;
    print::DocumentPages pages_;
};

} // namespace

print::BatchLoader printPageLoader() {
    // Each call lays out a fresh job; on failure it writes the reason through error, which must
    // not be null.
    return [](const QString& handoff, const QString& format, print::BatchPages& pages,
              QString* error) {
        auto job = std::make_unique<LaidOutJob>();
        if (!layOutHandoff(handoff, format, *job)) {
            *error = QStringLiteral("%1 を割り付けられません.").arg(handoff);
            return false;
        }
        // Page layout, direction and copies (at least 1) are read before the job is moved into the
        // source, after which job is null.
        pages.layout = job->printer->pageLayout();
        pages.vertical = job->layout.Sheet.VerticalEdit;
        pages.copies = std::max(1, static_cast<int>(job->layout.Sheet.Copies));
        pages.source = std::make_unique<JobPages>(std::move(job));
        return true;
    };
}

int runFoliosetBatch(int argc, char* argv[], const QStringList& arguments) {
    BatchArgs b;
    if (!parse(arguments, b)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Fonts and painting need a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    // laid owns the printer and layout until the function returns.
    LaidOutJob laid;
    if (!layOutHandoff(b.handoff, b.format, laid))
        return 1;
    if (!b.pdf) {
        printLayout(laid.layout, laid.job.Documents);
        return 0;
    }
    return writePdf(b.out, laid.layout, *laid.printer, laid.job.Documents) ? 0 : 1;
}

} // namespace app
