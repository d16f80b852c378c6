/*
 * Parks an item's saved text and side file in the document folder's Temp folder, and brings them
 * back when changes are discarded. MoveToTempDir moves a title's pair aside; PlanDiscard reads the
 * saved title list, finds parked titles with parkedTitles and builds the report of what a discard
 * drops and restores; RestoreParked moves parked files back without replacing any. Entry kinds are
 * checked before any move, and the folders are synced after renames.
 */
#include "Parking.h"

#include "core/FileSet.h"
#include "core/FolderEntries.h"
#include "core/QyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace core {
namespace {

const QString kParkError = QStringLiteral("エラー：MoveToTempDir\r\nファイルを削除できません");

/// rename(2): replaces an existing file at to, unlike QFile::rename.
bool moveReplacing(const QString& from, const QString& to) {
    // Within one file system the rename is a single step, so the target is either the old file or
    // the new one.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void syncFolder(const QString& folder) {
    // fsync on the folder makes its renames survive a crash; a folder that cannot be opened is
    // skipped without error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString documentFolder(const DocumentState& doc) {
    // An unsaved document has no folder, and MoveToTempDir, PlanDiscard and RestoreParked then do
    // nothing.
    if (doc.DocFileName.isEmpty())
        return {};
    return QFileInfo(doc.DocFileName).absolutePath();
}

ParkResult MoveToTempDir(const DocumentState& doc, std::size_t index) {
    ParkResult r;
    const QString folder = documentFolder(doc);
    if (folder.isEmpty() || index >= doc.Data.size())
        return r;
    const std::string& title = doc.Data[index].Title;
    const QString txt = itemTextPath(folder, title);
    const QString rby = itemRubyPath(folder, title);
    // Only plain files are moved: a link in their place stays where it is.
    const bool hasTxt = isPlainFile(txt);
    const bool hasRby = isPlainFile(rby);
    if (!hasTxt && !hasRby)
        return r; // never saved under this title

    // Temp must be a real folder in the document folder: a link there would
    // carry the text out of it.
    const QString temp = tempFolder(folder);
    const EntryKind tempKind = entryKind(temp);
    // A missing Temp is created; any other kind, or a failed mkdir, refuses the move before a file
    // is touched.
    if (tempKind != EntryKind::Folder && (tempKind != EntryKind::Missing || !QDir().mkdir(temp))) {
        r.ok = false;
        r.error = kParkError;
        if (tempKind == EntryKind::Other)
            r.error += QStringLiteral("\r\n") + notPlainMessage(temp);
        return r;
    }
    const QString parkedTxt = itemTextPath(temp, title);
    const QString parkedRby = itemRubyPath(temp, title);
    // A non-file entry under a parked name would block the rename, so it refuses the move; an
    // older parked file is replaced.
    for (const QString& p : {parkedTxt, parkedRby}) {
        const EntryKind k = entryKind(p);
        if (k != EntryKind::Missing && k != EntryKind::File) {
            r.ok = false;
            r.error = kParkError + QStringLiteral("\r\n") + notPlainMessage(p);
            return r;
        }
    }
    // The side file goes first so that a failure leaves the pair together.
    if (hasRby && !moveReplacing(rby, parkedRby)) {
        r.ok = false;
        r.error = kParkError;
        return r;
    }
    // If the text cannot move, the side file is moved back so the pair stays together in the
    // document folder.
    if (hasTxt && !moveReplacing(txt, parkedTxt)) {
        if (hasRby)
            moveReplacing(parkedRby, rby);
        r.ok = false;
        r.error = kParkError;
        return r;
    }
    // Temp holds the saved pair of this title: an older side file parked
    // under the same title belongs to another text.
    if (!hasRby)
        QFile::remove(parkedRby);
    syncFolder(temp);
    syncFolder(folder);
    r.parked = true;
    return r;
}

std::vector<std::string> parkedTitles(const QString& folder,
                                      const std::vector<std::string>& savedTitles) {
    std::vector<std::string> out;
    const QString temp = tempFolder(folder);
    if (!isPlainFolder(temp))
        return out; // a Temp that is a link is never looked into
    for (const std::string& t : savedTitles)
        if (entryKind(itemTextPath(folder, t)) == EntryKind::Missing &&
            isPlainFile(itemTextPath(temp, t)))
            out.push_back(t);
    return out;
}

QString discardReport(const std::vector<std::string>& discarded,
                      const std::vector<std::string>& restored) {
    if (discarded.empty() && restored.empty())
        return {};
    auto list = [](const std::vector<std::string>& titles) {
        QString s;
        for (const std::string& t : titles)
            s += QStringLiteral("\r\n→『") + displayTitle(t) + QStringLiteral("』");
        return titles.empty() ? QStringLiteral("\r\n→→ありません.") : s;
    };
    return QStringLiteral("破棄します：新規作成もしくは変更されたタイトル\r\n") + list(discarded) +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral("復帰します：削除もしくはタイトルを変更されたデータ\r\n") +
           list(restored);
}

DiscardPlan PlanDiscard(const DocumentState& doc) {
    DiscardPlan plan;
    const QString folder = documentFolder(doc);
    std::vector<std::string> saved;
    // Without a folder or a readable saved title list, the plan is returned as first built.
    if (folder.isEmpty() || !ReadTitles(doc.DocFileName, saved))
        return plan;
    plan.savedFileRead = true;
    plan.restore = parkedTitles(folder, saved);

    const std::set<std::string> savedSet(saved.begin(), saved.end());
    const std::set<std::string> parkedSet(plan.restore.begin(), plan.restore.end());
    std::set<std::string> current;
    std::vector<std::string> discarded, restored;
    for (const Qyreth_Data& d : doc.Data) {
        current.insert(d.Title);
        // Current titles absent from the saved file are what a discard drops.
        if (savedSet.count(d.Title) == 0)
            discarded.push_back(d.Title);
    }
    for (const std::string& t : saved)
        if (current.count(t) == 0 || parkedSet.count(t) != 0)
            restored.push_back(t);
    plan.report = discardReport(discarded, restored);
    return plan;
}

RestoreResult RestoreParked(const DocumentState& doc, const std::vector<std::string>& titles) {
    RestoreResult r;
    const QString folder = documentFolder(doc);
    if (folder.isEmpty())
        return r;
    const QString temp = tempFolder(folder);
    // A missing Temp just means nothing to restore; any other non-folder is reported and left
    // alone.
    if (!isPlainFolder(temp)) {
        // Nothing is brought in from wherever a link points.
        if (entryKind(temp) != EntryKind::Missing)
            r.refused << notPlainMessage(temp);
        return r;
    }
    for (const std::string& t : titles) {
        const std::pair<QString, QString> moves[2] = {
            {itemTextPath(temp, t), itemTextPath(folder, t)},
            {itemRubyPath(temp, t), itemRubyPath(folder, t)},
        };
        for (const auto& [from, to] : moves) {
            const EntryKind kind = entryKind(from);
            if (kind == EntryKind::Missing)
                continue;
            if (kind != EntryKind::File) {
                r.refused << notPlainMessage(from);
                continue;
            }
            const QString name = QFileInfo(to).fileName();
            // QFile::rename never replaces: a file that is there stays.
            if (QFile::rename(from, to))
                r.restored << name;
            else
                r.failed << name;
        }
    }
    syncFolder(folder);
    return r;
}

bool DeleteAllFiles(const QString& folder, QString* error) {
    // Only files, hidden and system ones included, are listed, in name order; subfolders stay.
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& f : files) {
        // The first failure stops the loop, leaving earlier files removed and later ones in place.
        if (!QFile::remove(f.absoluteFilePath())) {
            if (error)
                *error = QStringLiteral("エラーDeleteAllFiles");
            return false;
        }
    }
    return true;
}

} // namespace core
