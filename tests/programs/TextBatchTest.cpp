// Qyreth's hierarchical text batch faces, run as a process without a display.
#include "QyrethBatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using qyrethbatch::Outcome;
using qyrethbatch::sj;
using TextBatchTest = qyrethbatch::QyrethBatchTest;

// One heading per dot count (level 1, then level 2), with a reading in 《》 and a mark in ［＃…］
// notation; ruby type 0 on export drops both.
const char kNovel[] = ".一\r\n漢字《かんじ》と今日［＃「今日」に傍点］\r\n..二\r\nかな\r\n";

TEST_F(TextBatchTest, ImportsAndExportsBothNotations) {
    write("novel.txt", sj(kNovel));
    Outcome r = run({"--import-text", path("novel.txt"), path("doc"), "--ruby-type", "2"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Each heading prints its level, title and a number; for 二 the number is 6, the CP932 length
    // of its body かな\r\n.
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
    // With no --ruby-type on the command line, the settings file decides: notation 2 on import, 0
    // on export, so the result is the plain text.
    write("home/Qyreth.ini", "[Form]\r\nImportRubyType=2\r\nExportRubyType=0\r\n");
    write("novel.txt", sj(kNovel));
    ASSERT_EQ(run({"--import-text", path("novel.txt"), path("doc")}).code, 0);
    ASSERT_EQ(run({"--export-text", path("out.txt"), path("doc")}).code, 0);
    EXPECT_EQ(read("out.txt"), sj(".一\r\n漢字と今日\r\n..二\r\nかな\r\n"));
}

TEST_F(TextBatchTest, RefusalsWriteNothing) {
    // Two headings with the same title are refused with a single error line, and the output folder
    // is not made.
    write("dup.txt", ".A\r\nx\r\n.A\r\n");
    Outcome r = run({"--import-text", path("dup.txt"), path("doc")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("インポートを終了します.")));
    EXPECT_FALSE(QFileInfo::exists(path("doc")));

    write("ok.txt", ".A\r\n");
    // An output folder that already exists is refused and left empty.
    QDir().mkpath(path("taken"));
    EXPECT_EQ(run({"--import-text", path("ok.txt"), path("taken")}).code, 1);
    EXPECT_TRUE(QDir(path("taken")).isEmpty());
    EXPECT_EQ(run({"--import-text", path("missing.txt"), path("doc")}).code, 1);
    EXPECT_FALSE(QFileInfo::exists(path("doc")));

    EXPECT_EQ(run({"--export-text", path("out.txt"), path("nodoc")}).code, 1);
    EXPECT_FALSE(QFileInfo::exists(path("out.txt")));

    // Code 2 for usage errors: a missing output path, a ruby type outside what each direction
    // accepts, or an option without its value; none of them creates the document.
    EXPECT_EQ(run({"--import-text", path("ok.txt")}).code, 2);
    EXPECT_EQ(run({"--import-text", path("ok.txt"), path("doc"), "--ruby-type", "0"}).code, 2);
    EXPECT_EQ(run({"--export-text", path("o.txt"), path("doc"), "--ruby-type", "3"}).code, 2);
    EXPECT_EQ(run({"--export-text", path("o.txt"), path("doc"), "--ruby"}).code, 2);
    EXPECT_FALSE(QFileInfo::exists(path("doc")));
}

} // namespace
