#include "PrintData.h"

#include "platform/Cp932.h"

#include <QFile>
#include <QFileInfo>

namespace print {

// A text file is taken in whole as one document named after the file. The
// job folder form (ZPreData.dat) is read by the intake.
bool loadHandoff(const QString& path, PrintJob& job, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 を読めません.").arg(path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    PrintData data;
    data.Title = platform::fromUnicode(QFileInfo(path).completeBaseName()).bytes;
    data.Text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    job.Documents.push_back(std::move(data));
    return true;
}

} // namespace print
