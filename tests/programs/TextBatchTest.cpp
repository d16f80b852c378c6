// Qyreth's hierarchical text batch faces, run as a process without a display.
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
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

class TextBatchTest : public ::testing::Test {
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

const char kNovel[] = ".一\r\n漢字《かんじ》と今日［＃「今日」に傍点］\r\n..二\r\nかな\r\n";

TEST_F(TextBatchTest, ImportsAndExportsBothNotations) {
    write("novel.txt", sj(kNovel));
    Outcome r = run({"--import-text", path("novel.txt"), path("doc"), "--ruby-type", "2"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "1\t一\t52\n2\t二\t6\n");
    EXPECT_TRUE(QFile::exists(path("doc/doc.qy")));
    EXPECT_FALSE(QDir(path("home")).exists()); // nothing written beside the output

    r = run({"--export-text", path("back.txt"), path("doc"), "--ruby-type", "2"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(read("back.txt"), sj(kNovel));
    EXPECT_TRUE(r.out.isEmpty());
    ASSERT_EQ(
        run({"--export-text", path("plain.txt"), path("doc/doc.qy"), "--ruby-type", "0"}).code, 0);
    EXPECT_EQ(read("plain.txt"), sj(".一\r\n漢字と今日\r\n..二\r\nかな\r\n"));
}

TEST_F(TextBatchTest, TheSettingsFileGivesTheDefaultNotation) {
    QDir().mkpath(path("home"));
    write("home/Qyreth.ini", "[Form]\r\nImportRubyType=2\r\nExportRubyType=0\r\n");
    write("novel.txt", sj(kNovel));
    ASSERT_EQ(run({"--import-text", path("novel.txt"), path("doc")}).code, 0);
    ASSERT_EQ(run({"--export-text", path("out.txt"), path("doc")}).code, 0);
    EXPECT_EQ(read("out.txt"), sj(".一\r\n漢字と今日\r\n..二\r\nかな\r\n"));
}

TEST_F(TextBatchTest, RefusalsWriteNothing) {
    write("dup.txt", ".A\r\nx\r\n.A\r\n");
    Outcome r = run({"--import-text", path("dup.txt"), path("doc")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("インポートを終了します.")));
    EXPECT_FALSE(QFileInfo::exists(path("doc")));

    write("ok.txt", ".A\r\n");
    QDir().mkpath(path("taken"));
    EXPECT_EQ(run({"--import-text", path("ok.txt"), path("taken")}).code, 1);
    EXPECT_TRUE(QDir(path("taken")).isEmpty());
    EXPECT_EQ(run({"--import-text", path("missing.txt"), path("doc")}).code, 1);
    EXPECT_FALSE(QFileInfo::exists(path("doc")));

    EXPECT_EQ(run({"--export-text", path("out.txt"), path("nodoc")}).code, 1);
    EXPECT_FALSE(QFileInfo::exists(path("out.txt")));

    EXPECT_EQ(run({"--import-text", path("ok.txt")}).code, 2);
    EXPECT_EQ(run({"--import-text", path("ok.txt"), path("doc"), "--ruby-type", "0"}).code, 2);
    EXPECT_EQ(run({"--export-text", path("o.txt"), path("doc"), "--ruby-type", "3"}).code, 2);
    EXPECT_EQ(run({"--export-text", path("o.txt"), path("doc"), "--ruby"}).code, 2);
    EXPECT_FALSE(QFileInfo::exists(path("doc")));
}

} // namespace
