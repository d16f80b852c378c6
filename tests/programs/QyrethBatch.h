/*
 * Gives each test its own temporary folder and runs the Qyreth program there as a child process,
 * with the display variables removed and its settings home set to a home subfolder. A test turns
 * UTF-8 literals into CP932 with sj, lays input files down with write, calls run with the
 * arguments, checks the exit code and output, then reads result files back with read.
 */
#pragma once
// Runs Qyreth as a process without a display, in a folder of the test's own
// with its own program folder, for the tests of its batch faces.
#include "platform/Cp932.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qyrethbatch {

inline std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

struct Outcome {
    int code = -1;
    QString out, err;
};

class QyrethBatchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    Outcome run(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // The home subfolder is not created here, so a test can check that a run wrote nothing
        // into it.
        env.insert(QStringLiteral("QYRETH_HOME"), path(QStringLiteral("home")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QYRETH_PROGRAM), args);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    void write(const QString& name, const std::string& bytes) const {
        QFile f(path(name));
        // A failed ASSERT here returns from write only; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    std::string read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
    }
};

} // namespace qyrethbatch
