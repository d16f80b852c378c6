#include "FileSet.h"

#include "core/FolderEntries.h"
#include "core/ItemText.h"
#include "core/QyFile.h"
#include "core/SaveCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <unistd.h>

namespace core {
namespace {

QString withoutTrailingSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString saveError(const QString& detail) {
    return QStringLiteral("エラーSaveData\r\n") + detail +
           QStringLiteral("\r\n保存前のファイルはそのまま残っています.");
}

QString errnoText(int err) {
    if (err == ENOSPC || err == EDQUOT)
        return diskFullMessage();
    return QString::fromLocal8Bit(std::strerror(err));
}

/// Writes bytes to a new file. Reaching the disk is left to flushToDisk,
/// once for all files of a save.
bool writeNew(const QString& path, std::string_view bytes, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = writeErrorText(f);
        return false;
    }
    if (!writeFileBytes(f, bytes, error))
        return false;
    // Start the write-back now, so that the flush at the end finds most of
    // the data already on its way.
    ::sync_file_range(f.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    f.close();
    if (f.error() != QFileDevice::NoError) {
        *error = writeErrorText(f);
        return false;
    }
    return true;
}

/// Flushes the written files to the disk and reports a write-back failure.
/// Their write-back was started as each was written, and the first flush
/// commits the file-system journal for all of them, so the later ones cost
/// little.
bool flushToDisk(const QStringList& paths, QString* error) {
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0 || ::fdatasync(fd) != 0) {
            *error = errnoText(errno);
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        ::close(fd);
    }
    return true;
}

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

/// True when path is a plain file holding exactly these bytes.
bool holdsSameBytes(const QString& path, std::string_view bytes) {
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() != static_cast<qint64>(bytes.size()))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray old = f.readAll();
    return f.error() == QFileDevice::NoError &&
           std::string_view(old.constData(), static_cast<std::size_t>(old.size())) == bytes;
}

struct PlannedFile {
    QString name;          ///< file name inside the document folder
    std::string ownBytes;  ///< bytes built for this save
    std::string_view view; ///< what to write (ownBytes or an item's Text)
};

/// Makes the Temp folder when it is missing; one that is not a real folder
/// (a link, say) is left alone and reported.
void checkTempFolder(const QString& folder, SaveResult* r) {
    const QString temp = tempFolder(folder);
    const EntryKind kind = entryKind(temp);
    if (kind == EntryKind::Missing && !QDir().mkdir(temp))
        r->warnings << QStringLiteral("Tempフォルダを作成できません：") + temp;
    else if (kind != EntryKind::Missing && kind != EntryKind::Folder)
        r->warnings << notPlainMessage(temp);
}

QString treFileName(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tre");
}

} // namespace

QString diskFullMessage() {
    return QStringLiteral("ディスクがいっぱいです（空き容量が足りません）.");
}

QString writeErrorText(const QFileDevice& f) {
    // Qt reports a full disk (ENOSPC) as a resource error.
    if (f.error() == QFileDevice::ResourceError)
        return diskFullMessage();
    return f.errorString();
}

bool writeFileBytes(QFileDevice& f, std::string_view bytes, QString* error) {
    if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !f.flush()) {
        *error = writeErrorText(f);
        return false;
    }
    return true;
}

QString itemTextPath(const QString& folder, const std::string& title) {
    return withoutTrailingSlash(folder) + QLatin1Char('/') + titleFileName(title) +
           QStringLiteral(".txt");
}

QString itemRubyPath(const QString& folder, const std::string& title) {
    return withoutTrailingSlash(folder) + QLatin1Char('/') + titleFileName(title) +
           QStringLiteral(".rby");
}

QString tempFolder(const QString& folder) {
    return withoutTrailingSlash(folder) + QStringLiteral("/Temp");
}

SaveResult SaveData(const QString& folderIn, const QString& fileName, const DocumentState& doc,
                    const QyrethSettings& settings, const TreeOutline& tree) {
    SaveResult r;
    const QString folder = withoutTrailingSlash(QFileInfo(folderIn).absoluteFilePath());
    const QFileInfo qyInfo(fileName);
    if (!QFileInfo(folder).isDir()) {
        r.error = saveError(QStringLiteral("保存先のフォルダがありません：") + folder);
        return r;
    }
    if (qyInfo.absolutePath() != folder || qyInfo.fileName().isEmpty()) {
        r.error = saveError(QStringLiteral("ファイル名がフォルダの中にありません：") + fileName);
        return r;
    }
    if (doc.Data.empty()) {
        r.error = saveError(QStringLiteral("データがありません."));
        return r;
    }

    // Every title becomes a file name: one that could leave the folder or
    // meet another on disk is refused before anything is written.
    std::set<QString> names;
    for (const Qyreth_Data& d : doc.Data) {
        const QString refusal = titleRefusal(d.Title);
        if (!refusal.isEmpty()) {
            r.error =
                saveError(QStringLiteral("タイトル「") + displayTitle(d.Title) +
                          QStringLiteral("」は使えません（") + refusal + QStringLiteral("）."));
            return r;
        }
        if (!names.insert(titleFileName(d.Title)).second) {
            r.error = saveError(QStringLiteral("タイトル「") + displayTitle(d.Title) +
                                QStringLiteral("」が重複しています."));
            return r;
        }
    }

    // The files of the set, in the order they are moved into place: texts,
    // ruby side files, the outline, and the document file last.
    std::vector<PlannedFile> plan;
    plan.reserve(doc.Data.size() * 2 + 2);
    for (const Qyreth_Data& d : doc.Data)
        plan.push_back({titleFileName(d.Title) + QStringLiteral(".txt"), {}, d.Text});
    if (doc.RubyFileMode == 1) {
        for (std::size_t i = 0; i < doc.Data.size(); ++i) {
            const std::string& title = doc.Data[i].Title;
            QFile working(doc.workingRubyPath(title));
            if (!working.exists())
                continue; // no annotations were ever made: keep any saved side file
            if (!working.open(QIODevice::ReadOnly)) {
                r.warnings << QStringLiteral("エラー：RubyCopyToCurDir") + QString::number(i);
                continue;
            }
            const QByteArray rb = working.readAll();
            plan.push_back({titleFileName(title) + QStringLiteral(".rby"),
                            std::string(rb.constData(), static_cast<std::size_t>(rb.size())),
                            {}});
        }
    }
    plan.push_back({QFileInfo(treFileName(fileName)).fileName(), BuildTreeFile(tree), {}});
    plan.push_back({qyInfo.fileName(), BuildQyFile(settings, doc.RubyFileMode, doc.Data), {}});
    for (PlannedFile& p : plan)
        if (p.view.data() == nullptr)
            p.view = p.ownBytes;

    // What a killed save left here is finished or discarded first, so that
    // this save starts from a whole set.
    const RecoveryResult recovered = RecoverInterruptedSave(folder);
    r.warnings << recovered.notices;
    if (!recovered.ok) {
        r.error = saveError(recovered.error);
        return r;
    }
    // Only plain files are replaced: a link or a folder in a file's place is
    // left alone (replacing a link would not write where it points, but it
    // is not ours to remove either).
    for (const PlannedFile& p : plan) {
        const QString target = folder + QLatin1Char('/') + p.name;
        const EntryKind kind = entryKind(target);
        if (kind != EntryKind::Missing && kind != EntryKind::File) {
            r.error = saveError(notPlainMessage(target));
            return r;
        }
    }

    QTemporaryDir staging(folder + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
    if (!staging.isValid()) {
        r.error = saveError(QStringLiteral("フォルダに書き込めません：") + folder +
                            QStringLiteral("\r\n") + staging.errorString());
        return r;
    }
    const StagingLock lock(staging.path());
    const QString stage = staging.path() + QLatin1Char('/');
    const QString backup = stage + QStringLiteral("old/");
    if (!QDir().mkdir(backup)) {
        r.error = saveError(QStringLiteral("フォルダに書き込めません：") + folder);
        return r;
    }

    // Write aside everything that changed.
    std::vector<const PlannedFile*> changed;
    for (const PlannedFile& p : plan) {
        const QString target = folder + QLatin1Char('/') + p.name;
        if (holdsSameBytes(target, p.view)) {
            ++r.unchanged;
            continue;
        }
        QString why;
        if (!writeNew(stage + p.name, p.view, &why)) {
            r.error = saveError(QStringLiteral("「") + p.name +
                                QStringLiteral("」を書き込めません：") + why);
            return r; // the staging folder goes, the old set was never touched
        }
        changed.push_back(&p);
    }
    if (changed.empty()) {
        checkTempFolder(folder, &r);
        r.ok = true;
        return r;
    }
    QStringList moves;
    {
        QString why;
        QStringList written;
        for (const PlannedFile* p : changed) {
            written << stage + p->name;
            moves << p->name;
        }
        if (!flushToDisk(written, &why)) {
            r.error = saveError(QStringLiteral("ディスクに書き込めません：") + why);
            return r;
        }
    }
    auto abandon = [&] {
        // As if killed here: everything stays as it is for recovery to judge.
        staging.setAutoRemove(false);
        r.error = saveError(QStringLiteral("保存を中断しました."));
        return r;
    };
    if (saveInterruptAt(0, false) == SaveStep::Stop)
        return abandon();

    // From the commit record on, the new set is decided: a save killed from
    // here is finished by the next open or save of the folder.
    {
        QString why;
        if (!writeCommitRecord(staging.path(), moves, &why)) {
            r.error = saveError(QStringLiteral("ディスクに書き込めません：") + why);
            return r;
        }
    }
    SaveStep step = saveInterruptAt(0, true);
    if (step == SaveStep::Stop)
        return abandon();

    // Move into place. The old file is kept as a hard link first so that a
    // failing move can put every earlier one back.
    struct Moved {
        QByteArray target, staged, kept;
        bool hadOld, existed;
    };
    std::vector<Moved> moved;
    moved.reserve(changed.size());
    for (const PlannedFile* p : changed) {
        const QByteArray target = QFile::encodeName(folder + QLatin1Char('/') + p->name);
        const QByteArray staged = QFile::encodeName(stage + p->name);
        const QByteArray kept = QFile::encodeName(backup + p->name);
        const bool existed = entryKind(folder + QLatin1Char('/') + p->name) != EntryKind::Missing;
        const bool hadOld = existed && ::link(target.constData(), kept.constData()) == 0;
        const bool failed = step == SaveStep::FailMove;
        if (failed || ::rename(staged.constData(), target.constData()) != 0) {
            const int err = failed ? EIO : errno;
            // Each new file goes back into staging before its old one returns:
            // killed during this, the record still finishes the save whole.
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                // (an old file that could not be kept stays replaced: newer, not lost)
                if (it->existed && !it->hadOld)
                    continue;
                ::rename(it->target.constData(), it->staged.constData());
                if (it->hadOld)
                    ::rename(it->kept.constData(), it->target.constData());
            }
            syncFolder(folder);
            dropCommitRecord(staging.path());
            r.error = saveError(QStringLiteral("「") + p->name +
                                QStringLiteral("」を置き換えられません：") + errnoText(err));
            return r;
        }
        moved.push_back({target, staged, kept, hadOld, existed});
        step = saveInterruptAt(static_cast<int>(moved.size()), true);
        if (step == SaveStep::Stop)
            return abandon();
    }
    syncFolder(folder);
    dropCommitRecord(staging.path());
    r.written = static_cast<int>(changed.size());
    checkTempFolder(folder, &r);
    r.ok = true;
    return r;
}

SaveResult SaveDocument(DocumentState& doc, const QyrethSettings& settings,
                        const TreeOutline& tree) {
    if (doc.DocFileName.isEmpty()) {
        SaveResult r;
        r.error = saveError(QStringLiteral("まだ名前が付いていません."));
        return r;
    }
    SaveResult r =
        SaveData(QFileInfo(doc.DocFileName).absolutePath(), doc.DocFileName, doc, settings, tree);
    if (r.ok)
        doc.Modified = false;
    return r;
}

SaveAsTarget saveAsTarget(const QString& pathIn) {
    SaveAsTarget t;
    const QString path = withoutTrailingSlash(pathIn.trimmed());
    if (path.isEmpty()) {
        t.error = QStringLiteral("ファイル名が必要です");
        return t;
    }
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        t.error = QStringLiteral("フォルダ「") + pathIn + QStringLiteral("」を作成できません.");
        return t;
    }
    if (info.exists() || info.isSymLink()) {
        t.error = QStringLiteral("「") + info.absoluteFilePath() +
                  QStringLiteral("」は既に存在します.\r\n別の名前で保存してください.");
        return t;
    }
    if (!QFileInfo(info.absolutePath()).isDir()) {
        t.error = QStringLiteral("フォルダ「") + info.absoluteFilePath() +
                  QStringLiteral("」を作成できません.\r\n") + info.absolutePath() +
                  QStringLiteral(" はフォルダではありません.");
        return t;
    }
    t.folder = info.absoluteFilePath();
    t.fileName = t.folder + QLatin1Char('/') + name + QStringLiteral(".qy");
    t.ok = true;
    return t;
}

SaveResult SaveDataAs(const QString& path, DocumentState& doc, const QyrethSettings& settings,
                      const TreeOutline& tree) {
    SaveResult r;
    const SaveAsTarget t = saveAsTarget(path);
    if (!t.ok) {
        r.error = t.error;
        return r;
    }
    if (!QDir().mkdir(t.folder)) {
        r.error = QStringLiteral("フォルダ「") + t.folder + QStringLiteral("」を作成できません.");
        return r;
    }
    QDir().mkdir(tempFolder(t.folder));
    r = SaveData(t.folder, t.fileName, doc, settings, tree);
    if (!r.ok) {
        // Only what this call made: both folders are empty after a failed save.
        QDir().rmdir(tempFolder(t.folder));
        QDir().rmdir(t.folder);
        return r;
    }
    doc.CurDirectory = t.folder + QLatin1Char('/');
    doc.DocFileName = t.fileName;
    doc.Modified = false;
    return r;
}

LoadResult LoadData(const QString& fileName, const DocumentState& current) {
    LoadResult r;
    const QFileInfo info(fileName);
    const QString folder = info.absolutePath();
    // A save killed part-way is finished (or its rubbish removed) before
    // anything is read, so that what is read is one whole set.
    const RecoveryResult recovered = RecoverInterruptedSave(folder);
    if (!recovered.ok) {
        r.error = recovered.error;
        return r;
    }
    r.warnings << recovered.notices;
    QyReadResult qy = ReadQyFile(fileName);
    if (!qy.ok) {
        r.error = qy.error;
        return r;
    }
    if (!qy.adjusted.isEmpty())
        r.warnings << QStringLiteral("文書の設定のうち範囲外の値を直しました：\r\n") +
                          qy.adjusted.join(QStringLiteral("\r\n"));

    DocumentState doc = current;
    doc.Data = std::move(qy.contents.Items);
    doc.RubyFileMode = qy.contents.RubyFileMode;
    doc.CurIndex = 0;
    doc.DocFileName = info.absoluteFilePath();
    doc.CurDirectory = folder + QLatin1Char('/');
    doc.Modified = false;
    doc.ViewsReady = false;

    // Temp is used only when it is a real folder inside the document folder.
    const QString temp = tempFolder(folder);
    const EntryKind tempKind = entryKind(temp);
    const bool tempUsable = tempKind == EntryKind::Folder;
    bool tempReported = false;

    std::vector<std::string> titles;
    titles.reserve(doc.Data.size());
    for (std::size_t i = 0; i < doc.Data.size(); ++i) {
        Qyreth_Data& d = doc.Data[i];
        d.RubyFile.clear();
        doc.AssignNextJournal(i);
        titles.push_back(d.Title);

        const QString path = itemTextPath(folder, d.Title);
        const EntryKind kind = entryKind(path);
        if (kind == EntryKind::File || kind == EntryKind::Folder) {
            ItemTextRead t = ReadItemText(path);
            if (!t.ok) {
                // Opening it empty would let the next save overwrite the text.
                r.error = QStringLiteral("ファイルを読み込めません.\r\n") + path +
                          QStringLiteral("\r\n") + t.error;
                return r;
            }
            d.Text = std::move(t.text);
            continue;
        }
        if (kind != EntryKind::Missing) {
            // A link (or a device, a pipe) in the text's place is not
            // followed; the save refuses to replace it, so nothing is lost.
            r.warnings << notPlainMessage(path) + QStringLiteral("「") + displayTitle(d.Title) +
                              QStringLiteral("」は空の本文で開きます.");
            continue;
        }
        // The text of a listed item is only ever missing when it was parked
        // after the last save and the program did not get to save again.
        if (!tempUsable && tempKind != EntryKind::Missing && !tempReported) {
            r.warnings << notPlainMessage(temp);
            tempReported = true;
        }
        const QString parked = itemTextPath(temp, d.Title);
        ItemTextRead t = tempUsable && isPlainFile(parked) ? ReadItemText(parked) : ItemTextRead{};
        if (t.ok) {
            d.Text = std::move(t.text);
            r.warnings
                << QStringLiteral("「") + displayTitle(d.Title) +
                       QStringLiteral(
                           "」の本文ファイルがないため、Tempフォルダの控えを読み込みました.");
        } else {
            r.warnings << QStringLiteral("「") + displayTitle(d.Title) +
                              QStringLiteral("」の本文ファイルがありません.空の本文で開きます.");
        }
    }

    const QString treName = treFileName(info.absoluteFilePath());
    const EntryKind treKind = entryKind(treName);
    TreeReadResult tre;
    if (treKind == EntryKind::File || treKind == EntryKind::Missing) {
        tre = ReadTreeFile(treName);
    } else {
        tre.error = notPlainMessage(treName);
    }
    if (tre.ok) {
        std::set<std::string> inTree;
        for (const OutlineNode& n : tre.tree)
            inTree.insert(n.Text);
        r.tree = std::move(tre.tree);
        for (const std::string& t : titles) {
            if (inTree.count(t) == 0) {
                r.tree.push_back({0, t});
                r.warnings << QStringLiteral("「") + displayTitle(t) +
                                  QStringLiteral("」がツリーにないため、最上位に加えました.");
            }
        }
    } else {
        r.tree = flatOutline(titles);
        r.warnings << tre.error + QStringLiteral("\r\nツリーをタイトルの一覧から作り直しました.");
    }

    r.settings = std::move(qy.contents.Settings);
    r.state.emplace(std::move(doc));
    r.ok = true;
    return r;
}

} // namespace core
