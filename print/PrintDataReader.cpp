// Reading a hand-off: the job folder Qyreth wrote (ZPreData.dat, PrintList.dat
// and the texts with their side files), or one text file. Every length and
// count read from a file is checked against the file before it is used, and
// nothing is written into the job's folder.
#include "JobIntake.h"
#include "PrintData.h"

#include "core/DocumentState.h"
#include "core/ItemText.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstring>

namespace print {
namespace {

// The first line of every job-reading error; specific reasons follow after CR LF.
const QString kNotPrepared = QStringLiteral("印刷の準備ができていません.");

/// ZPreData.dat holds a font name and two short character sets.
constexpr qint64 kMaxZPreDataBytes = 1024 * 1024;
// The last twelve bytes of the header hold the three string lengths, at offsets 16, 20 and 24.
constexpr qint64 kZPreDataHeader = 28;

// Reads four bytes at offset as a little-endian 32-bit value and reinterprets the bits as signed,
// e.g. 05 00 00 00 gives 5 and FF FF FF FF gives -1. The caller makes sure offset + 4 bytes exist.
std::int32_t int32At(const QByteArray& bytes, int offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
    std::int32_t s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}

bool readZPreData(const QString& path, PrintJob& job, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = kNotPrepared + QStringLiteral("\r\n") + path + QStringLiteral(": ") +
                 file.errorString();
        return false;
    }
    const qint64 size = file.size();
    const QByteArray header = file.read(kZPreDataHeader);
    // Oversized files and files shorter than the header are refused before any length is trusted.
    if (size > kMaxZPreDataBytes || header.size() != kZPreDataHeader) {
        *error = kNotPrepared;
        return false;
    }
    // Widening to 64 bits keeps the sum below from overflowing even when all three lengths are
    // near the 32-bit maximum.
    const std::int64_t n1 = int32At(header, 16);
    const std::int64_t n2 = int32At(header, 20);
    const std::int64_t n3 = int32At(header, 24);
    // Negative lengths, or a total past the end of the file, are refused. For example, lengths 5,
    // 3 and 2 need a file of at least 28 + 10 = 38 bytes.
    if (n1 < 0 || n2 < 0 || n3 < 0 || kZPreDataHeader + n1 + n2 + n3 > size) {
        *error = kNotPrepared;
        return false;
    }
    const QByteArray strings = file.read(n1 + n2 + n3);
    // A short read, such as from a file that shrank or a read error, is refused too.
    if (strings.size() != n1 + n2 + n3) {
        *error = kNotPrepared;
        return false;
    }
    const std::string s(strings.constData(), static_cast<std::size_t>(strings.size()));
    // The strings lie back to back: the font name, then the line-top characters, then the
    // line-bottom characters.
    job.FontName = s.substr(0, static_cast<std::size_t>(n1));
    job.ForbiddenLineTop = s.substr(static_cast<std::size_t>(n1), static_cast<std::size_t>(n2));
    job.ForbiddenLineBottom = s.substr(static_cast<std::size_t>(n1 + n2));
    return true;
}

/// The paragraphs of a CR LF text, as the editor holds them.
std::vector<std::string> paragraphsOf(const std::string& text) {
    // Splits at each CR LF and always keeps the piece after the last one, so "a\r\nb" gives
    // {"a","b"}, "a\r\n" gives {"a",""} and an empty text gives one empty paragraph.
    std::vector<std::string> paragraphs;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t crlf = text.find("\r\n", pos);
        if (crlf == std::string::npos) {
            paragraphs.push_back(text.substr(pos));
            return paragraphs;
        }
        paragraphs.push_back(text.substr(pos, crlf - pos));
        pos = crlf + 2;
    }
}

/// One document of the job: its text and, when there is one, its side file.
bool readJobDocument(const QDir& dir, const std::string& title, PrintData& doc, QString* problem) {
    const QString base = core::titleFileName(title);
    std::string bytes;
    // Only an unreadable text makes the document fail; trouble with the side file is reported, but
    // the document is still kept.
    if (!readIntakeFile(dir.filePath(base + QStringLiteral(".txt")), &bytes, problem))
        return false;
    doc = emptyDocument();
    doc.Title = title;
    // Line breaks are normalized before the paragraphs are split, and these CR LF paragraphs are
    // what the side file is loaded against.
    doc.Text = core::normalizeLineBreaks(bytes);
    const QString rby = dir.filePath(base + QStringLiteral(".rby"));
    if (QFileInfo(rby).isFile()) {
        const std::vector<std::string> paragraphs = paragraphsOf(doc.Text);
        RubyFileResult r = RubyLoadFromFile(rby, &paragraphs);
        // A side file that cannot be read leaves the document without annotations.
        if (!r.ok) {
            *problem = QStringLiteral("%1 のルビを読めません: %2").arg(rby, r.error);
        } else {
            doc.SourceRubies = std::move(r.records);
            doc.RubyFile = rby;
            // The loader drops records that do not fit the text, and their count is reported here.
            if (r.dropped > 0)
                *problem = QStringLiteral("%1 の %2 件のルビは本文に合わないので外しました.")
                               .arg(rby)
                               .arg(r.dropped);
        }
    }
    return true;
}

bool readJob(const QString& zPreData, PrintJob& job, QString* error) {
    if (!readZPreData(zPreData, job, error))
        return false;
    const QDir dir = QFileInfo(zPreData).absoluteDir();
    if (!dir.exists()) {
        *error = kNotPrepared + QStringLiteral("\r\n::Tempフォルダがありません.");
        return false;
    }
    const QString listPath = dir.filePath(QStringLiteral("PrintList.dat"));
    if (!QFileInfo(listPath).isFile()) {
        *error = kNotPrepared + QStringLiteral("\r\n::PrintListファイルがありません.");
        return false;
    }
    std::string list;
    QString readError;
    if (!readIntakeFile(listPath, &list, &readError)) {
        *error = kNotPrepared + QStringLiteral("\r\n") + readError;
        return false;
    }
    const std::string lines = core::normalizeLineBreaks(list);
    std::size_t pos = 0;
    // Each CR LF line of PrintList.dat names one document's title.
    while (pos < lines.size()) {
        const std::size_t crlf = lines.find("\r\n", pos);
        const std::string title = lines.substr(pos, crlf - pos);
        pos = crlf + 2;
        QString problem = titleFileProblem(title);
        // A title that cannot be a file name is skipped with a problem line, which is listed once
        // however often the title repeats.
        if (!problem.isEmpty()) {
            problem = titleProblemLine(title, problem);
            if (!job.Problems.contains(problem))
                job.Problems << problem;
            continue;
        }
        PrintData doc;
        problem.clear();
        const bool read = readJobDocument(dir, title, doc, &problem);
        // Problems are collected even when the document was read, and duplicates of the exact same
        // text are listed once.
        if (!problem.isEmpty() && !job.Problems.contains(problem))
            job.Problems << problem;
        if (read)
            job.Documents.push_back(std::move(doc));
    }
    // The job succeeds once the list is read, even when every document was skipped, so Documents
    // may be empty.
    return true;
}

} // namespace

bool loadHandoff(const QString& path, PrintJob& job, QString* error) {
    return loadHandoff(path, job, error, IntakeOptions());
}

bool loadHandoff(const QString& path, PrintJob& job, QString* error, const IntakeOptions& options) {
    // Errors collect in a local message, so error may be null.
    QString message;
    bool ok = false;
    const QFileInfo info(path);
    // A path that does not exist, or that names a directory, is reported as not prepared.
    if (!info.isFile()) {
        message = kNotPrepared;
    } else if (info.suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0) {
        // A text file in place of a job is added as the file command adds one.
        std::string bytes;
        // A file whose suffix is txt in any letter case, e.g. "A.TXT", is read as one document
        // titled from its file name.
        ok = readIntakeFile(path, &bytes, &message);
        if (ok)
            job.Documents.push_back(textDocument(bytes, fileTitle(path), options));
    } else {
        // Any other file is taken as ZPreData.dat, with the rest of the job in its folder.
        ok = readJob(path, job, &message);
    }
    if (!ok && error)
        *error = message;
    return ok;
}

} // namespace print
