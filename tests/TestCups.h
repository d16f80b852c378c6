// A private CUPS scheduler for tests: cupsd in the foreground with its own
// configuration, spool, cache, logs and a listening socket inside a temporary
// folder, and CUPS_SERVER pointing at that socket while it runs. Queues added
// here write what they print into files of the test. The machine's printing
// set-up (/etc/cups, /var/spool/cups, a running system scheduler) is neither
// needed nor touched.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace testcups {

// Owns one cupsd child process and its temporary tree. start builds the tree and the
// configuration, exports CUPS_SERVER, launches the daemon and polls until it answers. stop, which
// the destructor and every failure also run, ends the process and restores the environment.
// Copying is deleted because two owners would both stop the same process and both restore the
// variable.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler() { stop(); }

    /// Starts the scheduler; false with error() saying why.
    bool start() {
        // Calling start again while the scheduler runs changes nothing and keeps the existing
        // folder and queues.
        if (running())
            return true;
        const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
        if (!QFileInfo(cupsd).isExecutable())
            return fail(QStringLiteral("%1 is missing: install the cups package (scripts/dev "
                                       "installs it)")
                            .arg(cupsd));
        // The tools are checked before any folder is created, so a missing tool fails without
        // leaving anything behind.
        for (const char* tool : {"lpadmin", "lpstat", "cupsreject"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return fail(QStringLiteral("%1 is missing: install the cups-client package")
                                .arg(QString::fromLatin1(tool)));
        // XXXXXX is replaced by a unique name. The tree is removed when dir_ is destroyed or
        // replaced on the next start, but not by stop, so logTail can still read the log after a
        // failure.
        dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qycups-XXXXXX"));
        if (!dir_->isValid())
            return fail(QStringLiteral("no temporary folder: %1").arg(dir_->errorString()));
        const QString root = dir_->path();
        // As root, cupsd runs filters as the unprivileged user lp, which must
        // pass through the folder to read the spooled files.
        if (::geteuid() == 0)
            ::chmod(QFile::encodeName(root).constData(), 0711);
        // spool/tmp must exist because TempDir points there.
        for (const char* sub : {"conf", "spool", "spool/tmp", "cache", "state", "log", "out"})
            if (!QDir(root).mkpath(QString::fromLatin1(sub)))
                return fail(
                    QStringLiteral("cannot make %1 in %2").arg(QString::fromLatin1(sub), root));
        // Listening on a socket path inside the private folder keeps the scheduler off network
        // ports and away from any system scheduler's socket.
        socket_ = root + QStringLiteral("/cups.sock");
        const QString files = root + QStringLiteral("/conf/cups-files.conf");
        const QString conf = root + QStringLiteral("/conf/cupsd.conf");
        // FileDevice Yes lets queues use the file: device URIs that addQueue creates; it goes in
        // cups-files.conf, passed with -s, while cupsd.conf, passed with -c, holds the listening
        // address and the open access rules.
        if (!write(files, QStringLiteral("ServerRoot %1/conf\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/spool/tmp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "AccessLog %1/log/access_log\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "PageLog %1/log/page_log\n"
                                         "FileDevice Yes\n")
                              .arg(root)) ||
            !write(conf, QStringLiteral("LogLevel info\n"
                                        "Listen %1\n"
                                        "Browsing No\n"
                                        "WebInterface No\n"
                                        "DefaultAuthType None\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n"
                                        "</Location>\n"
                                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                        "  </Limit>\n</Policy>\n")
                             .arg(socket_)) ||
            !write(ppdPath(), ppdText()))
            return fail(
                QStringLiteral("cannot write the scheduler's configuration in %1").arg(root));

        // The old value and whether the variable existed at all are saved separately, so stop can
        // unset a variable that was never set instead of leaving it empty.
        savedServer_ = qgetenv("CUPS_SERVER");
        hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
        // Setting the variable for this process too means CUPS library calls made by the test
        // program itself reach the private scheduler.
        qputenv("CUPS_SERVER", QFile::encodeName(socket_));

        process_ = std::make_unique<QProcess>();
        // Merged channels give one readable stream for the failure message if cupsd exits early.
        process_->setProcessChannelMode(QProcess::MergedChannels);
        process_->start(
            cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
        if (!process_->waitForStarted(10000))
            return fail(QStringLiteral("cupsd did not start: %1").arg(process_->errorString()));
        // Readiness is polled every 50 ms for up to 20 s: the socket file must exist and lpstat -r
        // must succeed with output that lacks "not", which appears when the scheduler is not
        // running.
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            // A daemon that dies during start-up is reported at once, with its output and the end
            // of its log, instead of waiting out the deadline.
            if (process_->state() != QProcess::Running)
                return fail(
                    QStringLiteral("cupsd stopped at once (exit %1): %2 %3")
                        .arg(process_->exitCode())
                        .arg(QString::fromLocal8Bit(process_->readAll()).trimmed(), logTail()));
            QString out;
            if (QFileInfo::exists(socket_) &&
                tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out) &&
                !out.contains(QStringLiteral("not")))
                return true;
            QThread::msleep(50);
        }
        return fail(
            QStringLiteral("cupsd did not answer on %1 within 20 s: %2").arg(socket_, logTail()));
    }

    bool running() const { return process_ && process_->state() == QProcess::Running; }
    QString error() const { return error_; }
    QString folder() const { return dir_ ? dir_->path() : QString(); }

    /// Adds an enabled, accepting queue whose output goes to outputFile.
    bool addQueue(const QString& name, const QString& outputFile, QString* why = nullptr) {
        return tool(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("file://") + outputFile, QStringLiteral("-P"), ppdPath()},
                    why);
    }

    /// Runs one of the CUPS client tools against this scheduler.
    bool tool(const QString& program, const QStringList& args, QString* output = nullptr) {
        QProcess p;
        // CUPS_SERVER is set in the child's own environment, so the tools reach this scheduler
        // whatever the process-wide value is at the time.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket_);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        // A tool still running after 20 s counts as a failure; whatever it printed is still
        // returned.
        const bool done = p.waitForFinished(20000);
        if (output)
            *output = QString::fromLocal8Bit(p.readAll()).trimmed();
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    /// Waits until the scheduler holds no unfinished job; false on timeout.
    bool waitIdle(int ms = 20000) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QString out;
            // lpstat -o lists unfinished jobs, so empty output from a successful run means every
            // job has left the queues.
            if (tool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &out) && out.isEmpty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    /// Stops the scheduler and gives back the previous CUPS_SERVER.
    void stop() {
        if (process_) {
            // terminate asks cupsd to shut down in order; kill follows only if it has not exited
            // within 10 s.
            if (process_->state() != QProcess::NotRunning) {
                process_->terminate();
                if (!process_->waitForFinished(10000)) {
                    process_->kill();
                    process_->waitForFinished(5000);
                }
            }
            process_.reset();
            // The environment is restored only when a process was created, which matches start,
            // where CUPS_SERVER is changed just before process_ is made.
            if (hadServer_)
                qputenv("CUPS_SERVER", savedServer_);
            else
                qunsetenv("CUPS_SERVER");
        }
    }

    /// The last lines of the scheduler's error log.
    QString logTail() const {
        QFile log(folder() + QStringLiteral("/log/error_log"));
        // A missing or unreadable log gives an empty string.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(u'\n');
        // Example: a log that splits into 20 pieces keeps pieces 12 to 19, the last 8; a shorter
        // log is returned whole.
        return lines.mid(qMax(0, int(lines.size()) - 8)).join(u'\n');
    }

private:
    // Every failure in start goes through here, so a half-started scheduler is stopped and the
    // environment restored before start returns false.
    bool fail(const QString& why) {
        error_ = why;
        stop();
        return false;
    }
    static bool write(const QString& path, const QString& text) {
        QFile f(path);
        // Truncate replaces any earlier content of the file.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
    }
    // The description sits in conf, so it lives and goes with the scheduler's folder.
    QString ppdPath() const { return folder() + QStringLiteral("/conf/testqueue.ppd"); }
    /// A queue description that passes PDF through unchanged: the scheduler
    /// writes to a file: device only through a filter, and gziptoany (part
    /// of CUPS) copies its input.
    static QString ppdText() {
        // Only A4 is offered, at 595 × 842 points, with the whole page imageable.
        return QStringLiteral(
            "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
            "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
            "*PCFileName: \"QYTEST.PPD\"\n*Manufacturer: \"Qyreth\"\n"
            "*Product: \"(Qyreth Test Queue)\"\n*ModelName: \"Qyreth Test Queue\"\n"
            "*ShortNickName: \"Qyreth Test Queue\"\n*NickName: \"Qyreth Test Queue\"\n"
            "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
            "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
            "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
            "*cupsFilter: \"application/pdf 0 gziptoany\"\n"
            "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
            "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
            "*CloseUI: *PageSize\n"
            "*OpenUI *PageRegion/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
            "*DefaultPageRegion: A4\n*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
            "*CloseUI: *PageRegion\n"
            "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
            "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n");
    }

    // Declared before process_, so process_ is released first on destruction; the destructor's
    // stop has already ended cupsd by then.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    QString socket_;
    QString error_;
    QByteArray savedServer_;
    bool hadServer_ = false;
};

} // namespace testcups
