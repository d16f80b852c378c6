/*
 * Checks, copies and removes the ruby side files of a document's items. isValidRubyFile decides
 * from the leading count and the length alone whether a saved side file is usable.
 * RubyCopyToExeDir runs after an open: for each item it points RubyFile at the saved file in the
 * document folder and copies a sound one into the work folder. The two delete functions remove
 * working copies from that folder, one item's or every .rby there.
 */
#include "RubyFiles.h"

#include "core/FileSet.h"
#include "core/FolderEntries.h"
#include "core/Parking.h"
#include "core/QyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

// Fewer than four bytes cannot hold the count, so they are refused.
bool isValidRubyFile(std::string_view bytes) {
    if (bytes.size() < 4)
        return false;
    std::int64_t count = 0;
    // Byte 3 is shifted in first and byte 0 last, so the count is read little-endian: 02 00 00 00
    // gives 2, which then needs at least 4 + 96 = 100 bytes.
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    // Narrowing to int32 turns a set top bit negative (FF FF FF FF gives -1), which the check
    // below refuses; the 64-bit product cannot overflow.
    count = static_cast<std::int32_t>(count);
    return count >= 0 && 4 + 48 * count <= static_cast<std::int64_t>(bytes.size());
}

QStringList RubyCopyToExeDir(DocumentState& doc) {
    QStringList failures;
    const QString folder = documentFolder(doc);
    if (folder.isEmpty())
        return failures;
    for (std::size_t i = 0; i < doc.Data.size(); ++i) {
        Qyreth_Data& d = doc.Data[i];
        const QString saved = itemRubyPath(folder, d.Title);
        // RubyFile names the saved path even when no such file exists; a missing one leaves the
        // working copy untouched.
        d.RubyFile = saved;
        const EntryKind kind = entryKind(saved);
        if (kind == EntryKind::Missing)
            continue;
        if (kind != EntryKind::File) {
            // A link is not followed: the item opens without its ruby.
            d.RubyFile.clear();
            failures << notPlainMessage(saved);
            continue;
        }
        QFile in(saved);
        QByteArray bytes;
        if (in.open(QIODevice::ReadOnly))
            bytes = in.readAll();
        // Both a failed open and a failed read end up here and are reported by the item's index.
        if (!in.isOpen() || in.error() != QFileDevice::NoError) {
            failures << QStringLiteral("エラー：RubyCopyToExeDir") + QString::number(i);
            continue;
        }
        if (!isValidRubyFile(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
            failures << QStringLiteral("「") + displayTitle(d.Title) +
                            QStringLiteral("」のルビファイルが壊れているため読み込みません.");
            continue;
        }
        const QString working = doc.workingRubyPath(d.Title);
        QFile out(working);
        // Truncate makes the working copy exactly the saved bytes, whatever it held before.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size() || !out.flush())
            failures << QStringLiteral("エラー：RubyCopyToExeDir") + QString::number(i);
    }
    return failures;
}

bool DeleteRuntimeRubyFile(const DocumentState& doc, std::size_t index) {
    // An index past the items has no working copy, so there is nothing to fail.
    if (index >= doc.Data.size())
        return true;
    const QString working = doc.workingRubyPath(doc.Data[index].Title);
    // A working copy that is already absent counts as removed.
    return !QFileInfo::exists(working) || QFile::remove(working);
}

bool DeleteRuntimeRubyFiles(const DocumentState& doc) {
    if (doc.workDir().isEmpty())
        return true;
    const QFileInfoList files =
        QDir(doc.workDir()).entryInfoList({QStringLiteral("*.rby")}, QDir::Files | QDir::Hidden);
    // Hidden .rby files are removed too; the loop stops at the first one that stays, leaving the
    // rest in place.
    for (const QFileInfo& f : files)
        if (!QFile::remove(f.absoluteFilePath()))
            return false;
    return true;
}

} // namespace core
