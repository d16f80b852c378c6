// Qyreth's batch find and replace, run as a process without a display.
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

struct Outcome {
    int code = -1;
    QString out, err;
};

class FindBatchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    Outcome run(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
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
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    std::string read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
    }
};

const char kDoc[] = ".T1\r\ncat\r\n.T2\r\ndog cat\r\n.T3\r\n漢字《かんじ》cat\r\n";

TEST_F(FindBatchTest, FindsReplacesAndWritesOnlyOut) {
    write("doc.txt", sj(kDoc));
    ASSERT_EQ(run({"--import-text", path("doc.txt"), path("doc"), "--ruby-type", "2"}).code, 0);
    QDir(path("home")).removeRecursively();

    Outcome r = run({"--find", "cat", path("doc")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("0\tT1\t0\t0\tcat\n1\tT2\t0\t4\tcat\n2\tT3\t0\t4\tcat\n"));
    r = run({"--find", "/g\\s/k", "--regex", path("doc")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("1\tT2\t0\t2\tg \n"));
    r = run({"--find", "かんじ", "--ruby", path("doc")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("2\tT3\t0\t0\t漢字\n"));
    EXPECT_EQ(run({"--find", "zzz", path("doc")}).code, 1);
    EXPECT_EQ(run({"--find", "/(/", "--regex", path("doc")}).code, 2);
    EXPECT_EQ(run({"--find", "cat", path("nodoc")}).code, 2);
    EXPECT_EQ(run({"--find", "cat"}).code, 2);

    const std::string before = read("doc/T2.txt");
    r = run({"--replace", "cat", "cow", path("doc"), path("out")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 3);
    EXPECT_EQ(read("doc/T2.txt"), before);
    r = run({"--find", "cow", path("out")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("0\tT1\t0\t0\tcow\n1\tT2\t0\t4\tcow\n2\tT3\t0\t4\tcow\n"));
    EXPECT_EQ(run({"--find", "cat", path("out")}).code, 1);
    // The annotation before the hit keeps its base.
    EXPECT_EQ(run({"--find", "かんじ", "--ruby", path("out")}).out,
              QStringLiteral("2\tT3\t0\t0\t漢字\n"));
    // An existing OUT is refused and left alone.
    const std::string saved = read("out/T2.txt");
    EXPECT_EQ(run({"--replace", "dog", "cat", path("doc"), path("out")}).code, 2);
    EXPECT_EQ(read("out/T2.txt"), saved);
    // Nothing was written in the program folder, and no staging folder stays.
    EXPECT_FALSE(QFileInfo::exists(path("home")));
    EXPECT_EQ(
        QDir(dir.path())
            .entryList(QStringList{QStringLiteral(".qyreplace*")}, QDir::AllEntries | QDir::Hidden)
            .size(),
        0);
}

} // namespace
