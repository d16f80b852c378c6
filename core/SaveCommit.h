#pragma once
// The commit of a save: the files of a save are written into a staging folder
// inside the document folder and flushed; then a commit record listing the
// moves is written and flushed there, and only then are the files moved into
// place. A save killed part-way is therefore finished at the next open or
// save of the folder (the record is there: the moves are done again, which is
// harmless for those already done) or discarded (no record: nothing was moved
// yet). Either way the folder holds exactly the old set or exactly the new.

#include <QString>
#include <QStringList>
#include <functional>

namespace core {

/// The staging folders of saves start with this name.
inline const QString kStagingPrefix = QStringLiteral(".qysave-");
/// The commit record's name inside a staging folder.
inline const QString kCommitRecordName = QStringLiteral("commit");

/// Writes the commit record for these file names (inside the staging folder,
/// to be moved into folder) and flushes it with the staging folder. False
/// with a message when it cannot be made durable.
bool writeCommitRecord(const QString& staging, const QStringList& names, QString* error);

/// The names listed by a staging folder's commit record; false when there is
/// no complete, well-formed record.
bool readCommitRecord(const QString& staging, QStringList* names);

/// Removes the commit record: from then on the staging folder is only
/// rubbish to discard.
void dropCommitRecord(const QString& staging);

struct RecoveryResult {
    bool ok = true;
    QString error;       ///< the moves of a recorded commit could not be finished
    QStringList notices; ///< for the user: a killed save was finished
};

/// Finishes or discards what killed saves left in folder: a staging folder
/// with a commit record has its remaining moves done, one without is removed.
/// Staging folders still locked by a running save are left alone.
RecoveryResult RecoverInterruptedSave(const QString& folder);

/// Holds an exclusive lock on a staging folder while its save runs, so that
/// recovery can tell a killed save's folder from one in progress.
class StagingLock {
public:
    explicit StagingLock(const QString& staging);
    ~StagingLock();
    StagingLock(const StagingLock&) = delete;
    StagingLock& operator=(const StagingLock&) = delete;

private:
    int m_fd;
};

/// Test seam: where a save may be cut short, to check what a kill at each
/// point leaves behind.
enum class SaveStep { Continue, Stop, FailMove };
/// Called after the staged files are flushed (moves 0, record false), after
/// the commit record (moves 0, record true) and after each move (moves k).
/// Stop abandons the save on the spot as a kill would; FailMove makes the
/// next move fail.
using SaveInterruptHook = std::function<SaveStep(int moves, bool recordWritten)>;
void setSaveInterruptForTesting(SaveInterruptHook hook);
SaveStep saveInterruptAt(int moves, bool recordWritten);

} // namespace core
