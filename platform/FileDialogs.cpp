#include "FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace platform {
namespace {

FileAnswerer& answerer() {
    static FileAnswerer a;
    return a;
}

} // namespace

QString qtFilter(const QString& storedFilter) {
    const QStringList parts = storedFilter.split(QLatin1Char('|'));
    QStringList names;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i];
    return names.join(QStringLiteral(";;"));
}

QString askFileName(QWidget* parent, FileDialogKind kind, const QString& filter,
                    const QString& proposed) {
    if (answerer())
        return answerer()(kind, filter, proposed);
    if (kind == FileDialogKind::Open)
        return QFileDialog::getOpenFileName(parent, QString(), proposed, qtFilter(filter));
    return QFileDialog::getSaveFileName(parent, QString(), proposed, qtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void setFileAnswerer(FileAnswerer a) {
    answerer() = std::move(a);
}

} // namespace platform
