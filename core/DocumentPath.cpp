#include "core/DocumentPath.h"

#include <QDir>
#include <QFileInfo>

namespace core {

QString documentFile(const QString& path) {
    QFileInfo info(path);
    if (info.isDir())
        return QDir(info.absoluteFilePath()).filePath(info.fileName() + QStringLiteral(".qy"));
    return info.absoluteFilePath();
}

} // namespace core
