// Printing a novel to a queue of a private scheduler: the run from its start
// to the accepted job, against its peer, the same pages drawn into a PDF file
// and queued with lp. Pages are 20 × 20 vertical manuscript pages of
// yumeno_dogura_magura.txt drawn glyph by glyph; the run also reports the
// longest stretch without answering events (one sheet).

#include "TestCups.h"
#include "platform/Cp932.h"
#include "print/PrintRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Each page holds kLines columns of up to kChars characters, so a full page carries 20 × 20 = 400
// characters.
constexpr int kChars = 20, kLines = 20;

/// Manuscript pages of a text: 20 columns of 20 characters, right to left.
class NovelSource : public print::PageSource {
public:
    // Reads the corpus as CP932, drops carriage returns and cuts each paragraph into columns of
    // kChars characters; an empty paragraph still yields one empty column because of the i == 0
    // test, and a 45-character paragraph gives columns of 20, 20 and 5.
    explicit NovelSource(int pages) {
        QFile f(QStringLiteral(QYRETH_CORPUS_DIR "/yumeno_dogura_magura.txt"));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            QString text = platform::toUnicode(std::string_view(bytes.constData(), bytes.size()));
            text.remove(u'\r');
            for (const QString& paragraph : text.split(u'\n')) {
                for (int i = 0; i < paragraph.size() || i == 0; i += kChars)
                    lines_ << paragraph.mid(i, kChars);
                // The test runs only after a whole paragraph, so lines_ can pass pages * kLines
                // and the page count can exceed the request.
                if (lines_.size() >= pages * kLines)
                    break;
            }
        }
        // Rounds up: 4013 columns give (4013 + 19) / 20 = 201 pages, and an unreadable file leaves
        // 0 pages, which ok() reports as false.
        pages_ = int((lines_.size() + kLines - 1) / kLines);
    }
    bool ok() const { return pages_ > 0; }
    int pageCount() const override { return pages_; }
    // Every page belongs to the one document 0; any page outside 0 to pages_ - 1 gives -1.
    int documentOf(int g) const override { return g >= 0 && g < pages_ ? 0 : -1; }
    void draw(QPainter& painter, int g, const QRectF& target) override {
        // The width is split into kLines + 4 cells, leaving two cells of margin on each side, and
        // the glyphs are sized at 80 % of a cell.
        const qreal cell = target.width() / (kLines + 4);
        QFont font(QStringLiteral("IPAMincho"));
        font.setPixelSize(int(cell * 0.8));
        painter.setFont(font);
        for (int l = 0; l < kLines; ++l) {
            const int index = g * kLines + l;
            // The last page may hold fewer than kLines columns.
            if (index >= lines_.size())
                break;
            const QString& line = lines_[index];
            // Columns run from the right edge leftwards, and characters run downwards in rows 1.4
            // cells tall.
            const qreal x = target.right() - (l + 2) * cell;
            for (int c = 0; c < line.size(); ++c)
                painter.drawText(QRectF(x, target.top() + (c + 2) * cell * 1.4, cell, cell * 1.4),
                                 Qt::AlignCenter, line.mid(c, 1));
        }
    }

private:
    QStringList lines_;
    int pages_ = 0;
};

// ready is true only when the scheduler started and queue Q was added; otherwise error holds the
// reason given to SkipWithError.
struct Bench {
    testcups::Scheduler cups;
    QString out;
    bool ready = false;
    QString error;
    Bench() {
        if (!cups.start()) {
            error = cups.error();
            return;
        }
        out = cups.folder() + QStringLiteral("/out/Q.out");
        ready = cups.addQueue(QStringLiteral("Q"), out, &error);
    }
};

Bench& bench() {
    // A static instance, so the scheduler starts once and both benchmarks share it.
    static Bench b;
    return b;
}

print::PrintSettings settings() {
    print::PrintSettings s;
    s.queue = QStringLiteral("Q");
    // A4 landscape with no margins; the PDF peer uses the same layout so that both runs draw
    // identical sheets.
    s.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    return s;
}

void BM_PrintRunToQueue(benchmark::State& state) {
    Bench& b = bench();
    NovelSource source(int(state.range(0)));
    if (!b.ready || !source.ok()) {
        state.SkipWithError(b.ready ? "the corpus is absent" : qPrintable(b.error));
        return;
    }
    std::vector<bool> marks(size_t(source.pageCount()), true);
    qint64 longest = 0;
    for (auto _ : state) {
        print::PrintRun run;
        QElapsedTimer sheet;
        sheet.start();
        // restart() returns the milliseconds since the previous sheet, and longest keeps the
        // maximum over all iterations.
        run.setBetweenSheets([&] { longest = std::max(longest, sheet.restart()); });
        const print::PrintOutcome outcome = run.run(source, marks, settings());
        if (!outcome.sent()) {
            state.SkipWithError(qPrintable(outcome.message));
            return;
        }
    }
    state.counters["pages"] = source.pageCount();
    state.counters["longest_sheet_ms"] = double(longest);
    b.cups.waitIdle(120000);
}

void BM_PdfThenLp(benchmark::State& state) {
    Bench& b = bench();
    NovelSource source(int(state.range(0)));
    if (!b.ready || !source.ok()) {
        state.SkipWithError(b.ready ? "the corpus is absent" : qPrintable(b.error));
        return;
    }
    std::vector<bool> marks(size_t(source.pageCount()), true);
    // The sheets are planned once, outside the timed loop, so only drawing and lp are measured.
    const print::SheetPlan plan;
    const auto sheets = print::planSheets(source, marks, plan);
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString pdf = dir.filePath(QStringLiteral("novel.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageLayout(settings().layout);
            print::drawSheets(printer, source, sheets, plan);
        }
        QProcess lp;
        lp.start(QStringLiteral("lp"),
                 {QStringLiteral("-d"), QStringLiteral("Q"), QStringLiteral("-t"),
                  QStringLiteral("Folioset Document"), pdf});
        // A timeout after 60 s or a non-zero exit code ends the benchmark.
        if (!lp.waitForFinished(60000) || lp.exitCode() != 0) {
            state.SkipWithError("lp failed");
            return;
        }
    }
    state.counters["pages"] = source.pageCount();
    b.cups.waitIdle(120000);
}

} // namespace

// The work happens in other processes and in event waits, so real time is measured, over three
// fixed iterations of 200 pages.
BENCHMARK(BM_PrintRunToQueue)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_PdfThenLp)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
