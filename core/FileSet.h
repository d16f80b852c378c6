#pragma once
// Saving and opening a document's file set: the .qy file, the .tre outline,
// one .txt per item and, with ruby kept in side files, one .rby per item, all
// in the document folder, plus its Temp folder for parked texts.
//
// Saving writes every changed file of the set aside (in a staging folder
// inside the document folder, so on the same file system), flushes them to
// disk, records the moves (SaveCommit.h) and only then moves them into place,
// the .qy last. A failure leaves the previous set as it was; a kill leaves
// either the old set or a recorded commit that the next open or save
// finishes. Loading reads into a fresh state that the caller swaps in only on
// success. Only plain files and folders of the document folder are used: no
// symbolic link is followed.

#include "core/DocumentState.h"
#include "core/Settings.h"
#include "core/TreeOutline.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

namespace core {

struct SaveResult {
    bool ok = false;
    QString error;        ///< for the user; empty when ok
    QStringList warnings; ///< problems that did not stop the save
    int written = 0;      ///< files replaced or created
    int unchanged = 0;    ///< files skipped because their saved bytes were equal
};

/// Writes the whole set for doc into folder, named after fileName (the full
/// path of the .qy file, which must lie in folder; the outline goes to the
/// same name with ".tre"). Does not touch doc: the caller clears Modified
/// only when the result is ok.
SaveResult SaveData(const QString& folder, const QString& fileName, const DocumentState& doc,
                    const QyrethSettings& settings, const TreeOutline& tree);

/// Save: writes doc into its own folder and clears Modified on success.
/// An untitled document (no DocFileName) is refused; use SaveDataAs.
SaveResult SaveDocument(DocumentState& doc, const QyrethSettings& settings,
                        const TreeOutline& tree);

/// Where Save As at path puts a document: the folder is path itself, the file
/// is path + "/" + its last component + ".qy".
struct SaveAsTarget {
    bool ok = false;
    QString error;
    QString folder;   ///< absolute, without a trailing '/'
    QString fileName; ///< absolute path of the .qy file
};

/// Checks a Save As path: refused when empty, when something already exists
/// there, or when its parent is not an existing folder. Creates nothing.
SaveAsTarget saveAsTarget(const QString& path);

/// Save As: creates the folder and its Temp folder, saves into them and on
/// success makes them the document's (CurDirectory, DocFileName) and clears
/// Modified. On failure the folders it created are removed again and doc is
/// unchanged.
SaveResult SaveDataAs(const QString& path, DocumentState& doc, const QyrethSettings& settings,
                      const TreeOutline& tree);

struct LoadResult {
    bool ok = false;
    QString error;        ///< for the user; empty when ok
    QStringList warnings; ///< the set was incomplete but could be opened
    /// The opened document: its items with their texts and fresh journals,
    /// CurIndex 0, Modified false, DocFileName and CurDirectory of the file.
    std::optional<DocumentState> state;
    QyrethSettings settings; ///< the display settings the document carries
    TreeOutline tree;        ///< the outline; a flat one from the titles when
                             ///< the .tre file is missing or bad
};

/// Reads the set of the .qy file fileName. The new state starts as a copy of
/// current (work folder, journal prefix and numbering carry on) with the items
/// replaced; current itself is never changed. A missing item text gives an
/// empty text (or the copy parked in Temp, if one is there) and a warning.
LoadResult LoadData(const QString& fileName, const DocumentState& current);

/// What the user is told when the disk is full.
QString diskFullMessage();
/// The reason a file could not be written, for the user: a full disk is
/// called so, anything else in the platform's words.
QString writeErrorText(const QFileDevice& f);
/// Writes all bytes to an open file and flushes Qt's buffer; on failure
/// error gets writeErrorText.
bool writeFileBytes(QFileDevice& f, std::string_view bytes, QString* error);

/// The path of an item's text file in a document folder.
QString itemTextPath(const QString& folder, const std::string& title);
/// The path of an item's ruby side file in a document folder.
QString itemRubyPath(const QString& folder, const std::string& title);
/// The folder of parked texts beside a document folder's files.
QString tempFolder(const QString& folder);

} // namespace core
