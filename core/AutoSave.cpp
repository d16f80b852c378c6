/*
 * Builds the autosave folder path under a base folder, keeps the interval in range, creates the
 * folder's Temp folder, and removes the folder by emptying and deleting Temp before the folder
 * itself.
 */
#include "AutoSave.h"

#include "core/FileSet.h"
#include "core/Parking.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace core {
namespace {

QString autoSaveFolder(const QString& base) {
    QString b = base;
    // An empty base gives the bare relative name AutoSave; otherwise a slash is added when
    // missing, so "/x" becomes "/x/AutoSave".
    if (!b.isEmpty() && !b.endsWith(QLatin1Char('/')))
        b += QLatin1Char('/');
    return b + QStringLiteral("AutoSave");
}

} // namespace

std::int32_t clampAutoSaveInterval(std::int64_t ms) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, kAutoSaveMinMs, kAutoSaveMaxMs));
}

AutoSaveTarget prepareAutoSaveFolder(const QString& base) {
    AutoSaveTarget t;
    t.folder = autoSaveFolder(base);
    t.fileName = t.folder + QStringLiteral("/AutoSave.qy");
    // Only mkpath's result decides ok; folder and fileName are set either way.
    t.ok = QDir().mkpath(tempFolder(t.folder));
    return t;
}

bool removeAutoSaveFolder(const QString& base) {
    const QString folder = autoSaveFolder(base);
    // A missing folder counts as already removed.
    if (!QFileInfo(folder).isDir())
        return true;
    const QString temp = tempFolder(folder);
    // rmdir removes only empty directories, so each folder is emptied before its removal; a
    // missing Temp is skipped.
    if (QFileInfo(temp).isDir() && (!DeleteAllFiles(temp) || !QDir().rmdir(temp)))
        return false;
    return DeleteAllFiles(folder) && QDir().rmdir(folder);
}

} // namespace core
