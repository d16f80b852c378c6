// Qyreth's batch find and replace, run as a process without a display.
#include "QyrethBatch.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using qyrethbatch::Outcome;
using qyrethbatch::sj;
using FindBatchTest = qyrethbatch::QyrethBatchTest;

// Imports a three-section CP932 document, then runs Qyreth's --find and --replace without a
// display, checking their output lines and exit codes and that replacing writes only into a new
// folder. Each find line holds the section index, the section name, a 0, the hit's offset within
// its line and the hit text; "dog cat" gives offset 4 for cat. Exit code 0 means hits were found,
// 1 means none, and 2 means an error such as a bad pattern, a missing document or a missing
// argument.
const char kDoc[] = ".T1\r\ncat\r\n.T2\r\ndog cat\r\n.T3\r\n漢字《かんじ》cat\r\n";

TEST_F(FindBatchTest, FindsReplacesAndWritesOnlyOut) {
    write("doc.txt", sj(kDoc));
    ASSERT_EQ(run({"--import-text", path("doc.txt"), path("doc"), "--ruby-type", "2"}).code, 0);
    // The home folder is removed after the import, so the closing check covers only find and
    // replace.
    QDir(path("home")).removeRecursively();

    Outcome r = run({"--find", "cat", path("doc")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("0\tT1\t0\t0\tcat\n1\tT2\t0\t4\tcat\n2\tT3\t0\t4\tcat\n"));
    r = run({"--find", "/g\\s/k", "--regex", path("doc")});
    EXPECT_EQ(r.code, 0);
    // The regex hit "g " starts at offset 2 in "dog cat".
    EXPECT_EQ(r.out, QStringLiteral("1\tT2\t0\t2\tg \n"));
    // With --ruby the reading かんじ matches, and the hit is reported as its base text 漢字.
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
    // Replacing prints one line per replacement: three.
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 3);
    // The source document is left as it was; only OUT receives the changes.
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
    // Any staging folder matching .qyreplace* must be gone from the temporary folder.
    EXPECT_EQ(
        QDir(dir.path())
            .entryList(QStringList{QStringLiteral(".qyreplace*")}, QDir::AllEntries | QDir::Hidden)
            .size(),
        0);
}

} // namespace
