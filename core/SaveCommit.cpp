/*
 * Carries out the durable half of a save and the recovery of a killed one. writeCommitRecord
 * writes a head line, one UTF-8 name per line and an "end N" line, flushes it under a temporary
 * name and renames it into place; readCommitRecord accepts only that exact shape.
 * RecoverInterruptedSave scans the folder for staging folders, takes each one's lock, redoes the
 * listed moves when a record is present and then removes the folder. StagingLock holds that same
 * lock for the length of a live save, and the process-wide hook lets tests stop a save at chosen
 * points.
 */
#include "SaveCommit.h"

#include "core/FolderEntries.h"
#include "platform/FileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace core {
namespace {

// Every record begins with this line; readCommitRecord refuses anything that does not.
const QByteArray kRecordHead = "qyreth-commit 1\n";

SaveInterruptHook& interruptHook() {
    // A function-local static is built on first use, so the hook exists whenever a save first asks
    // for it.
    static SaveInterruptHook hook;
    return hook;
}

QString errnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

bool syncFolder(const QString& folder) {
    // Calling fsync on the folder's own descriptor makes the renames done inside it durable, not
    // only the files' contents.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

/// A name the record may list: one entry directly in the folder.
bool isPlainName(const QString& name) {
    // With slashes, NUL and the dot names refused, every listed move stays directly inside the
    // document folder: "../x" or "a/b" makes the whole record unreadable.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\0'));
}

/// Does the moves of a recorded commit that are not done yet. A staged file
/// that is gone was moved before the save was killed.
bool rollForward(const QString& staging, const QString& folder, const QStringList& names,
                 QString* error) {
    for (const QString& name : names) {
        const QString from = staging + QLatin1Char('/') + name;
        switch (entryKind(from)) {
        case EntryKind::Missing:
            continue;
        case EntryKind::File:
            break;
        case EntryKind::Folder:
        // A staged entry that is a folder or a special file is refused rather than renamed over a
        // document file.
        case EntryKind::Other:
            *error = notPlainMessage(from);
            return false;
        }
        const QString to = folder + QLatin1Char('/') + name;
        // rename replaces the target in one step; on a failure the loop stops with the later names
        // still staged and the record kept, so a later recovery can take them up again.
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            *error = QStringLiteral("「") + name + QStringLiteral("」を置き換えられません：") +
                     errnoText(errno);
            return false;
        }
    }
    // The folder is flushed after all moves, before the caller drops the record, so the moves are
    // durable first.
    if (!syncFolder(folder)) {
        *error = QStringLiteral("フォルダを書き込めません：") + folder;
        return false;
    }
    return true;
}

} // namespace

bool writeCommitRecord(const QString& staging, const QStringList& names, QString* error) {
    // For names a.qy and b.rby the record reads "qyreth-commit 1\na.qy\nb.rby\nend 2\n".
    QByteArray bytes = kRecordHead;
    for (const QString& name : names)
        bytes += name.toUtf8() + '\n';
    bytes += "end " + QByteArray::number(names.size()) + '\n';

    // Written under another name and renamed: the record is there whole or
    // not at all.
    const QString part = staging + QStringLiteral("/commit.part");
    const QString record = staging + QLatin1Char('/') + kCommitRecordName;
    const int fd =
        ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errnoText(errno);
        return false;
    }
    // fdatasync comes before the rename, so once the record has its final name its contents are on
    // disk.
    const bool written = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) ==
                             static_cast<ssize_t>(bytes.size()) &&
                         ::fdatasync(fd) == 0;
    // errno is kept before close, which may change it.
    const int err = errno;
    ::close(fd);
    if (!written) {
        *error = errnoText(err);
        return false;
    }
    // Flushing the staging folder makes the record's new name itself durable.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(record).constData()) != 0 ||
        !syncFolder(staging)) {
        *error = errnoText(errno);
        return false;
    }
    return true;
}

bool readCommitRecord(const QString& staging, QStringList* names) {
    names->clear();
    const QString record = staging + QLatin1Char('/') + kCommitRecordName;
    // A link or other non-file under the record's name counts as no record.
    if (!isPlainFile(record))
        return false;
    QFile f(record);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes;
    if (!platform::ReadAtMost(f, 64 * 1024 * 1024, &bytes))
        return false;
    // A record cut short in writing lacks its final line break and is refused.
    if (!bytes.startsWith(kRecordHead) || !bytes.endsWith('\n'))
        return false;
    QList<QByteArray> lines = bytes.mid(kRecordHead.size()).split('\n');
    // Splitting on the trailing line break leaves an empty last element.
    lines.removeLast(); // after the final line break
    if (lines.isEmpty() || !lines.last().startsWith("end "))
        return false;
    bool counted = false;
    // "end 2" gives 2 from mid(4); it must equal the number of name lines left, so a record
    // missing lines is refused.
    const qsizetype count = lines.takeLast().mid(4).toLongLong(&counted);
    if (!counted || count != lines.size())
        return false;
    for (const QByteArray& line : lines) {
        const QString name = QString::fromUtf8(line);
        // One unusable name refuses the whole record.
        if (!isPlainName(name))
            return false;
        *names << name;
    }
    return true;
}

void dropCommitRecord(const QString& staging) {
    // Not flushed: a record that comes back after a crash finds its staged
    // files gone (moved, or removed with the staging folder) and does nothing.
    QFile::remove(staging + QLatin1Char('/') + kCommitRecordName);
}

RecoveryResult RecoverInterruptedSave(const QString& folder) {
    RecoveryResult r;
    struct Left {
        QString path;
        qint64 recordTime;
    };
    std::vector<Left> left;
    // The prefix begins with a dot, so Hidden is needed to list the staging folders.
    const QStringList found = QDir(folder).entryList(
        {kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : found) {
        const QString path = folder + QLatin1Char('/') + name;
        if (isPlainFolder(path))
            left.push_back({path, QFileInfo(path + QLatin1Char('/') + kCommitRecordName)
                                      .lastModified()
                                      .toMSecsSinceEpoch()});
    }
    // Should there be more than one recorded commit, the older goes first.
    std::sort(left.begin(), left.end(),
              [](const Left& a, const Left& b) { return a.recordTime < b.recordTime; });

    for (const Left& l : left) {
        const int fd =
            ::open(QFile::encodeName(l.path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A lock held by a running save's StagingLock makes this fail at once, and that folder is
        // left alone.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // a save in progress
            continue;
        }
        QStringList names;
        if (readCommitRecord(l.path, &names)) {
            QString why;
            // On failure the scan stops and returns, leaving this folder and any later ones for
            // the next attempt.
            if (!rollForward(l.path, folder, names, &why)) {
                ::close(fd);
                r.ok = false;
                r.error = QStringLiteral("前回の保存が途中で止まっています.完了できません.\r\n") +
                          why + QStringLiteral("\r\n") + QDir::toNativeSeparators(l.path);
                return r;
            }
            dropCommitRecord(l.path);
            r.notices << QStringLiteral("前回の保存が途中で止まっていたため、その保存を完了しました"
                                        "（%1個のファイル）.")
                             .arg(names.size());
        }
        // The folder is removed while still locked, with or without a record; the lock goes with
        // the close after it.
        QDir(l.path).removeRecursively();
        ::close(fd);
    }
    return r;
}

StagingLock::StagingLock(const QString& staging)
    : m_fd(::open(QFile::encodeName(staging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX | LOCK_NB);
}

StagingLock::~StagingLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void setSaveInterruptForTesting(SaveInterruptHook hook) {
    interruptHook() = std::move(hook);
}

SaveStep saveInterruptAt(int moves, bool recordWritten) {
    const SaveInterruptHook& hook = interruptHook();
    // Without a hook set, every step continues.
    return hook ? hook(moves, recordWritten) : SaveStep::Continue;
}

} // namespace core
