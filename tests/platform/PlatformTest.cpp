// Program folder, fonts, message answerer and starting programs.
#include "platform/FontNames.h"
#include "platform/Launcher.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// One QApplication is created on first call and kept for the whole run; argc and argv are static
// because QApplication keeps referring to them while it lives.
QApplication& app() {
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

class ProgramFolderTest : public ::testing::Test {
protected:
    // The home variable points at "<temp>/qy" and ProgramFolder is reset so it reads that variable
    // again instead of keeping a folder from an earlier test; TearDown undoes both.
    void SetUp() override {
        app();
        ASSERT_TRUE(home.isValid());
        qputenv("QYRETH_HOME", (home.path() + "/qy").toUtf8());
        ProgramFolder::resetForTesting();
    }
    void TearDown() override {
        qunsetenv("QYRETH_HOME");
        ProgramFolder::resetForTesting();
    }
    QTemporaryDir home;
};

} // namespace

// The root ends in a slash and the work folder sits inside it with the process id in its name;
// removeWorkDir deletes only the work folder and leaves the root.
TEST_F(ProgramFolderTest, RootAndWorkFolderLiveUnderQyrethHome) {
    QString root = ProgramFolder::root();
    EXPECT_EQ(root, home.path() + "/qy/");
    EXPECT_TRUE(QFileInfo(root).isDir());
    QString work = ProgramFolder::workDir();
    EXPECT_TRUE(work.startsWith(root));
    EXPECT_TRUE(work.contains(QString::number(QCoreApplication::applicationPid())));
    EXPECT_TRUE(QFileInfo(work).isDir());
    ProgramFolder::removeWorkDir();
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QFileInfo(root).isDir());
}

// Stored Windows document paths map to documentsDir in any case and with or without a trailing
// backslash; other paths pass unchanged. siblingProgram keeps only the file name without ".exe"
// and looks for it beside this program.
TEST_F(ProgramFolderTest, WindowsDefaultsTranslate) {
    QString docs = ProgramFolder::documentsDir();
    EXPECT_EQ(ProgramFolder::translateStoredPath("C:\\My Documents"), docs);
    EXPECT_EQ(ProgramFolder::translateStoredPath("c:\\my documents\\"), docs);
    EXPECT_EQ(ProgramFolder::translateStoredPath("C:\\My Documents\\Story"), docs + "Story");
    EXPECT_EQ(ProgramFolder::translateStoredPath("/home/a/Story"), "/home/a/Story");
    QString folioset = ProgramFolder::siblingProgram("C:\\Tools\\Folioset.exe");
    EXPECT_EQ(QFileInfo(folioset).fileName(), "Folioset");
    EXPECT_EQ(QFileInfo(folioset).absolutePath(), QCoreApplication::applicationDirPath());
}

// Stored face names resolve to IPA fonts, yet the QFont keeps the stored family name and only
// QFontInfo reports the font actually used.
TEST(Fonts, StoredFacesResolveToIpaFonts) {
    app();
    EXPECT_EQ(resolvedFace(kDefaultMincho), "IPAMincho");
    EXPECT_EQ(resolvedFace("@ＭＳ ゴシック"), "IPAGothic");
    EXPECT_EQ(resolvedFace("ＭＳ Ｐゴシック"), "IPAPGothic");
    QFont f = fontForFace(kDefaultMincho, 12);
    EXPECT_EQ(f.family(), kDefaultMincho); // the stored name stays
    EXPECT_EQ(QFontInfo(f).family(), "IPAMincho");
}

// The answerer stands in for a person: YesNo questions get No, so confirm returns false, and
// everything else gets Ok. reportError's text reaches it with a fixed prefix before the given
// name, marked as an error. Passing an empty function removes the answerer again.
TEST(Messages, AnswererRepliesInPlaceOfAPerson) {
    std::vector<Message> seen;
    setAnswerer([&](const Message& m) {
        seen.push_back(m);
        return m.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    });
    EXPECT_FALSE(confirm(nullptr, "保存しますか?"));
    reportError(nullptr, "SaveData");
    setAnswerer({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "保存しますか?");
    EXPECT_EQ(seen[1].text, "エラーSaveData");
    EXPECT_EQ(seen[1].severity, Severity::Error);
}

// The marker name holds shell characters; the file appearing with that exact name shows the
// argument arrived unsplit.
TEST(Launcher, StartsDirectlyAndRefusesWhatIsNotAProgram) {
    app();
    QTemporaryDir dir;
    QString marker = dir.path() + "/it ran; rm -rf x";
    // The argument reaches the program as one word, never through a shell.
    ASSERT_TRUE(startProgram("/usr/bin/touch", {marker}));
    // The program runs on its own, so this polls for up to 200 × 10 ms, two seconds, before
    // judging.
    for (int i = 0; i < 200 && !QFileInfo::exists(marker); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFileInfo::exists(marker));
    QString error;
    // A missing path fails and fills error; a folder also fails.
    EXPECT_FALSE(startProgram(dir.path() + "/missing", {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(startProgram(dir.path(), {}, &error)); // a folder is not a program
}
