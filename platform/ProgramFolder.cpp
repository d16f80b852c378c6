/*
 * Finds and manages the per-user program folder and this process's working folder inside it. Both
 * paths are cached in the two file-level strings on first use and cleared only by resetForTesting.
 * root() resolves the path through rootPath() and creates it. workDir() adds "work-<pid>/" under
 * the root. removeStaleWorkDirs treats a working folder as abandoned when /proc has no entry for
 * its process id.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {
namespace {

QString g_root;
QString g_work;

// Callers append file names directly, so every folder returned ends in exactly one '/'.
QString withSlash(QString p) {
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

} // namespace

QString ProgramFolder::root() {
    const QString folder = rootPath();
    QDir().mkpath(folder);
    return folder;
}

QString ProgramFolder::rootPath() {
    if (g_root.isEmpty()) {
        QString base = qEnvironmentVariable("QYRETH_HOME");
        if (base.isEmpty()) {
            base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            if (base.isEmpty())
                base = QDir::homePath() + QStringLiteral("/.local/share");
            base += QStringLiteral("/Qyreth");
        }
        // cleanPath drops "..", doubled separators and a trailing '/', and withSlash then adds one
        // back. For example, QYRETH_HOME=/tmp/q/../r/ becomes "/tmp/r/". A relative value is
        // resolved against the current directory at the first call.
        g_root = withSlash(QDir::cleanPath(QDir(base).absolutePath()));
    }
    return g_root;
}

QString ProgramFolder::workDir() {
    // For example, pid 4321 gives "<root>work-4321/". The mkpath below runs on every call, so a
    // folder removed in the meantime is created again.
    if (g_work.isEmpty())
        g_work = root() + QStringLiteral("work-%1/").arg(QCoreApplication::applicationPid());
    QDir().mkpath(g_work);
    return g_work;
}

void ProgramFolder::removeWorkDir() {
    // g_work stays set, so a later workDir() creates the same folder again.
    if (g_work.isEmpty())
        return;
    QDir(g_work).removeRecursively();
}

void ProgramFolder::removeStaleWorkDirs() {
    const QString prefix = QStringLiteral("work-");
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList dirs = QDir(root()).entryList({prefix + QLatin1Char('*')}, QDir::Dirs);
    for (const QString& name : dirs) {
        bool ok = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
        // Names like "work-abc" or "work-0" are skipped, and so is this process's own folder.
        if (!ok || pid <= 0 || pid == self)
            continue;
        // Any process with that id keeps the folder, even an unrelated one that reuses the number.
        if (QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            continue; // that copy is still running
        QDir(root() + name).removeRecursively();
    }
}

QString ProgramFolder::documentsDir() {
    QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (d.isEmpty())
        d = QDir::homePath();
    return withSlash(d);
}

QString ProgramFolder::translateStoredPath(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString myDocs = QStringLiteral("c:/my documents");
    if (p.compare(myDocs, Qt::CaseInsensitive) == 0 ||
        p.compare(myDocs + QLatin1Char('/'), Qt::CaseInsensitive) == 0)
        return documentsDir();
    // For example, "C:\My Documents\letters\a.txt" becomes documentsDir() + "letters/a.txt". The
    // prefix is matched in any case.
    if (p.startsWith(myDocs + QLatin1Char('/'), Qt::CaseInsensitive))
        return documentsDir() + p.mid(myDocs.size() + 1);
    return p;
}

QString ProgramFolder::siblingProgram(const QString& windowsName) {
    // Backslashes become '/' before taking the file name, so "C:\Tools\Folioset.exe" gives
    // "Folioset". The ".exe" is removed in any case.
    QString name =
        QFileInfo(QString(windowsName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    // Without an application object the current directory stands in for the program's folder.
    QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return withSlash(dir) + name;
}

void ProgramFolder::resetForTesting() {
    g_root.clear();
    g_work.clear();
}

} // namespace platform
