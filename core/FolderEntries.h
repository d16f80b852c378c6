#pragma once
// What an entry of a document folder is, without following a symbolic link.
// A received folder may hold links that point anywhere; the file set uses
// only plain files and folders that really lie inside the document folder.

#include <QString>

namespace core {

enum class EntryKind {
    Missing, ///< nothing of that name
    File,    ///< a regular file
    Folder,  ///< a real folder
    Other,   ///< a symbolic link (to anything), a device, a pipe, a socket
};

/// The kind of the entry at path itself (lstat: a link is Other).
EntryKind entryKind(const QString& path);

inline bool isPlainFile(const QString& path) {
    return entryKind(path) == EntryKind::File;
}
inline bool isPlainFolder(const QString& path) {
    return entryKind(path) == EntryKind::Folder;
}

/// The message telling the user that an entry is left alone because it is
/// not a plain file or folder (for instance a symbolic link).
QString notPlainMessage(const QString& path);

} // namespace core
