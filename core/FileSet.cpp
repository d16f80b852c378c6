#include "FileSet.h"

#include "core/ItemText.h"
#include "core/QyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

namespace core {
namespace {

/// The staging folders a save makes inside the document folder.
const QString kStagingPrefix = QStringLiteral(".qysave-");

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
    return QString::fromLocal8Bit(std::strerror(err));
}

/// Writes bytes to a new file. Reaching the disk is left to flushToDisk,
/// once for all files of a save.
bool writeNew(const QString& path, std::string_view bytes, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = f.errorString();
        return false;
    }
    if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !f.flush()) {
        *error = f.errorString();
        return false;
    }
    // Start the write-back now, so that the flush at the end finds most of
    // the data already on its way.
    ::sync_file_range(f.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    f.close();
    if (f.error() != QFileDevice::NoError) {
        *error = f.errorString();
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

/// Holds an exclusive lock on a staging folder while its save runs, so that
/// a later save can tell the folder of a killed save from one in progress
/// (in another copy of the program).
class StagingLock {
public:
    explicit StagingLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY)) {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX | LOCK_NB);
    }
    ~StagingLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StagingLock(const StagingLock&) = delete;
    StagingLock& operator=(const StagingLock&) = delete;

private:
    int m_fd;
};

/// Removes the staging folders that killed saves left behind: those whose
/// lock nobody holds.
void removeStaleStaging(const QString& folder) {
    const QFileInfoList left = QDir(folder).entryInfoList(
        {kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : left) {
        const int fd =
            ::open(QFile::encodeName(info.absoluteFilePath()).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(info.absoluteFilePath()).removeRecursively();
        ::close(fd);
    }
}

struct PlannedFile {
    QString name;          ///< file name inside the document folder
    std::string ownBytes;  ///< bytes built for this save
    std::string_view view; ///< what to write (ownBytes or an item's Text)
};

QString treFileName(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tre");
}

} // namespace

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
                    const DocSettings& settings, const TreeOutline& tree) {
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

    removeStaleStaging(folder);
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
    if (!changed.empty()) {
        QString why;
        QStringList written;
        for (const PlannedFile* p : changed)
            written << stage + p->name;
        if (!flushToDisk(written, &why)) {
            r.error = saveError(QStringLiteral("ディスクに書き込めません：") + why);
            return r;
        }
    }

    // Move into place. The old file is kept as a hard link first so that a
    // failing move can put every earlier one back.
    struct Moved {
        QByteArray target, kept;
        bool hadOld, existed;
    };
    std::vector<Moved> moved;
    moved.reserve(changed.size());
    for (const PlannedFile* p : changed) {
        const QByteArray target = QFile::encodeName(folder + QLatin1Char('/') + p->name);
        const QByteArray kept = QFile::encodeName(backup + p->name);
        const bool existed = QFileInfo::exists(folder + QLatin1Char('/') + p->name);
        const bool hadOld = existed && ::link(target.constData(), kept.constData()) == 0;
        if (::rename(QFile::encodeName(stage + p->name).constData(), target.constData()) != 0) {
            const int err = errno;
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                if (it->hadOld)
                    ::rename(it->kept.constData(), it->target.constData());
                else if (!it->existed)
                    ::unlink(it->target.constData());
                // (an old file that could not be kept stays replaced: newer, not lost)
            }
            syncFolder(folder);
            r.error = saveError(QStringLiteral("「") + p->name +
                                QStringLiteral("」を置き換えられません：") + errnoText(err));
            return r;
        }
        moved.push_back({target, kept, hadOld, existed});
    }
    syncFolder(folder);
    r.written = static_cast<int>(changed.size());

    const QString temp = tempFolder(folder);
    if (!QFileInfo(temp).isDir() && !QDir().mkdir(temp))
        r.warnings << QStringLiteral("Tempフォルダを作成できません：") + temp;
    r.ok = true;
    return r;
}

SaveResult SaveDocument(DocumentState& doc, const DocSettings& settings, const TreeOutline& tree) {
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

SaveResult SaveDataAs(const QString& path, DocumentState& doc, const DocSettings& settings,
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
    QyReadResult qy = ReadQyFile(fileName);
    if (!qy.ok) {
        r.error = qy.error;
        return r;
    }
    const QFileInfo info(fileName);
    const QString folder = info.absolutePath();

    DocumentState doc = current;
    doc.Data = std::move(qy.contents.Items);
    doc.RubyFileMode = qy.contents.RubyFileMode;
    doc.CurIndex = 0;
    doc.DocFileName = info.absoluteFilePath();
    doc.CurDirectory = folder + QLatin1Char('/');
    doc.Modified = false;
    doc.ViewsReady = false;

    std::vector<std::string> titles;
    titles.reserve(doc.Data.size());
    for (std::size_t i = 0; i < doc.Data.size(); ++i) {
        Qyreth_Data& d = doc.Data[i];
        d.RubyFile.clear();
        doc.AssignNextJournal(i);
        titles.push_back(d.Title);

        const QString path = itemTextPath(folder, d.Title);
        if (QFileInfo::exists(path)) {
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
        // The text of a listed item is only ever missing when it was parked
        // after the last save and the program did not get to save again.
        const QString parked = itemTextPath(tempFolder(folder), d.Title);
        ItemTextRead t = QFileInfo(parked).isFile() ? ReadItemText(parked) : ItemTextRead{};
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

    TreeReadResult tre = ReadTreeFile(treFileName(info.absoluteFilePath()));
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
