/*
 * Wraps Qt's open and save dialogs, translating the stored "name|pattern" filter form and a
 * 0-based filter index. When a test answerer is installed, it answers instead and no dialog
 * appears. Both answerers live in function-local statics and stay until replaced through their
 * setters.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace platform {
namespace {

FileAnswerer& answerer() {
    static FileAnswerer a;
    return a;
}

FilterAnswerer& filterAnswerer() {
    static FilterAnswerer a;
    return a;
}

} // namespace

QString qtFilter(const QString& storedFilter) {
    const QStringList parts = storedFilter.split(QLatin1Char('|'));
    QStringList names;
    // A trailing name without a pattern is dropped: "A(*.a)|*.a|B" gives "A(*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i];
    return names.join(QStringLiteral(";;"));
}

QString askFileName(QWidget* parent, FileDialogKind kind, const QString& filter,
                    const QString& proposed) {
    return askFileName(parent, kind, filter, proposed, nullptr);
}

QString askFileName(QWidget* parent, FileDialogKind kind, const QString& filter,
                    const QString& proposed, int* filterIndex) {
    const QStringList names = qtFilter(filter).split(QStringLiteral(";;"));
    if (answerer()) {
        const QString name = answerer()(kind, filter, proposed);
        // The filter answerer is asked only when the caller passed an index and a name came back;
        // it receives the index as shown.
        if (filterIndex && filterAnswerer() && !name.isEmpty())
            *filterIndex = filterAnswerer()(filter, *filterIndex);
        return name;
    }
    QString selected;
    // An index out of range leaves the selection empty, so Qt shows its own first entry.
    if (filterIndex && *filterIndex >= 0 && *filterIndex < names.size())
        selected = names[*filterIndex];
    const QString name =
        kind == FileDialogKind::Open
            ? QFileDialog::getOpenFileName(parent, QString(), proposed, qtFilter(filter), &selected)
            : QFileDialog::getSaveFileName(parent, QString(), proposed, qtFilter(filter), &selected,
                                           QFileDialog::DontConfirmOverwrite);
    // The index changes only when a name was chosen and the selection matches an entry; on cancel
    // it keeps its value.
    if (filterIndex && !name.isEmpty() && names.contains(selected))
        *filterIndex = static_cast<int>(names.indexOf(selected));
    return name;
}

void setFileAnswerer(FileAnswerer a) {
    answerer() = std::move(a);
}

void setFilterAnswerer(FilterAnswerer a) {
    filterAnswerer() = std::move(a);
}

} // namespace platform
