// qy-settings run as a process without a display.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int code = -1;
    QByteArray out, err;
};

// Same headless launch as the Qyreth batch helper, with the settings home under the given folder;
// a run that does not exit normally gives code -1.
Outcome run(const QTemporaryDir& dir, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QYRETH_HOME"), dir.filePath(QStringLiteral("home")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QY_SETTINGS_PROGRAM), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QByteArray bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as the marker text, so a comparison with real contents
    // fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SettingsToolTest, IniToCfgToIniIsIdentical) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("a.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // "ＭＳ 明朝" in CP932, a short-cut and a hidden tool button.
        f.write("[Txt]\r\nDefaultFontName=\x82\x6C\x82\x72 \x96\xBE\x92\xA9\r\nLineGap=24\r\n"
                "[ShortCut]\r\nDataDelete=16452\r\n[ToolBar]\r\nToolButton1=0\r\n");
    }
    // The first run reads the ini and writes it back both as ini and as cfg, printing the settings
    // as text on standard output.
    Outcome a = run(dir, {"--ini", ini, "--write-ini", dir.filePath("b.ini"), "--write-cfg",
                          dir.filePath("b.cfg")});
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    EXPECT_TRUE(a.out.startsWith("[Config]\nConfig=0\n"));
    EXPECT_TRUE(a.out.contains(QString::fromUtf8("DefaultFontName=ＭＳ 明朝\n").toUtf8()));
    EXPECT_TRUE(a.out.contains("DataDelete=16452\n"));
    // Starting again from the cfg just written, equal ini bytes and equal printed text show that
    // nothing is lost going ini, cfg, ini.
    Outcome b = run(dir, {"--cfg", dir.filePath("b.cfg"), "--write-ini", dir.filePath("c.ini")});
    ASSERT_EQ(b.code, 0) << b.err.toStdString();
    EXPECT_EQ(bytes(dir.filePath("b.ini")), bytes(dir.filePath("c.ini")));
    EXPECT_EQ(a.out, b.out);
}

TEST(SettingsToolTest, UnreadableFileAndUsage) {
    QTemporaryDir dir;
    // An unreadable input ends with code 1, one line on standard error and nothing on standard
    // output.
    Outcome missing = run(dir, {"--cfg", dir.filePath("none.cfg")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_EQ(missing.err.count('\n'), 1);
    // Code 2 marks a usage error: an option without its path, or both --ini and --cfg given.
    EXPECT_EQ(run(dir, {"--ini"}).code, 2);
    EXPECT_EQ(run(dir, {"--ini", "a", "--cfg", "b"}).code, 2);
}
