#pragma once
// Where a document named on a command line or in a dialog lives.

#include <QString>

namespace core {

/// The .qy file for a path: the path itself, or for a folder the .qy file
/// inside it named after the folder.
QString documentFile(const QString& path);

} // namespace core
