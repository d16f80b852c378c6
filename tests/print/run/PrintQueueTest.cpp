// The queue layer against a private scheduler: listing, an accepted job that
// reaches the queue's output unchanged, and each kind of refusal with its
// reason. A scheduler that cannot start fails the test with its reason.

#include "platform/PrintQueue.h"
#include "TestCups.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Runs the queue layer against a private test scheduler. SetUp starts the scheduler, adds queue A,
// whose output goes to a file in the scheduler's folder, and writes a small PDF. Each test then
// calls listPrintQueues or submitPdf and checks what the scheduler reports or produced. The
// fixture's bytes are both the submitted file and the expected output, so an accepted job must
// reach A.out byte for byte. A failed ASSERT inside SetUp ends the test before its body runs, with
// the scheduler's or tool's reason as the message.
class PrintQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cups.start()) << "the test scheduler did not start: "
                                  << cups.error().toStdString();
        // A.out exists only once a job has printed, so RefusalsNameTheirReason can use its absence
        // to show that nothing reached the queue.
        out = cups.folder() + QStringLiteral("/out/A.out");
        QString why;
        ASSERT_TRUE(cups.addQueue(QStringLiteral("A"), out, &why)) << why.toStdString();
        pdf = cups.folder() + QStringLiteral("/job.pdf");
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    testcups::Scheduler cups;
    QString out;
    QString pdf;
    // Initialised at construction, so it is ready before SetUp writes it into pdf.
    const QByteArray bytes = "%PDF-1.4\n% queue test\n%%EOF\n";
};

TEST_F(PrintQueueTest, ListsQueuesAndTheDefault) {
    QString why;
    ASSERT_TRUE(
        cups.addQueue(QStringLiteral("B"), cups.folder() + QStringLiteral("/out/B.out"), &why))
        << why.toStdString();
    // lpadmin -d makes B the default queue, which the listing must report as defaultQueue.
    ASSERT_TRUE(
        cups.tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("B")}, &why))
        << why.toStdString();
    // cupsreject -r makes A refuse jobs with a reason; the listing must show accepting as false
    // and carry that reason as stateMessage.
    ASSERT_TRUE(cups.tool(QStringLiteral("cupsreject"),
                          {QStringLiteral("-r"), QStringLiteral("toner low"), QStringLiteral("A")},
                          &why))
        << why.toStdString();

    const platform::PrintQueueList list = platform::listPrintQueues();
    ASSERT_TRUE(list.ok) << list.error.toStdString();
    ASSERT_EQ(list.queues.size(), 2u);
    // The order of the listed queues is not assumed, so A is looked up by name.
    auto a = std::find_if(list.queues.begin(), list.queues.end(),
                          [](const auto& q) { return q.name == QStringLiteral("A"); });
    ASSERT_NE(a, list.queues.end());
    EXPECT_FALSE(a->accepting);
    EXPECT_EQ(a->stateMessage, QStringLiteral("toner low"));
    EXPECT_EQ(list.defaultQueue, QStringLiteral("B"));
}

TEST_F(PrintQueueTest, AcceptedJobReachesTheQueueUnchanged) {
    const platform::PrintQueueAnswer answer =
        platform::submitPdf(QStringLiteral("A"), pdf, QStringLiteral("Folioset Document"));
    ASSERT_TRUE(answer.accepted()) << answer.reason.toStdString();
    // An accepted answer carries no reason text.
    EXPECT_TRUE(answer.reason.isEmpty());
    // Without this wait the output file may be missing or only partly written; the scheduler's log
    // tail explains a timeout.
    ASSERT_TRUE(cups.waitIdle()) << cups.logTail().toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << cups.logTail().toStdString();
    EXPECT_EQ(f.readAll(), bytes);

    QString jobs;
    // With -W completed -l -o A, lpstat lists the finished jobs on A by their "A-<id>" names, so
    // the job id returned by submitPdf must appear there.
    cups.tool(QStringLiteral("lpstat"),
              {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-l"),
               QStringLiteral("-o"), QStringLiteral("A")},
              &jobs);
    EXPECT_TRUE(jobs.contains(QStringLiteral("A-%1").arg(answer.jobId))) << jobs.toStdString();
}

TEST_F(PrintQueueTest, RefusalsNameTheirReason) {
    QString why;
    // The reason given here must come back inside the refusal text of the rejecting-queue case.
    ASSERT_TRUE(cups.tool(QStringLiteral("cupsreject"),
                          {QStringLiteral("-r"), QStringLiteral("用紙切れ"), QStringLiteral("A")},
                          &why))
        << why.toStdString();
    struct Case {
        const char* what;
        QString queue;
        QString file;
        QString reason;
    };
    // An unknown queue and a path-like name give the same "no such printer" text; the missing-file
    // text embeds the full path it could not read.
    const Case cases[] = {
        {"rejecting queue", QStringLiteral("A"), pdf,
         QStringLiteral("プリンタ「A」は印刷を受け付けていません（用紙切れ）.")},
        {"unknown queue", QStringLiteral("Nowhere"), pdf,
         QStringLiteral("プリンタ「Nowhere」はありません.")},
        {"impossible queue name", QStringLiteral("../A"), pdf,
         QStringLiteral("プリンタ「../A」はありません.")},
        {"missing file", QStringLiteral("A"), cups.folder() + QStringLiteral("/none.pdf"),
         QStringLiteral("印刷するファイルを読めません（%1）.")
             .arg(cups.folder() + QStringLiteral("/none.pdf"))},
    };
    for (const Case& c : cases) {
        const platform::PrintQueueAnswer answer =
            platform::submitPdf(c.queue, c.file, QStringLiteral("t"));
        EXPECT_FALSE(answer.accepted()) << c.what;
        // A refusal never carries a job id; 0 stands for "no job".
        EXPECT_EQ(answer.jobId, 0) << c.what;
        EXPECT_EQ(answer.reason.toStdString(), c.reason.toStdString()) << c.what;
    }
    // None of the four refusals produced any output on A.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(PrintQueueTest, SchedulerDownIsARefusal) {
    // The scheduler's address is read before stop and set again afterwards, so both calls below
    // still aim at the same, now dead, socket.
    const QString socket = qEnvironmentVariable("CUPS_SERVER");
    cups.stop();
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    const platform::PrintQueueAnswer answer =
        platform::submitPdf(QStringLiteral("A"), pdf, QStringLiteral("t"));
    EXPECT_FALSE(answer.accepted());
    // The refusal text names the socket it could not reach.
    EXPECT_EQ(answer.reason, QStringLiteral("印刷スケジューラに接続できません（%1）.").arg(socket));
    const platform::PrintQueueList list = platform::listPrintQueues();
    EXPECT_FALSE(list.ok);
    // Listing and submitting report an unreachable scheduler with identical text.
    EXPECT_EQ(list.error, answer.reason);
    // Cleared so that later tests in this process do not inherit a dead scheduler address.
    qunsetenv("CUPS_SERVER");
}

} // namespace
