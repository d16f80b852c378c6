#pragma once
// The printing system's queues (CUPS): which queues there are, which one is
// the default, and handing a finished PDF file to one of them. Every call
// talks to the scheduler named by the environment (CUPS_SERVER, else the
// system's), read afresh each time, and reports the scheduler's own answer:
// a job id when the job was accepted, otherwise the reason it was not.

#include <QString>
#include <vector>

namespace platform {

/// One queue as the scheduler lists it.
struct PrintQueueInfo {
    QString name;
    bool accepting = true; ///< takes new jobs
    QString stateMessage;  ///< the queue's own message (a reject reason …), may be empty
};

/// The scheduler's queues and its default one.
struct PrintQueueList {
    std::vector<PrintQueueInfo> queues;
    QString defaultQueue; ///< empty when none is set
    bool ok = false;      ///< false when the scheduler could not be asked
    QString error;        ///< why not, when !ok
};

/// What the scheduler answered to a submitted job.
struct PrintQueueAnswer {
    int jobId = 0;  ///< > 0 only when the job was accepted
    QString reason; ///< the refusal, one line, when jobId == 0
    bool accepted() const { return jobId > 0; }
};

/// Lists the queues (no network discovery: only what the scheduler holds).
PrintQueueList listPrintQueues();

/// Submits the PDF file at pdfPath to queue with the job title. The job is
/// accepted only when the scheduler returns a job id; a rejecting or unknown
/// queue, an unreachable scheduler or an unreadable file gives the reason.
/// copies > 1 asks the queue for that many copies.
PrintQueueAnswer submitPdf(const QString& queue, const QString& pdfPath, const QString& title,
                           int copies = 1);

} // namespace platform
