// Printing from Folioset's window to a queue of a private scheduler: the
// first 200 manuscript pages of yumeno_dogura_magura.txt (the layout
// benchmark's novel), from "印刷" to the accepted job. A timer on the
// window's thread measures the longest stretch in which the window could
// not answer (longest_gap_ms).

#include "TestCups.h"
#include "platform/Messages.h"
#include "print/PageListView.h"
#include "print/TFormFolioset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kPages = 200;

// Built once by bench(). When any step fails, error holds the reason and form stays null, so the
// benchmark skips with that message.
struct Bench {
    QTemporaryDir home;
    testcups::Scheduler cups;
    std::unique_ptr<print::TFormFolioset> form;
    QString error;
    Bench() {
        // Set before the window is constructed, so the window uses this temporary home.
        qputenv("QYRETH_HOME", QFile::encodeName(home.path()));
        const QString novel = QStringLiteral(QYRETH_CORPUS_DIR "/yumeno_dogura_magura.txt");
        if (!QFile::exists(novel)) {
            error = QStringLiteral("the corpus is absent");
            return;
        }
        if (!cups.start()) {
            error = cups.error();
            return;
        }
        // Queue Q writes each job to out/Q.out in the scheduler's folder. That file is checked
        // with pdfinfo after the run.
        if (!cups.addQueue(QStringLiteral("Q"), cups.folder() + QStringLiteral("/out/Q.out"),
                           &error))
            return;
        // Every message is answered Yes, so no dialog stops the print.
        platform::setAnswerer([](const platform::Message&) { return platform::Answer::Yes; });
        form = std::make_unique<print::TFormFolioset>(novel);
        form->printer().setPrinterName(QStringLiteral("Q"));
        std::vector<print::PageEntry> pages = form->pageList()->pages();
        // Only the first 200 pages are marked. If the novel lays out to fewer pages, every page is
        // marked.
        for (std::size_t g = 0; g < pages.size(); ++g)
            pages[g].marked = g < std::size_t(kPages);
        form->pageList()->setPages(pages);
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_WindowPrintToQueue(benchmark::State& state) {
    Bench& b = bench();
    if (!b.form) {
        state.SkipWithError(qPrintable(b.error));
        return;
    }
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer probe;
    // The probe fires every 5 ms while the window's loop runs. Each tick stores the time since the
    // previous tick, so a long stretch without ticks means the window could not answer.
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    for (auto _ : state) {
        // Restarted each round, so the first gap is measured from the start of the print.
        sinceTick.start();
        probe.start();
        const print::PrintOutcome outcome = b.form->PrintMarkedPages();
        probe.stop();
        // The stretch from the last tick to the return also counts, because no tick can fire while
        // PrintMarkedPages runs without yielding.
        longest = std::max(longest, sinceTick.elapsed());
        if (!outcome.sent()) {
            state.SkipWithError(qPrintable(outcome.message));
            return;
        }
        state.PauseTiming();
        // Waits up to 120000 ms, untimed, for the scheduler to finish the job, so each round
        // starts with an idle queue.
        b.cups.waitIdle(120000);
        state.ResumeTiming();
    }
    // What the queue printed last, as a check that the pages are whole.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {b.cups.folder() + QStringLiteral("/out/Q.out")});
    info.waitForFinished(30000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    state.counters["printed_pages"] =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text).captured(1).toInt();
    state.counters["printed_kb"] =
        double(QFileInfo(b.cups.folder() + QStringLiteral("/out/Q.out")).size()) / 1024;
    state.counters["pages"] = kPages;
    state.counters["longest_gap_ms"] = double(longest);
}

} // namespace

// Wall-clock time, because the job finishes in other processes. Three iterations keep the slow
// print runs few.
BENCHMARK(BM_WindowPrintToQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
