/*
 * Builds a print job inside the hand-off folder. writePrintJob first creates a hidden staging
 * folder named "." + job name + ".part". It then writes ZPreData.dat, then PrintList.dat, then
 * each item through writeItem, and finally renames the folder to the job name. writeItem either
 * copies an item's existing side file or takes the inline notation out of a copy of the text.
 * Every file is opened with NewOnly, so nothing already in the folder is overwritten. Any failure
 * removes the staging folder with everything written so far. zPreDataBytes and iconReadingOrder
 * only compute values and never touch files.
 */
#include "PrintJobWriter.h"

#include "controls/edit/RubyStruct.h"
#include "core/DocumentState.h"
#include "core/ItemText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <numeric>

namespace core {
namespace {

// Appends the value low byte first, cut to 32 bits by the cast; for example, 5 becomes 05 00 00
// 00.
void appendInt32(std::string& out, std::size_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

/// Writes bytes to a new file; false with *error naming the file when any
/// part of it could not be written.
bool writeWhole(const QString& path, std::string_view bytes, QString* error) {
    QFile file(path);
    // NewOnly makes the open fail when the path already exists. Checking flush brings buffered
    // write errors to light before close.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        *error = QStringLiteral("%1 を書き込めません: %2").arg(path, file.errorString());
        return false;
    }
    // close can still fail while writing out the last buffered bytes, so the device error is
    // checked after it.
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1 を書き込めません: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

/// A folder name no other job of any running copy uses.
QString newJobName() {
    // The timestamp has only second resolution and the pid separates processes. The atomic counter
    // keeps two jobs of one process within the same second apart.
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("Job-%1-%2-%3")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}

/// The item's text file and, when it has annotations, its side file.
bool writeItem(const QDir& dir, const Qyreth_Data& item, std::size_t index,
               const PrintJobSource& source, QString* error) {
    const QString base = titleFileName(item.Title);
    const QString rby = dir.filePath(base + QStringLiteral(".rby"));
    // An item with an empty or missing RubyFile gets no .rby; an existing side file is copied byte
    // for byte.
    if (source.rubyFileMode) {
        if (!item.RubyFile.isEmpty() && QFileInfo::exists(item.RubyFile)) {
            QFile side(item.RubyFile);
            if (!side.open(QIODevice::ReadOnly) ||
                !writeWhole(rby, side.readAll().toStdString(), error)) {
                *error = QStringLiteral("エラー：PrintFileSaves%1").arg(index);
                return false;
            }
        }
        return writeWhole(dir.filePath(base + QStringLiteral(".txt")),
                          normalizeLineBreaks(item.Text), error);
    }
    // In-text ruby: the notation is taken out of a copy of the text into
    // the job's side file; the item itself is not touched.
    if (GetRubyStructNum(item.Text, source.rubyDiv) == 0)
        return writeWhole(dir.filePath(base + QStringLiteral(".txt")),
                          normalizeLineBreaks(item.Text), error);
    // n.plain is the text with the notation taken out; when n.records is empty, no .rby is
    // written.
    NotationResult n = RubyTextToRubyArr(item.Text, source.rubyDiv, 0, 0);
    // The job folder is renamed into place only when complete, so each of
    // its files is written directly.
    if (!n.records.empty() && !writeWhole(rby, RubyFileBytes(n.records), error)) {
        *error = QStringLiteral("エラー：PrintFileSaves%1\r\n%2").arg(index).arg(*error);
        return false;
    }
    return writeWhole(dir.filePath(base + QStringLiteral(".txt")), normalizeLineBreaks(n.plain),
                      error);
}

} // namespace

std::string zPreDataBytes(std::string_view fontName, std::string_view forbiddenTop,
                          std::string_view forbiddenBottom) {
    // The explicit length keeps both NULs: 14 characters plus 2 zero bytes make the 16-byte
    // prefix.
    std::string out("Folioset_ver01\0\0", 16);
    // The three lengths come first, then the strings in the same order. With a 4-byte font name
    // and two empty strings, the result is 16 + 12 + 4 = 32 bytes.
    appendInt32(out, fontName.size());
    appendInt32(out, forbiddenTop.size());
    appendInt32(out, forbiddenBottom.size());
    out.append(fontName).append(forbiddenTop).append(forbiddenBottom);
    return out;
}

// Indexes 0..n-1 are sorted, not the icons themselves. For icons at (left, top) (10,5), (0,5) and
// (3,1), the order is 2, 1, 0.
std::vector<std::size_t> iconReadingOrder(const std::vector<IconPlace>& icons) {
    std::vector<std::size_t> order(icons.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (icons[a].top != icons[b].top)
            return icons[a].top < icons[b].top;
        return icons[a].left < icons[b].left;
    });
    return order;
}

PrintJobWritten writePrintJob(const QString& handOffDir, const PrintJobSource& source) {
    PrintJobWritten result;
    // items must be set; it is dereferenced without a check.
    const std::vector<Qyreth_Data>& items = *source.items;
    if (!QDir().mkpath(handOffDir)) {
        result.error = QStringLiteral("%1 を作れません.").arg(handOffDir);
        return result;
    }
    QDir handOff(handOffDir);
    QString name;
    QString staging;
    // A name is skipped when a finished job already uses it or when mkdir of its staging name
    // fails. Each attempt draws a fresh name, since the counter advances.
    for (int attempt = 0; attempt < 100 && staging.isEmpty(); ++attempt) {
        name = newJobName();
        const QString candidate = QLatin1Char('.') + name + QStringLiteral(".part");
        if (!handOff.exists(name) && handOff.mkdir(candidate))
            staging = candidate;
    }
    if (staging.isEmpty()) {
        result.error = QStringLiteral("%1 に印刷用のフォルダを作れません.").arg(handOffDir);
        return result;
    }
    const QDir dir(handOff.filePath(staging));
    // Removes the staging folder with all its files and returns the result carrying the error.
    auto fail = [&](const QString& error) {
        QDir(dir).removeRecursively();
        result.error = error;
        return result;
    };

    QString error;
    if (!writeWhole(dir.filePath(QStringLiteral("ZPreData.dat")),
                    zPreDataBytes(source.fontName, source.forbiddenTop, source.forbiddenBottom),
                    &error))
        return fail(error);
    std::string list;
    // at() throws std::out_of_range for an index outside items. Every title, the last one
    // included, is followed by CRLF.
    for (std::size_t i : source.order)
        list.append(items.at(i).Title).append("\r\n");
    if (!writeWhole(dir.filePath(QStringLiteral("PrintList.dat")), list, &error))
        return fail(error);
    // Every item is written, also those that order leaves out.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!writeItem(dir, items[i], i, source, &error))
            return fail(error);
    // The job appears under its own name only when it is complete.
    if (!handOff.rename(staging, name))
        return fail(QStringLiteral("%1 を %2 にできません.").arg(staging, name));
    result.ok = true;
    result.jobName = name;
    // Points into the renamed folder, not the staging one.
    result.zPreData = QDir(handOff.filePath(name)).absoluteFilePath(QStringLiteral("ZPreData.dat"));
    return result;
}

} // namespace core
