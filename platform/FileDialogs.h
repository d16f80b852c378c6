#pragma once
// Open and save dialogs. Filters come in the programs' stored form
// ("QYデータ(*.qy)|*.qy|すべてのファイル(*.*)|*.*"). Tests install an
// answerer that picks names in place of a person.

#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class FileDialogKind { Open, Save };

/// Asks for a file name; empty when cancelled.
QString askFileName(QWidget* parent, FileDialogKind kind, const QString& filter,
                    const QString& proposed);

/// As above, with the filter list's entry: *filterIndex (0-based) is the
/// entry shown first and receives the one the user left chosen.
QString askFileName(QWidget* parent, FileDialogKind kind, const QString& filter,
                    const QString& proposed, int* filterIndex);

/// Converts a stored filter ("name|pattern|name|pattern") to Qt's form
/// ("name;;name"); the pattern is already part of each name.
QString qtFilter(const QString& storedFilter);

using FileAnswerer =
    std::function<QString(FileDialogKind kind, const QString& filter, const QString& proposed)>;
void setFileAnswerer(FileAnswerer answerer);

/// Tests choose the filter entry here (given the one shown first); without
/// it an installed file answerer leaves the entry as shown.
using FilterAnswerer = std::function<int(const QString& filter, int shown)>;
void setFilterAnswerer(FilterAnswerer answerer);

} // namespace platform
