#pragma once
// Parking: while a document is open, the saved text (and ruby side file) of an
// item that is deleted or renamed is moved from the document folder into its
// Temp folder, so the folder holds only what the next save will list. When the
// user discards his changes the parked files of the saved titles are moved
// back, and the saved set is whole again.
//
// Only a document that has been saved has a folder; an untitled one parks
// nothing. The folder is always that of the document's own .qy file.

#include "core/DocumentState.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace core {

/// The folder of the document's .qy file (no trailing '/'), or empty while
/// the document is untitled.
QString documentFolder(const DocumentState& doc);

struct ParkResult {
    bool ok = true;      ///< false: nothing was moved, error says why
    bool parked = false; ///< a saved file was moved into Temp
    QString error;
};

/// MoveToTempDir: before item index is deleted or renamed, moves its saved
/// title.txt and title.rby (the files on disk, not the text in memory) into
/// the document's Temp folder, creating Temp when it is missing and replacing
/// what was parked under that title before. Nothing is moved when the item
/// has no saved file or the document is untitled.
ParkResult MoveToTempDir(const DocumentState& doc, std::size_t index);

/// What discarding the changes of doc would report and restore.
struct DiscardPlan {
    bool savedFileRead = false;       ///< the saved .qy exists and its titles were read
    QString report;                   ///< empty when no title would be listed
    std::vector<std::string> restore; ///< saved titles whose parked text goes back
};

/// Reads the saved titles of doc's .qy and builds the discard report: first
/// the titles of doc that the saved file does not list (discarded), then the
/// saved titles whose texts come back (restored): those no item carries and
/// those whose text was parked, such as a title deleted and created again.
DiscardPlan PlanDiscard(const DocumentState& doc);

/// The report text for these titles; empty when neither list has a title.
QString discardReport(const std::vector<std::string>& discarded,
                      const std::vector<std::string>& restored);

/// The saved titles whose title.txt is missing from folder but parked in its
/// Temp folder, in the order given.
std::vector<std::string> parkedTitles(const QString& folder,
                                      const std::vector<std::string>& savedTitles);

struct RestoreResult {
    QStringList restored; ///< file names moved back
    QStringList failed;   ///< file names that could not be moved back
    QStringList refused;  ///< messages: links and the like, left alone
};

/// Moves the parked title.txt (and title.rby) of each title back into the
/// document folder, never over a file that is there. Only plain files in a
/// Temp that is a real folder are moved; anything else is left alone and
/// listed in refused.
RestoreResult RestoreParked(const DocumentState& doc, const std::vector<std::string>& titles);

/// DeleteAllFiles: deletes the plain files directly in folder, not its
/// subfolders; stops at the first that cannot be deleted ("エラーDeleteAllFiles").
bool DeleteAllFiles(const QString& folder, QString* error = nullptr);

} // namespace core
