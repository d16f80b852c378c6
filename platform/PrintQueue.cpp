/*
 * Talks to the CUPS scheduler over IPP. listPrintQueues sends one CUPS-Get-Printers request and
 * walks the printer groups of the reply into PrintQueueInfo entries, then asks for the default
 * queue. submitPdf checks the file and the queue name, opens a fresh connection, sends Create-Job
 * straight to the queue, streams the PDF into that job, and cancels the job when anything fails.
 * Connections and replies are held by unique_ptr deleters, so every early return frees them.
 * refusal() builds the one-line reason from the library's last error, so it has to run right after
 * the request that failed.
 */
#include "platform/PrintQueue.h"

#include <QFile>
#include <QFileInfo>
#include <cups/cups.h>
#include <memory>

namespace platform {

namespace {

// Deleter for Connection: httpClose runs on every return path of the functions that open one.
struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Response = std::unique_ptr<ipp_t, IppDelete>;

// A null string from the library becomes a null QString, so callers can test isEmpty instead of
// checking pointers.
QString fromCups(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

/// Opens a connection to the scheduler the environment names now. The
/// library keeps the server it read first; forgetting it lets a changed
/// CUPS_SERVER take effect.
Connection connectScheduler(QString* error) {
    cupsSetServer(nullptr);
    const char* server = cupsServer();
    Connection http(
        httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr));
    if (!http)
        *error = QStringLiteral("印刷スケジューラに接続できません（%1）.").arg(fromCups(server));
    return http;
}

// The OK statuses, up to and including IPP_STATUS_OK_CONFLICTING, count as success. Every
// numerically higher status, such as IPP_STATUS_ERROR_NOT_FOUND, counts as a failure.
bool failed(ipp_status_t status) {
    return status > IPP_STATUS_OK_CONFLICTING;
}

/// A queue name the scheduler could hold: no separators, blanks or controls.
bool plausibleQueueName(const QString& name) {
    // Checked before any connection is made, so a name like "office printer" (it has a blank) is
    // reported as an unknown queue without sending a request.
    if (name.isEmpty() || name.size() > 127)
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'#' || c == u'\\' || c.isSpace() || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            return false;
    return true;
}

QString unknownQueue(const QString& queue) {
    return QStringLiteral("プリンタ「%1」はありません.").arg(queue);
}

QByteArray printerUri(const QByteArray& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    return QByteArray(uri);
}

/// The queue's own message (a reject reason, a fault), empty when it has none.
QString queueMessage(http_t* http, const QByteArray& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    // cupsDoRequest takes the request and frees it. Only the reply is owned here.
    Response response(cupsDoRequest(http, request, "/"));
    // With no reply the caller falls back to the library's own error text.
    if (!response)
        return {};
    ipp_attribute_t* attr = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT);
    return attr ? fromCups(ippGetString(attr, 0, nullptr)).trimmed() : QString();
}

/// Turns the scheduler's last refusal into one line naming the queue.
QString refusal(http_t* http, const QString& queue, const QByteArray& name) {
    // The status and its text are read first, because the printer-attributes request that
    // queueMessage sends replaces the library's last error.
    const ipp_status_t status = cupsLastError();
    const QString detail = fromCups(cupsLastErrorString());
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return unknownQueue(queue);
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: {
        QString why = queueMessage(http, name);
        if (why.isEmpty())
            why = detail;
        return QStringLiteral("プリンタ「%1」は印刷を受け付けていません（%2）.").arg(queue, why);
    }
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        // A closed socket (fd < 0), or an error with no text, is reported as an unresponsive
        // scheduler. Otherwise the code falls through to the general refusal, which quotes the
        // text.
        if (httpGetFd(http) < 0 || detail.isEmpty())
            return QStringLiteral("印刷スケジューラが応答しません.");
        break;
    default:
        break;
    }
    // When the scheduler gave no text, the numeric status is shown instead. For example, status
    // 0x0400 appears as "1024".
    return QStringLiteral("プリンタ「%1」が印刷を拒否しました（%2）.")
        .arg(queue, detail.isEmpty() ? QString::number(int(status)) : detail);
}

/// Create-Job straight to the named queue (the library's own call looks the
/// destination up first, which costs requests and hides "not found").
/// Returns the job id, 0 when refused (cupsLastError tells why).
int createJob(http_t* http, const QByteArray& queue, const QString& title, int copies) {
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                 title.toUtf8().constData());
    // Copies are sent only when greater than 1, so 1, 0 or a negative count leaves the queue's own
    // default in force.
    if (copies > 1)
        ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", copies);
    const QByteArray resource = "/printers/" + queue;
    Response response(cupsDoRequest(http, request, resource.constData()));
    // An error status, or a reply without a job-id, both give 0. The caller then builds the reason
    // from cupsLastError.
    if (!response || failed(cupsLastError()))
        return 0;
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    return id ? ippGetInteger(id, 0) : 0;
}

} // namespace

PrintQueueList listPrintQueues() {
    PrintQueueList list;
    // When the connection fails, connectScheduler has already written the reason into list.error,
    // and ok stays false.
    Connection http = connectScheduler(&list.error);
    if (!http)
        return list;

    // Only these three attributes are requested. Any other attribute in the reply is passed over
    // by the loop below.
    static const char* const wanted[] = {"printer-name", "printer-is-accepting-jobs",
                                         "printer-state-message"};
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(wanted)), nullptr, wanted);
    Response response(cupsDoRequest(http.get(), request, "/"));
    // A scheduler without queues answers "not found": an empty list.
    if (!response || (failed(cupsLastError()) && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)) {
        list.error = QStringLiteral("印刷スケジューラからプリンタの一覧を得られません（%1）.")
                         .arg(fromCups(cupsLastErrorString()));
        return list;
    }

    // The reply is one flat list of attributes. The inner loops first skip to a printer group,
    // then collect its attributes until the group changes or a nameless separator appears. With
    // two queues the separator between them ends the first queue. A group without printer-name
    // adds no entry.
    ipp_attribute_t* attr = ippFirstAttribute(response.get());
    while (attr) {
        while (attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER)
            attr = ippNextAttribute(response.get());
        PrintQueueInfo queue;
        for (; attr && ippGetGroupTag(attr) == IPP_TAG_PRINTER;
             attr = ippNextAttribute(response.get())) {
            const char* name = ippGetName(attr);
            if (!name)
                break;
            const QByteArray key(name);
            if (key == "printer-name")
                queue.name = fromCups(ippGetString(attr, 0, nullptr));
            else if (key == "printer-is-accepting-jobs")
                queue.accepting = ippGetBoolean(attr, 0) != 0;
            else if (key == "printer-state-message")
                queue.stateMessage = fromCups(ippGetString(attr, 0, nullptr));
        }
        if (!queue.name.isEmpty())
            list.queues.push_back(queue);
        // Steps past the attribute that ended the group, so the next pass starts on the following
        // group.
        if (attr)
            attr = ippNextAttribute(response.get());
    }
    // Asked over the same connection. When no default is set the null reply becomes an empty name.
    list.defaultQueue = fromCups(cupsGetDefault2(http.get()));
    list.ok = true;
    return list;
}

// The file is opened before the name is checked or the scheduler is contacted, so an unreadable
// file is reported without creating a job.
PrintQueueAnswer submitPdf(const QString& queue, const QString& pdfPath, const QString& title,
                           int copies) {
    PrintQueueAnswer answer;
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly)) {
        answer.reason = QStringLiteral("印刷するファイルを読めません（%1）.").arg(pdfPath);
        return answer;
    }
    if (!plausibleQueueName(queue)) {
        answer.reason = unknownQueue(queue);
        return answer;
    }
    Connection http = connectScheduler(&answer.reason);
    if (!http)
        return answer;

    const QByteArray name = queue.toUtf8();
    const int jobId = createJob(http.get(), name, title, copies);
    if (jobId <= 0) {
        answer.reason = refusal(http.get(), queue, name);
        return answer;
    }

    const QByteArray document = QFileInfo(pdfPath).fileName().toUtf8();
    // The last argument marks this as the job's only and final document. HTTP_STATUS_CONTINUE
    // means the scheduler is ready for the data.
    bool sent = cupsStartDocument(http.get(), name.constData(), jobId, document.constData(),
                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    char buffer[65536];
    bool readFailed = false;
    // Sends the file in chunks of up to 64 KiB. The loop stops at end of file (n == 0), on a read
    // error, or when a write is not answered with CONTINUE.
    while (sent) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            sent = false;
            readFailed = true;
            break;
        }
        if (n == 0)
            break;
        sent = cupsWriteRequestData(http.get(), buffer, size_t(n)) == HTTP_STATUS_CONTINUE;
    }
    // Finishing reads the scheduler's answer to the document, also after a
    // failed write, so that its reason is the one reported.
    const ipp_status_t finished = cupsFinishDocument(http.get(), name.constData());
    if (!sent || failed(finished)) {
        // A read error is reported as the file's fault, not as the scheduler's, because the
        // scheduler was only given part of the document.
        answer.reason = readFailed
                            ? QStringLiteral("印刷するファイルを読めません（%1）.").arg(pdfPath)
                            : refusal(http.get(), queue, name);
        // The job id already exists, so a half-sent job is cancelled rather than left in the
        // queue. The cancel's result is ignored because the reason is already set.
        cupsCancelJob2(http.get(), name.constData(), jobId, 0);
        return answer;
    }
    answer.jobId = jobId;
    return answer;
}

} // namespace platform
