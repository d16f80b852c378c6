/*
 * Classifies a path with lstat, so a symbolic link counts as Other instead of what it points to,
 * and words the message for entries left alone.
 */
#include "FolderEntries.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace core {

EntryKind entryKind(const QString& path) {
    struct stat st {};
    // Any lstat failure, not only an absent entry, counts as Missing.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return EntryKind::Missing;
    if (S_ISREG(st.st_mode))
        return EntryKind::File;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Folder;
    return EntryKind::Other;
}

QString notPlainMessage(const QString& path) {
    return QStringLiteral("「") + QDir::toNativeSeparators(path) +
           QStringLiteral("」は通常のファイルやフォルダではない（シンボリックリンクなど）ため、"
                          "使わずにそのままにします.");
}

} // namespace core
