/*
 * Passes a text to a separately started analyzer through a file in a folder under the program
 * folder. Each file is named with the writer's process id and a sequence number, written through
 * QSaveFile and given as the program's argument. The receiver can check a path with isHandOffFile
 * before removing it. startAnalyzer first deletes files whose writer no longer runs, and it
 * deletes its own file again when the start fails.
 */
#include "LexoscopeHandOff.h"

#include "platform/Launcher.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>

namespace analyzer {
namespace {

const QString kPrefix = QStringLiteral("Lexoscope-");
const QString kSuffix = QStringLiteral(".dat");

// The process id in a hand-off file's name ("Lexoscope-<pid>-<n>.dat",
// or its temporary "….dat.XXXXXX"); 0 when the name is not one.
qint64 ownerOf(const QString& name) {
    // "Lexoscope-1234-7.dat" gives 1234; a name whose middle part is not a number gives 0.
    if (!name.startsWith(kPrefix))
        return 0;
    const qsizetype dash = name.indexOf(QLatin1Char('-'), kPrefix.size());
    if (dash < 0)
        return 0;
    bool ok = false;
    const qint64 pid = name.mid(kPrefix.size(), dash - kPrefix.size()).toLongLong(&ok);
    return ok ? pid : 0;
}

} // namespace

QString handOffFolder() {
    const QString folder = platform::ProgramFolder::root() + QStringLiteral("handoff/");
    QDir().mkpath(folder);
    return folder;
}

QString writeHandOff(const std::string& text, QString* reason) {
    // Atomic, so calls from several threads get distinct numbers; names already taken are skipped.
    static std::atomic<int> sequence{0};
    const QString folder = handOffFolder();
    const qint64 pid = QCoreApplication::applicationPid();
    QString path;
    do {
        path = folder + kPrefix + QStringLiteral("%1-%2").arg(pid).arg(++sequence) + kSuffix;
    } while (QFileInfo::exists(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        if (reason)
            *reason = file.errorString();
        return QString();
    }
    return path;
}

void removeStaleHandOffs() {
    QDir dir(handOffFolder());
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& name : dir.entryList({kPrefix + QLatin1Char('*')}, QDir::Files)) {
        const qint64 pid = ownerOf(name);
        // A process id with an entry under /proc is taken as a copy still running.
        if (pid <= 0 || pid == self || QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            continue; // not ours to judge, or that copy is still running
        dir.remove(name);
    }
}

bool isHandOffFile(const QString& path) {
    const QFileInfo info(path);
    // Symbolic links and files outside the hand-off folder, compared by canonical paths, are
    // refused.
    if (!info.isFile() || info.isSymLink())
        return false;
    const QString name = info.fileName();
    return ownerOf(name) > 0 && name.endsWith(kSuffix) &&
           info.canonicalPath() == QFileInfo(handOffFolder()).canonicalFilePath();
}

bool startAnalyzer(const QString& program, const std::string& text, QString* message) {
    if (!QFileInfo(program).isFile()) {
        *message = QStringLiteral("エラー:Lexoscope.exeがこのパスには存在しません.\r\n") + program;
        return false;
    }
    removeStaleHandOffs();
    QString reason;
    const QString path = writeHandOff(text, &reason);
    if (path.isEmpty() || !platform::startProgram(program, {path}, &reason)) {
        if (!path.isEmpty())
            QFile::remove(path); // nobody will read it
        *message = QStringLiteral("エラー:Lexoscopeを起動できません.");
        return false;
    }
    return true;
}

} // namespace analyzer
