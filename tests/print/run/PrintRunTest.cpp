// The print run over a page source that writes each page's document and
// number ("A1", "B2" …): the sheets it makes, read back from the PDF with
// pdftotext, and whole runs against a queue of a private scheduler.

#include "print/PrintRun.h"
#include "TestCups.h"
#include "print/PrintCommand.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

/// Documents of a given number of pages; page g draws "<doc letter><page>".
class NumberSource : public print::PageSource {
public:
    // Tests the print run and the --print command with a page source whose page g draws a document
    // letter and page number, so each sheet can be read back as text. The sheets test plans with
    // planSheets, draws into a PDF with drawSheets, and reads every PDF page's words back through
    // pdfinfo and pdftotext to compare them with the expected placement. The queue tests start a
    // private scheduler and call printCommand with a loader that records the hand-off path and
    // installs a NumberSource. The last test gives PrintRun a stub submitter and a between-sheets
    // hook to watch empty runs, abort and busy refusal without any scheduler.
    explicit NumberSource(std::vector<int> pages) : pages_(std::move(pages)) {}
    // The global page count is the sum of the per-document counts; {3, 2} gives 5.
    int pageCount() const override {
        int n = 0;
        for (int p : pages_)
            n += p;
        return n;
    }
    // Subtracts each document's count until g falls inside one. With {3, 2} and g = 4: 4 is not
    // below 3, so g becomes 1, which is below 2, giving document 1. A negative g or one past the
    // total gives -1.
    int documentOf(int g) const override {
        for (int d = 0; d < int(pages_.size()); ++d) {
            if (g >= 0 && g < pages_[d])
                return d;
            g -= pages_[d];
        }
        return -1;
    }
    // Not part of PageSource, which is why sheetsText casts back to NumberSource. With {3, 2} and
    // g = 4: d = 1, first = 3, giving "B2".
    QString label(int g) const {
        const int d = documentOf(g);
        int first = 0;
        for (int i = 0; i < d; ++i)
            first += pages_[i];
        return QString(QChar(u'A' + d)) + QString::number(g - first + 1);
    }
    void draw(QPainter& painter, int g, const QRectF& target) override {
        QFont font(QStringLiteral("DejaVu Sans"));
        // The text height is a twentieth of the slot height, so labels scale with the slot size of
        // each n-up layout.
        font.setPixelSize(int(target.height() / 20));
        painter.setFont(font);
        painter.drawText(target, Qt::AlignCenter, label(g));
    }

private:
    std::vector<int> pages_;
};

// Waits up to 30 s and returns only standard output; the exit code is ignored, and a program that
// fails to start yields an empty string.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Gives -1 when pdfinfo prints no "Pages:" line, which makes pdfSheets return an empty list.
int pdfPages(const QString& pdf) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

/// The words of each PDF page, left to right, top to bottom.
QStringList pdfSheets(const QString& pdf) {
    QStringList sheets;
    const int pages = pdfPages(pdf);
    // One pdftotext call per page (-f and -l set to the same page, "-" for stdout); simplified()
    // collapses the layout spacing so that labels on one sheet are separated by single spaces.
    for (int i = 1; i <= pages; ++i)
        sheets << run(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(i),
                       QStringLiteral("-l"), QString::number(i), pdf, QStringLiteral("-")})
                      .simplified();
    return sheets;
}

// Renders planned sheets, each a list of global page indices, in the same "A1 A2|A3" form as the
// expected column, so the plan can be compared without drawing. The cast assumes the source is a
// NumberSource.
QString sheetsText(const print::PageSource& source, const std::vector<std::vector<int>>& sheets) {
    const auto& s = static_cast<const NumberSource&>(source);
    QStringList out;
    for (const auto& sheet : sheets) {
        QStringList labels;
        for (int g : sheet)
            labels << s.label(g);
        out << labels.join(u' ');
    }
    return out.join(u'|');
}

} // namespace

class PrintRunTest : public QObject {
    Q_OBJECT

    QString loadedHandoff;
    // The returned loader records the hand-off path, installs a NumberSource with the given page
    // counts on A4 portrait with no margins, and reports success; it captures this so tests can
    // check loadedHandoff.
    print::BatchLoader loader(std::vector<int> pages) {
        return [this, pages](const QString& handoff, const QString&, print::BatchPages& into,
                             QString*) {
            loadedHandoff = handoff;
            into.source = std::make_unique<NumberSource>(pages);
            into.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
            return true;
        };
    }

private Q_SLOTS:
    // Runs before every test function, so a loader call in an earlier test cannot leak into the
    // usage checks.
    void init() { loadedHandoff.clear(); }

    // Fails the whole suite up front rather than letting each sheet comparison fail on empty text.
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext is missing: install poppler-utils (scripts/dev installs it)");
    }

    void sheets_data() {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<int>>("unmarked");
        QTest::addColumn<int>("perSheet");
        QTest::addColumn<bool>("perDocument");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QString>("sheets"); // as placed, left to right, then down

        const QList<int> ab = {3, 2};
        // Per document: A3 stays alone on its sheet because B must start a new one.
        QTest::newRow("two-up per data")
            << ab << QList<int>{} << 2 << true << false << QStringLiteral("A1 A2|A3|B1 B2");
        // Across documents: B1 fills the slot left free after A3.
        QTest::newRow("two-up across")
            << ab << QList<int>{} << 2 << false << false << QStringLiteral("A1 A2|A3 B1|B2");
        // Vertical places the first page of a sheet on the right, and pdftotext reads left to
        // right, so the pairs read reversed.
        QTest::newRow("two-up vertical from the right")
            << ab << QList<int>{} << 2 << false << true << QStringLiteral("A2 A1|B1 A3|B2");
        // Global page 1 (B1) is unmarked, so A1 and C1 share the only sheet.
        QTest::newRow("across an unmarked document") << QList<int>{1, 1, 1} << QList<int>{1} << 2
                                                     << false << false << QStringLiteral("A1 C1");
        // Global pages 1 and 3 (A2 and A4) are unmarked; one-up puts each remaining page on its
        // own sheet.
        QTest::newRow("one-up, 2 and 4 unmarked")
            << QList<int>{5} << QList<int>{1, 3} << 1 << true << true << QStringLiteral("A1|A3|A5");
        QTest::newRow("four-up per data")
            << ab << QList<int>{} << 4 << true << false << QStringLiteral("A1 A2 A3|B1 B2");
        QTest::newRow("four-up across, vertical")
            << ab << QList<int>{} << 4 << false << true << QStringLiteral("A2 A1 B1 A3|B2");
    }
    void sheets() {
        QFETCH(QList<int>, pages);
        QFETCH(QList<int>, unmarked);
        QFETCH(int, perSheet);
        QFETCH(bool, perDocument);
        QFETCH(bool, vertical);
        QFETCH(QString, sheets);

        NumberSource source(std::vector<int>(pages.begin(), pages.end()));
        // One mark per global page, all printed unless listed in unmarked.
        std::vector<bool> marks(size_t(source.pageCount()), true);
        for (int g : unmarked)
            marks[size_t(g)] = false;
        const print::SheetPlan plan{perSheet, perDocument, vertical};
        const auto planned = print::planSheets(source, marks, plan);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheets.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        // drawSheets returns the number of sheets it drew, which must match the plan.
        QCOMPARE(print::drawSheets(printer, source, planned, plan), int(planned.size()));
        // Two-up turns the paper for the run only.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);

        // Each PDF page's text, joined with '|', must equal the expected column.
        QCOMPARE(pdfSheets(pdf).join(u'|'), sheets);
        // The plan in slot order matches what the paper shows, for the
        // row-wise placements.
        if (!vertical)
            QCOMPARE(sheetsText(source, planned), sheets);
        // Two-up sheets are landscape, the others keep the portrait paper.
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        // pdfinfo reports width before height, so only two-up sheets may be wider than tall.
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        QCOMPARE(size.captured(1).toDouble() > size.captured(2).toDouble(), perSheet == 2);
    }

    // Pages 1, 3 and 5 of five, through the batch face as a writer's
    // "--pages odd" asks for them: exactly those pages reach the queue.
    void queueGetsOnlyTheMarkedPages() {
        // A private scheduler for this test alone, stopped when it goes out of scope.
        testcups::Scheduler cups;
        QVERIFY2(cups.start(),
                 qPrintable(QStringLiteral("the test scheduler did not start: ") + cups.error()));
        const QString out = cups.folder() + QStringLiteral("/out/Q.out");
        QString why;
        QVERIFY2(cups.addQueue(QStringLiteral("Q"), out, &why), qPrintable(why));

        std::string stdOut, stdErr;
        // loader({5}) supplies one five-page document; "--pages odd" must keep global pages 0, 2
        // and 4, which are printed one-up.
        const int code = print::printCommand({"--print", "Q", "--pages", "odd", "job/ZPreData.dat"},
                                             loader({5}), stdOut, stdErr);
        QVERIFY2(code == 0, stdErr.c_str());
        QVERIFY(stdErr.empty());
        // On success standard output carries only the job id.
        const int jobId = QString::fromStdString(stdOut).trimmed().toInt();
        QVERIFY2(jobId > 0, stdOut.c_str());
        QCOMPARE(loadedHandoff, QStringLiteral("job/ZPreData.dat"));

        // Waits for the scheduler to finish the job before its output file is read.
        QVERIFY2(cups.waitIdle(), qPrintable(cups.logTail()));
        QCOMPARE(pdfSheets(out), (QStringList{"A1", "A3", "A5"}));
        QString jobs;
        cups.tool(QStringLiteral("lpstat"),
                  {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"),
                   QStringLiteral("Q")},
                  &jobs);
        // The trailing space keeps, for example, job 1 from matching Q-12.
        QVERIFY2(jobs.contains(QStringLiteral("Q-%1 ").arg(jobId)), qPrintable(jobs));
        // pdfinfo shows the title that printCommand gave the job.
        QVERIFY2(
            run(QStringLiteral("pdfinfo"), {out}).contains(QStringLiteral("Folioset Document")),
            "the PDF carries the job title");
    }

    void refusingQueueNamesItsReason() {
        testcups::Scheduler cups;
        QVERIFY2(cups.start(),
                 qPrintable(QStringLiteral("the test scheduler did not start: ") + cups.error()));
        const QString out = cups.folder() + QStringLiteral("/out/Q.out");
        QString why;
        QVERIFY2(cups.addQueue(QStringLiteral("Q"), out, &why), qPrintable(why));
        QVERIFY2(cups.tool(QStringLiteral("cupsreject"),
                           {QStringLiteral("-r"), QStringLiteral("paper jam"), QStringLiteral("Q")},
                           &why),
                 qPrintable(why));

        std::string stdOut, stdErr;
        const int code = print::printCommand({"--print", "Q", "--nup", "2", "h.dat"}, loader({2}),
                                             stdOut, stdErr);
        // A refusing queue exits with 1, while usage errors exit with 2 (see
        // badArgumentsAreUsage).
        QCOMPARE(code, 1);
        QVERIFY(stdOut.empty());
        // Standard error holds a fixed lead sentence followed by the queue's refusal text and its
        // reason.
        QCOMPARE(QString::fromStdString(stdErr),
                 QStringLiteral("印刷できませんでした. "
                                "プリンタ「Q」は印刷を受け付けていません（paper jam）.\n"));
        QVERIFY(cups.waitIdle());
        QVERIFY(!QFile::exists(out));

        // The run itself reports the same refusal, never as sent.
        NumberSource source({1});
        print::PrintSettings settings;
        settings.queue = QStringLiteral("Q");
        print::PrintRun printRun;
        const print::PrintOutcome outcome = printRun.run(source, {true}, settings);
        QCOMPARE(outcome.kind, print::PrintOutcome::Refused);
        QVERIFY(!outcome.sent());
        QCOMPARE(outcome.jobId, 0);
    }

    void badArgumentsAreUsage_data() {
        QTest::addColumn<QStringList>("args");
        // Each row must exit with 2, print the usage line and never reach the loader.
        QTest::newRow("no queue") << QStringList{"--print"};
        QTest::newRow("no hand-off") << QStringList{"--print", "Q"};
        QTest::newRow("nup 3") << QStringList{"--print", "Q", "--nup", "3", "h"};
        QTest::newRow("pages all") << QStringList{"--print", "Q", "--pages", "all", "h"};
        QTest::newRow("unknown option") << QStringList{"--print", "Q", "--fast", "h"};
        QTest::newRow("two hand-offs") << QStringList{"--print", "Q", "h", "i"};
    }
    void badArgumentsAreUsage() {
        QFETCH(QStringList, args);
        std::string stdOut, stdErr;
        QCOMPARE(print::printCommand(args, loader({1}), stdOut, stdErr), 2);
        QVERIFY(stdOut.empty());
        QVERIFY(QString::fromStdString(stdErr).contains(QStringLiteral("Usage: Folioset --print")));
        // The loader is never called for bad arguments.
        QVERIFY(loadedHandoff.isEmpty());
    }

    void nothingMarkedOrAbortedSendsNothing() {
        NumberSource source({3});
        print::PrintSettings settings;
        settings.queue = QStringLiteral("Q");
        settings.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        settings.plan.pagesPerSheet = 2;
        print::PrintRun printRun;
        int handed = 0;
        // The stub counts hand-offs and answers Sent with job id 7, so the test needs no scheduler
        // and can tell whether a run got as far as submitting.
        printRun.setSubmitter([&](const QString&, const QString&, int) {
            ++handed;
            return print::PrintOutcome{print::PrintOutcome::Sent, 7, {}};
        });

        // With every page unmarked the run stops as NothingMarked before drawing anything.
        print::PrintOutcome outcome = printRun.run(source, {false, false, false}, settings);
        QCOMPARE(outcome.kind, print::PrintOutcome::NothingMarked);
        QCOMPARE(
            outcome.message,
            QStringLiteral("印刷チェックの付いたページがありません.\r\n何も印刷しませんでした."));

        // A source with no pages gives NoData, a separate outcome from NothingMarked.
        NumberSource none({});
        outcome = printRun.run(none, {}, settings);
        QCOMPARE(outcome.kind, print::PrintOutcome::NoData);
        QCOMPARE(outcome.message, QStringLiteral("印刷するデータがありません."));

        // "中止" pressed while the first sheet is out; a second run asked
        // for meanwhile is refused as busy.
        print::PrintOutcome nested;
        // The hook runs after the first sheet is drawn; it starts a second run while the first is
        // still going, which must be refused as Busy, and then aborts the outer run.
        printRun.setBetweenSheets([&] {
            nested = printRun.run(source, {true, true, true}, settings);
            printRun.abort();
        });
        outcome = printRun.run(source, {true, true, true}, settings);
        QCOMPARE(outcome.kind, print::PrintOutcome::Aborted);
        QCOMPARE(outcome.message,
                 QStringLiteral("印刷を中止しました.\r\nプリンタには何も送っていません."));
        QCOMPARE(nested.kind, print::PrintOutcome::Busy);
        // Aborting before submission means the submitter was never called.
        QCOMPARE(handed, 0);
        QVERIFY(!printRun.running());

        // The next run is not aborted by the last one's "中止".
        printRun.setBetweenSheets({});
        QCOMPARE(printRun.run(source, {true, true, true}, settings).jobId, 7);
        QCOMPARE(handed, 1);
    }
};

QTEST_MAIN(PrintRunTest)
#include "PrintRunTest.moc"
