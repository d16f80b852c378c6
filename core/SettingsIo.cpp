/*
 * Holds two file helpers. readWholeFile loads a file whole into a string within a size bound.
 * writeFileReplacing writes through QSaveFile, so the target changes only on commit.
 */
#include "SettingsIo.h"

#include <QFile>
#include <QSaveFile>

namespace core {

std::optional<std::string> readWholeFile(const QString& path, qint64 maxBytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    if (size < 0 || size > maxBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0 && f.read(bytes.data(), size) != size)
        return std::nullopt;
    return bytes;
}

WriteResult writeFileReplacing(const QString& path, std::string_view bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return WriteResult::NotCreated;
    const auto size = static_cast<qint64>(bytes.size());
    // cancelWriting discards the partial temporary, so a short write never replaces the target.
    if (f.write(bytes.data(), size) != size) {
        f.cancelWriting();
        return WriteResult::Failed;
    }
    return f.commit() ? WriteResult::Written : WriteResult::Failed;
}

} // namespace core
