// Checks of the print program's files (the hand-off job folder, format
// files, the format history) and of the find dialog's history file.
#include "FuzzCheck.h"

#include "controls/edit/RubyStruct.h"
#include "core/DocumentState.h"
#include "core/PrintJobWriter.h"
#include "mainwin/FindRethModel.h"
#include "platform/Cp932.h"
#include "print/FormatHistory.h"
#include "print/JobIntake.h"
#include "print/PcfFile.h"
#include "print/PrintData.h"

#include <QDir>
#include <algorithm>

namespace fuzzcheck {

namespace {

// Every file of a folder with its bytes.
std::vector<std::pair<QString, std::string>> folderFiles(const QString& folder) {
    // Files are listed hidden ones included and sorted by name, so two snapshots of an unchanged
    // folder compare equal element by element; checkHandoff relies on this to show that loading
    // writes, renames and deletes nothing.
    std::vector<std::pair<QString, std::string>> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        out.emplace_back(name, readFile(dir.filePath(name).toStdString()));
    return out;
}

// Anything a previous input left in the folder is removed before it is made again, so a load can
// only see the files of the current input; the name is appended to scratch() as it stands, with no
// separator added here.
QString freshFolder(const char* name) {
    const QString folder = QString::fromStdString(scratch()) + QString::fromLatin1(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Only the font name, the two kinsoku strings and, document by document in order, title, text and
// annotations are compared; Problems is not, so a round trip may change it without failing.
bool sameDocuments(const print::PrintJob& a, const print::PrintJob& b) {
    if (a.FontName != b.FontName || a.ForbiddenLineTop != b.ForbiddenLineTop ||
        a.ForbiddenLineBottom != b.ForbiddenLineBottom || a.Documents.size() != b.Documents.size())
        return false;
    for (std::size_t i = 0; i < a.Documents.size(); ++i) {
        const print::PrintData& x = a.Documents[i];
        const print::PrintData& y = b.Documents[i];
        if (x.Title != y.Title || x.Text != y.Text || x.SourceRubies != y.SourceRubies)
            return false;
    }
    return true;
}

// The paragraphs of a CR LF text.
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t crlf = text.find("\r\n");
        out.push_back(text.substr(0, crlf));
        if (crlf == std::string_view::npos)
            return out;
        text.remove_prefix(crlf + 2);
    }
}

// The job's parts as files: ZPreData.dat, PrintList.dat, then for each valid
// title of the list in turn its text and its side file.
void writeJob(const QString& folder, const std::vector<std::string_view>& parts) {
    const QDir dir(folder);
    const char* fixed[2] = {"ZPreData.dat", "PrintList.dat"};
    for (std::size_t i = 0; i < parts.size() && i < 2; ++i)
        writeFile(dir.filePath(QString::fromLatin1(fixed[i])).toStdString(), parts[i]);
    if (parts.size() < 3)
        return;
    std::size_t next = 2;
    for (std::string_view title : paragraphs(parts[1])) {
        // Once the parts are used up, the remaining titles get no files at all.
        if (next >= parts.size())
            break;
        // A line ending CR CR LF leaves one CR on the title after the split; it is dropped before
        // the title is checked and turned into a file name.
        if (!title.empty() && title.back() == '\r')
            title.remove_suffix(1);
        // A refused title takes no part, so the next accepted title takes the part that follows.
        if (!print::titleFileProblem(title).isEmpty())
            continue;
        const QString base = dir.filePath(core::titleFileName(std::string(title)));
        writeFile((base + QStringLiteral(".txt")).toStdString(), parts[next++]);
        if (next < parts.size())
            writeFile((base + QStringLiteral(".rby")).toStdString(), parts[next++]);
    }
}

// Writes a loaded job back with the program's own writers of its parts.
void writeBack(const QString& folder, const print::PrintJob& job) {
    // The list gets each title followed by CR LF, and a .rby file is written only for a document
    // that has annotations, so a document without any has no side file in the copy.
    const QDir dir(folder);
    writeFile(dir.filePath(QStringLiteral("ZPreData.dat")).toStdString(),
              core::zPreDataBytes(job.FontName, job.ForbiddenLineTop, job.ForbiddenLineBottom));
    std::string list;
    for (const print::PrintData& d : job.Documents)
        list.append(d.Title).append("\r\n");
    writeFile(dir.filePath(QStringLiteral("PrintList.dat")).toStdString(), list);
    for (const print::PrintData& d : job.Documents) {
        const QString base = dir.filePath(core::titleFileName(d.Title));
        writeFile((base + QStringLiteral(".txt")).toStdString(), d.Text);
        if (!d.SourceRubies.empty())
            writeFile((base + QStringLiteral(".rby")).toStdString(), RubyFileBytes(d.SourceRubies));
    }
}

} // namespace

std::string checkHandoff(std::string_view data) {
    // Parts: ZPreData.dat, PrintList.dat, then text and side file of each title.
    const auto parts = splitParts(data, 8);
    const QString folder = freshFolder("Job");
    writeJob(folder, parts);
    const auto before = folderFiles(folder);
    const QString zPreData = folder + QStringLiteral("/ZPreData.dat");

    print::PrintJob job;
    // Problems gets an entry before loading so that a refused load can be shown to neither clear
    // nor add to it; untouched is copied after that entry is added.
    job.Problems << QStringLiteral("earlier");
    const print::PrintJob untouched = job;
    QString error;
    const bool ok = print::loadHandoff(zPreData, job, &error);
    FUZZ_REQUIRE(folderFiles(folder) == before, "reading changed the job folder");
    // A refused load must give a message and leave the document count and Problems as they were.
    if (!ok) {
        FUZZ_REQUIRE(!error.isEmpty(), "a refused hand-off has no message");
        // The kinsoku strings of a readable ZPreData.dat are taken even when
        // the rest of the job is missing; the documents are not touched.
        FUZZ_REQUIRE(job.Documents.size() == untouched.Documents.size() &&
                         job.Problems == untouched.Problems,
                     "a refused hand-off changed the documents");
        return {};
    }
    // Every loaded document must have an accepted title and a text that is empty or ends in CR LF.
    // Each annotation's ParIndex must name one of the paragraphs, and its base range must be
    // non-empty and fit that paragraph's bytes. For "ab\r\n" the paragraphs are "ab" and "", so
    // ParIndex 0 with 0..2 passes and 0..3 fails.
    for (const print::PrintData& d : job.Documents) {
        FUZZ_REQUIRE(print::titleFileProblem(d.Title).isEmpty(), "a refused title was read");
        FUZZ_REQUIRE(d.Text.empty() || d.Text.ends_with("\r\n"), "a text does not end a line");
        const auto pars = paragraphs(d.Text);
        for (const TRubyStruct& r : d.SourceRubies) {
            FUZZ_REQUIRE(r.ParIndex >= 0 && static_cast<std::size_t>(r.ParIndex) < pars.size(),
                         "an annotation names no paragraph");
            const std::string_view p = pars[static_cast<std::size_t>(r.ParIndex)];
            FUZZ_REQUIRE(r.BaseStart >= 0 && r.BaseStart < r.BaseEnd &&
                             static_cast<std::size_t>(r.BaseEnd) <= p.size(),
                         "an annotation runs outside its paragraph");
        }
    }

    // What loads, written back, loads the same.
    const QString copy = freshFolder("JobCopy");
    // The copy goes to a separate fresh folder, so the second load reads only what writeBack
    // produced.
    writeBack(copy, job);
    print::PrintJob second;
    FUZZ_REQUIRE(print::loadHandoff(copy + QStringLiteral("/ZPreData.dat"), second, &error),
                 "a written-back job does not load: " + error.toStdString());
    FUZZ_REQUIRE(sameDocuments(second, job), "the job changes through writing back");
    return {};
}

// Every key reported unreadable must also be in present. Saving with pcfText and parsing again
// must give no unreadable keys or bad styles and the same sheet, and a second save must match the
// first byte for byte. The file on disk must then read unchanged, giving the sheet and present
// keys that the text gave.
std::string checkPcfFile(std::string_view data) {
    const print::PcfContents first = print::parsePcf(data);
    for (const std::string& k : first.unreadable)
        FUZZ_REQUIRE(std::find(first.present.begin(), first.present.end(), k) !=
                         first.present.end(),
                     "an unreadable key that is not present");
    const std::string saved = print::pcfText(first.sheet);
    const print::PcfContents second = print::parsePcf(saved);
    FUZZ_REQUIRE(second.unreadable.empty() && second.badStyles.empty(),
                 "a saved format file holds unreadable values");
    FUZZ_REQUIRE(second.sheet == first.sheet, "the format changes through save and load");
    FUZZ_REQUIRE(print::pcfText(second.sheet) == saved, "saving a loaded format twice differs");

    // The file on disk: a read leaves it alone and gives what the text gives.
    const std::string path = scratch() + "format.pcf";
    FUZZ_REQUIRE(writeFile(path, data), "cannot write the input file");
    print::PcfContents read;
    QString error;
    FUZZ_REQUIRE(print::readPcf(QString::fromStdString(path), read, &error),
                 "a format file cannot be read: " + error.toStdString());
    FUZZ_REQUIRE(readFile(path) == data, "reading changed the format file");
    FUZZ_REQUIRE(read.sheet == first.sheet && read.present == first.present,
                 "the file reads differently from its text");
    return {};
}

// An entry is touched before Load, so the checks cover whatever Load does with an already filled
// history. After loading there must be at most kMaxEntries entries, all distinct and non-empty. A
// save and a reload into a fresh history must keep the entries and OptionX, and saving that again
// must reproduce the file byte for byte.
std::string checkFormatHistory(std::string_view data) {
    const QString path = QString::fromStdString(scratch()) + QStringLiteral("Folioset.ini");
    FUZZ_REQUIRE(writeFile(path.toStdString(), data), "cannot write the input file");
    print::FormatHistory first;
    first.Touch(QStringLiteral("/earlier.pcf"), true);
    first.Load(path);
    FUZZ_REQUIRE(readFile(path.toStdString()) == data, "reading changed the history file");
    FUZZ_REQUIRE(first.Entries().size() <= print::FormatHistory::kMaxEntries,
                 "more than five entries");
    QStringList unique = first.Entries();
    // removeDuplicates works on a copy and returns how many entries it dropped, so zero means
    // every entry is distinct.
    FUZZ_REQUIRE(unique.removeDuplicates() == 0, "an entry is listed twice");
    for (const QString& e : first.Entries())
        FUZZ_REQUIRE(!e.isEmpty(), "an empty entry");
    FUZZ_REQUIRE(first.Save(path), "the history cannot be saved");
    const std::string saved = readFile(path.toStdString());
    print::FormatHistory second;
    second.Load(path);
    FUZZ_REQUIRE(second.Entries() == first.Entries() && second.OptionX() == first.OptionX(),
                 "the history changes through save and load");
    FUZZ_REQUIRE(second.Save(path) && readFile(path.toStdString()) == saved,
                 "saving a loaded history twice differs");
    return {};
}

// Both the Find and Rple lists are checked: at most kMaxEntries entries, each one non-empty, no
// longer than kMaxEntryBytes and ending on a character boundary. Write then read must keep the
// position, flags and both lists.
std::string checkFindHistory(std::string_view data) {
    const QString path = QString::fromStdString(scratch()) + QStringLiteral("FindReth.ini");
    FUZZ_REQUIRE(writeFile(path.toStdString(), data), "cannot write the input file");
    const mainwin::FindHistory first = mainwin::FindHistory::read(path);
    FUZZ_REQUIRE(readFile(path.toStdString()) == data, "reading changed the history file");
    for (const auto* list : {&first.Find, &first.Rple}) {
        FUZZ_REQUIRE(list->size() <= mainwin::FindHistory::kMaxEntries, "more than five entries");
        for (const std::string& e : *list) {
            FUZZ_REQUIRE(!e.empty() && e.size() <= mainwin::FindHistory::kMaxEntryBytes,
                         "an entry is empty or too long");
            FUZZ_REQUIRE(platform::isBoundary(e, e.size()), "an entry ends inside a character");
        }
    }
    // text() is taken from the first history before writing, so the final check compares the
    // reloaded history's text with the first history's text, not with the bytes of the input.
    const std::string saved = first.text();
    FUZZ_REQUIRE(first.write(path), "the history cannot be saved");
    const mainwin::FindHistory second = mainwin::FindHistory::read(path);
    FUZZ_REQUIRE(second.Left == first.Left && second.Top == first.Top &&
                     second.List == first.List && second.BregExp == first.BregExp &&
                     second.Find == first.Find && second.Rple == first.Rple,
                 "the history changes through save and load");
    FUZZ_REQUIRE(second.text() == saved, "saving a loaded history twice differs");
    return {};
}

} // namespace fuzzcheck
