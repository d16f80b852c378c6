#pragma once
// The printing run: the marked pages of the page list, one page to a sheet
// or reduced two or four to a sheet (per document or across documents),
// drawn through QPrinter into a PDF file that is handed to a print queue.
// The pages themselves come from a PageSource, so the run knows nothing of
// layout or fonts; every page is drawn through its global index, from which
// the source takes the page's own document.

#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;

namespace print {

/// The pages of the list as the run sees them.
class PageSource {
public:
    virtual ~PageSource() = default;
    /// Pages of all documents in list order.
    virtual int pageCount() const = 0;
    /// The document (list index) of a global page, -1 outside.
    virtual int documentOf(int globalPage) const = 0;
    /// Draws the whole paper of a global page scaled into target (device
    /// units of the painter).
    virtual void draw(QPainter& painter, int globalPage, const QRectF& target) = 0;
};

/// The job title every run gives the queue.
inline constexpr const char* kJobTitle = "Folioset Document";

/// How the sheets of a run are made.
struct SheetPlan {
    int pagesPerSheet = 1;   ///< 1, 2 or 4
    bool perDocument = true; ///< "データ単位で割り付ける": a sheet never mixes documents
    bool vertical = true;    ///< writing direction: vertical sheets fill from the right
};

/// The sheets of a run: each the global pages it carries, in placement order.
/// marks[g] says whether global page g is to be printed (missing = not).
std::vector<std::vector<int>> planSheets(const PageSource& source, const std::vector<bool>& marks,
                                         const SheetPlan& plan);

/// Where the pages of one sheet go on a paper of the given size, as the
/// reduced preview places them: two-up on the turned paper at 71 % of the
/// page (side by side when the paper is wider than high, else one above the
/// other), four-up in quadrants at 50 %, vertical writing from the right.
std::vector<QRectF> sheetSlots(const QRectF& paper, int pagesPerSheet, bool vertical);

/// Draws the sheets on printer, which must not be active. Two-up turns the
/// printer's orientation for the run and turns it back at every end.
/// betweenSheets runs after each sheet; when it returns false the run stops.
/// Returns the number of sheets drawn.
int drawSheets(QPrinter& printer, PageSource& source, const std::vector<std::vector<int>>& sheets,
               const SheetPlan& plan, const std::function<bool()>& betweenSheets = {});

/// What a run came to.
struct PrintOutcome {
    enum Kind {
        Sent,          ///< the queue accepted the job: jobId
        NoData,        ///< no documents
        NothingMarked, ///< no page is marked: nothing sent
        Busy,          ///< a run is already going
        Aborted,       ///< "中止": nothing sent
        Refused,       ///< the queue or scheduler refused: message holds the reason
        Failed,        ///< the PDF could not be made
    };
    Kind kind = Failed;
    int jobId = 0;
    QString message; ///< what to tell the user
    bool sent() const { return kind == Sent && jobId > 0; }
};

/// What the run needs besides the pages: the queue and the paper.
struct PrintSettings {
    QString queue;      ///< CUPS queue
    QPageLayout layout; ///< paper and orientation of the format
    int copies = 1;
    SheetPlan plan;
};

/// Hands a finished PDF file to a queue: Sent with the job id only when the
/// queue accepted it, otherwise Refused with the queue's reason.
PrintOutcome submitToQueue(const QString& queue, const QString& pdf, int copies);

/// One printing run at a time. Between sheets it lets the event loop run
/// (so "中止" can be pressed) and stops when abort() was called; an aborted
/// run sends nothing.
class PrintRun {
public:
    /// Runs a whole job: plan, draw into a PDF file, hand it to the queue.
    PrintOutcome run(PageSource& source, const std::vector<bool>& marks,
                     const PrintSettings& settings);
    void abort() { abortRequested_ = true; }
    bool running() const { return running_; }
    /// Called after every sheet in place of processing events (tests).
    void setBetweenSheets(std::function<void()> hook) { betweenSheets_ = std::move(hook); }
    /// Hands the finished PDF to the queue (tests may count hand-overs).
    using Submitter =
        std::function<PrintOutcome(const QString& queue, const QString& pdf, int copies)>;
    void setSubmitter(Submitter submitter) { submitter_ = std::move(submitter); }

private:
    bool running_ = false;
    bool abortRequested_ = false;
    std::function<void()> betweenSheets_;
    Submitter submitter_;
};

} // namespace print
