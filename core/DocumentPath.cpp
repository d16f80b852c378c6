#include "core/DocumentPath.h"

#include <QDir>
#include <QFileInfo>

namespace core {

// A folder given for a document means the .qy file inside it named after it.
// The path is cleaned first: "Novel/" (as shell completion writes it) names
// the folder Novel, not an empty last component.
QString documentFile(const QString& path) {
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (info.isDir())
        return QDir(info.absoluteFilePath()).filePath(info.fileName() + QStringLiteral(".qy"));
    return info.absoluteFilePath();
}

} // namespace core
