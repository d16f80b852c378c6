/*
 * Tests parking, which moves a deleted or renamed item's saved files into the document folder's
 * Temp subfolder. It also tests planning a discard that brings parked files back, the close
 * question's cancel, save and discard answers, and that symbolic links at Temp or at item files
 * are neither followed nor replaced. The fixture first saves a three-item document to disk.
 * deleteItem and renameItem park an item's files before changing the in-memory state, which is
 * what PlanDiscard later compares against.
 */
#include "core/Parking.h"

#include "core/CloseQuestion.h"
#include "core/FileSet.h"
#include "core/RubyFiles.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace core;
using namespace testfiles;

namespace {

/// A saved document with the items A, B and X.
class ParkingTest : public ::testing::Test {
protected:
    // work is passed into doc and docs holds the saved document folder.
    QTemporaryDir work, docs;
    // Members are initialised in declaration order, so work is ready before doc is built from its
    // path.
    DocumentState doc{work.path(), kStart, 30};
    QString folder;

    // The first item already exists and is only retitled; B and X are added with newItem. The
    // tests then reach each saved file as folder + "/Title.txt".
    void SetUp() override {
        doc.Data[0].Title = "A";
        doc.Data[0].Text = "saved A\r\n";
        doc.Data.push_back(doc.newItem("B"));
        doc.Data[1].Text = "saved B\r\n";
        doc.Data.push_back(doc.newItem("X"));
        doc.Data[2].Text = "saved X\r\n";
        ASSERT_TRUE(
            SaveDataAs(docs.filePath("Doc"), doc, QyrethSettings{}, flatOutline({"A", "B", "X"}))
                .ok);
        folder = docs.filePath("Doc");
    }

    // Parks the item while it is still in Data, since MoveToTempDir takes an index; erasing first
    // would park whichever item moved into that slot.
    void deleteItem(const std::string& title) {
        const int i = doc.indexOfTitle(title);
        ASSERT_GE(i, 0);
        ASSERT_TRUE(MoveToTempDir(doc, static_cast<std::size_t>(i)).ok);
        doc.Data.erase(doc.Data.begin() + i);
    }
    // Parks the saved file under the old title before retitling, so the discard plan later finds
    // the old title missing from disk.
    void renameItem(const std::string& from, const std::string& to) {
        const int i = doc.indexOfTitle(from);
        ASSERT_GE(i, 0);
        ASSERT_TRUE(MoveToTempDir(doc, static_cast<std::size_t>(i)).ok);
        doc.Data[static_cast<std::size_t>(i)].Title = to;
    }
};

} // namespace

TEST_F(ParkingTest, ParksTheSavedFilesNotTheEditedText) {
    // Temp is removed so the park below has to create it again.
    ASSERT_TRUE(QDir(folder + "/Temp").removeRecursively()); // made again when missing
    // The side file holds four zero bytes, so the parked copy can be told apart from the text
    // file.
    writeBytes(folder + "/A.rby", std::string("\0\0\0\0", 4));
    // Only the in-memory text changes; the parked file must still hold the bytes that were saved.
    doc.Data[0].Text = "unsaved edits\r\n";
    ParkResult r = MoveToTempDir(doc, 0);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.parked);
    EXPECT_FALSE(QFile::exists(folder + "/A.txt"));
    EXPECT_FALSE(QFile::exists(folder + "/A.rby"));
    EXPECT_EQ(readBytes(folder + "/Temp/A.txt"), "saved A\r\n");
    EXPECT_EQ(readBytes(folder + "/Temp/A.rby"), std::string("\0\0\0\0", 4));

    // Parking again under the same title, now without a side file: the old
    // side file would belong to another text and goes.
    writeBytes(folder + "/A.txt", "newer save\r\n");
    ASSERT_TRUE(MoveToTempDir(doc, 0).parked);
    EXPECT_EQ(readBytes(folder + "/Temp/A.txt"), "newer save\r\n");
    EXPECT_FALSE(QFile::exists(folder + "/Temp/A.rby"));

    // No saved file under this title: nothing to park.
    EXPECT_FALSE(MoveToTempDir(doc, 0).parked);
}

TEST_F(ParkingTest, AnUntitledDocumentNeverTouchesTheLastOpenedFolder) {
    DocumentState fresh(work.path(), kStart, 30);
    fresh.CurDirectory = folder + "/"; // left over from the document opened before
    fresh.Data[0].Title = "A";
    // The saved A.txt in the old folder stays put, and the discard plan reads no saved file, so
    // its report is empty.
    const ParkResult r = MoveToTempDir(fresh, 0);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.parked);
    EXPECT_EQ(readBytes(folder + "/A.txt"), "saved A\r\n");
    EXPECT_FALSE(PlanDiscard(fresh).savedFileRead);
    EXPECT_TRUE(PlanDiscard(fresh).report.isEmpty());
}

TEST_F(ParkingTest, ParkingFailsWhenTempCannotBeMade) {
    ASSERT_TRUE(QDir(folder + "/Temp").removeRecursively());
    // A plain file where Temp should be makes the folder impossible to create, and the saved file
    // must stay where it is.
    writeBytes(folder + "/Temp", "a file where the folder should be");
    const ParkResult r = MoveToTempDir(doc, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("エラー：MoveToTempDir\r\nファイルを削除できません"));
    EXPECT_EQ(readBytes(folder + "/A.txt"), "saved A\r\n");
}

TEST_F(ParkingTest, DiscardReportsAndRestoresDeletedAndRenamedItems) {
    doc.Data[2].Text = "edited X\r\n"; // a text edit alone is not reported
    EXPECT_TRUE(PlanDiscard(doc).report.isEmpty());

    // After deleting A and renaming B to C, the report lists C as discarded and A and B to
    // restore, in that order.
    deleteItem("A");
    renameItem("B", "C");
    DiscardPlan plan = PlanDiscard(doc);
    EXPECT_TRUE(plan.savedFileRead);
    EXPECT_EQ(plan.report, QStringLiteral("破棄します：新規作成もしくは変更されたタイトル\r\n"
                                          "\r\n→『C』"
                                          "\r\n\r\n"
                                          "復帰します：削除もしくはタイトルを変更されたデータ\r\n"
                                          "\r\n→『A』\r\n→『B』"));
    EXPECT_EQ(plan.restore, (std::vector<std::string>{"A", "B"}));

    // Both parked files go back under their old names, and X, which was never parked, keeps its
    // saved text.
    RestoreResult r = RestoreParked(doc, plan.restore);
    EXPECT_EQ(r.restored, (QStringList{"A.txt", "B.txt"}));
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_EQ(readBytes(folder + "/A.txt"), "saved A\r\n");
    EXPECT_EQ(readBytes(folder + "/B.txt"), "saved B\r\n");
    EXPECT_EQ(readBytes(folder + "/X.txt"), "saved X\r\n");
}

TEST_F(ParkingTest, ATitleDeletedAndCreatedAgainIsRestoredToo) {
    deleteItem("A");
    // The recreated A is not reported as new, but the saved A.txt is missing from disk and is
    // restored all the same.
    doc.Data.push_back(doc.newItem("A"));
    doc.Data.back().Text = "a new A, never saved\r\n";
    DiscardPlan plan = PlanDiscard(doc);
    EXPECT_EQ(plan.restore, (std::vector<std::string>{"A"}));
    EXPECT_EQ(plan.report, QStringLiteral("破棄します：新規作成もしくは変更されたタイトル\r\n"
                                          "\r\n→→ありません."
                                          "\r\n\r\n"
                                          "復帰します：削除もしくはタイトルを変更されたデータ\r\n"
                                          "\r\n→『A』"));
    RestoreParked(doc, plan.restore);
    EXPECT_EQ(readBytes(folder + "/A.txt"), "saved A\r\n");
}

TEST_F(ParkingTest, RestoreNeverReplacesAFileThatIsThere) {
    deleteItem("A");
    writeBytes(folder + "/A.txt", "put there meanwhile\r\n");
    // A file already at the destination is kept, the title is listed as failed, and the parked
    // copy stays in Temp.
    RestoreResult r = RestoreParked(doc, {"A"});
    EXPECT_EQ(r.failed, QStringList{"A.txt"});
    EXPECT_EQ(readBytes(folder + "/A.txt"), "put there meanwhile\r\n");
    EXPECT_EQ(readBytes(folder + "/Temp/A.txt"), "saved A\r\n");
}

TEST_F(ParkingTest, CloseQuestionGoesOnOnlyWhenNothingIsLost) {
    QStringList asked, shown;
    bool saveWorks = false;
    // The question hook answers Cancel, then Yes, then Yes, then No from the fourth question on;
    // the save hook follows saveWorks, and the report hook records what is shown.
    const CloseQuestionHooks hooks{
        [&](const QString& q) {
            asked << q;
            return asked.size() == 1   ? CloseAnswer::Cancel
                   : asked.size() == 2 ? CloseAnswer::Yes
                   : asked.size() == 3 ? CloseAnswer::Yes
                                       : CloseAnswer::No;
        },
        [&] { return saveWorks; },
        [&](const QString& report) { shown << report; },
    };
    // An unmodified document closes without asking anything.
    EXPECT_TRUE(CloseQuestion(doc, QStringLiteral("終了"), hooks)); // nothing changed
    EXPECT_TRUE(asked.isEmpty());

    deleteItem("A");
    doc.Modified = true;
    // Cancel keeps the document open.
    EXPECT_FALSE(CloseQuestion(doc, QStringLiteral("終了"), hooks)); // Cancel
    EXPECT_EQ(asked[0], QStringLiteral("現在の変更を保存して終了しますか？"));
    // Yes with a failing save also keeps it open.
    EXPECT_FALSE(CloseQuestion(doc, QStringLiteral("終了"), hooks)); // Yes, the save fails
    saveWorks = true;
    // Yes with a working save closes the document without a report, and A stays deleted on disk.
    EXPECT_TRUE(CloseQuestion(doc, QStringLiteral("終了"), hooks)); // Yes, saved
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(QFile::exists(folder + "/A.txt"));

    // The fourth answer, No, discards: the report is shown once and A.txt comes back from Temp.
    EXPECT_TRUE(CloseQuestion(doc, QStringLiteral("新規作成"), hooks)); // No: discard
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("→『A』")));
    EXPECT_EQ(readBytes(folder + "/A.txt"), "saved A\r\n");
}

TEST(DeleteAllFilesTest, DeletesPlainFilesButNotSubfolders) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("a"), "1");
    writeBytes(dir.filePath(".hidden"), "2");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("sub")));
    writeBytes(dir.filePath("sub/keep"), "3");
    // Hidden files go as well, while the subfolder and its contents are kept.
    EXPECT_TRUE(DeleteAllFiles(dir.path()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"sub"});
    EXPECT_TRUE(QFile::exists(dir.filePath("sub/keep")));
}

namespace {

/// A folder outside the document folder with what a hostile document's links
/// point at, and a record of it to show that nothing there changed.
struct Outside {
    QTemporaryDir dir;
    Outside() {
        writeBytes(dir.filePath("A.txt"), "outside A\r\n");
        writeBytes(dir.filePath("secret.txt"), "outside secret\r\n");
        writeBytes(dir.filePath("secret.rby"), std::string("\0\0\0\0", 4));
    }
    // Maps each file name, hidden files included, to its bytes, so a before and after comparison
    // shows any change.
    std::map<QString, std::string> contents() const {
        std::map<QString, std::string> m;
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            m[n] = readBytes(dir.filePath(n));
        return m;
    }
};

// QFile::link makes the link; a false return lets the callers' ASSERT stop the test before it
// relies on the link.
bool link(const QString& target, const QString& at) {
    return QFile::link(target, at);
}

} // namespace

TEST_F(ParkingTest, ATempThatIsALinkIsNeverFollowed) {
    Outside outside;
    const auto before = outside.contents();
    // A is parked in the real Temp first; Temp is then replaced by a link to a folder that holds
    // an A.txt of its own.
    deleteItem("A"); // parked in the real Temp
    doc.Modified = true;
    ASSERT_TRUE(QDir(folder + "/Temp").removeRecursively());
    ASSERT_TRUE(link(outside.dir.path(), folder + "/Temp"));

    // Opening: the missing text is not read from where Temp points.
    LoadResult lr = LoadData(folder + "/Doc.qy", doc);
    ASSERT_TRUE(lr.ok) << lr.error.toStdString();
    // Item 0 is A, whose file is missing; its text stays empty instead of being taken from the
    // linked folder.
    EXPECT_EQ(lr.state->Data[0].Text, "");
    EXPECT_TRUE(lr.warnings.join("|").contains(QStringLiteral("シンボリックリンク")))
        << lr.warnings.join("|").toStdString();

    // Deleting B: its text is not moved out through the link.
    ParkResult p = MoveToTempDir(doc, 0);
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.error.contains(QStringLiteral("シンボリックリンク")));
    EXPECT_EQ(readBytes(folder + "/B.txt"), "saved B\r\n");

    // The close question's No: nothing is brought in from outside, and the
    // user is told why.
    QStringList shown;
    // The question hook always answers No and the save hook always fails, so the close has to go
    // through the discard.
    const CloseQuestionHooks hooks{[](const QString&) { return CloseAnswer::No; },
                                   [] { return false; },
                                   [&](const QString& report) { shown << report; }};
    EXPECT_TRUE(CloseQuestion(doc, QStringLiteral("終了"), hooks));
    // The discard must not restore A from the linked Temp, and the report has to say why.
    EXPECT_FALSE(QFileInfo::exists(folder + "/A.txt"));
    EXPECT_TRUE(shown.join("|").contains(QStringLiteral("シンボリックリンク")))
        << shown.join("|").toStdString();

    // Saving keeps the link as it is.
    SaveResult s = SaveDocument(doc, QyrethSettings{}, flatOutline({"B", "X"}));
    EXPECT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_TRUE(QFileInfo(folder + "/Temp").isSymLink());
    EXPECT_EQ(outside.contents(), before);
}

TEST_F(ParkingTest, ItemAndSideFilesThatAreLinksAreLeftAlone) {
    Outside outside;
    const auto before = outside.contents();
    ASSERT_TRUE(QFile::remove(folder + "/B.txt"));
    // B.txt becomes a link to a file outside, and X.rby a link to an outside side file.
    ASSERT_TRUE(link(outside.dir.filePath("secret.txt"), folder + "/B.txt"));
    ASSERT_TRUE(link(outside.dir.filePath("secret.rby"), folder + "/X.rby"));

    LoadResult lr = LoadData(folder + "/Doc.qy", doc);
    ASSERT_TRUE(lr.ok) << lr.error.toStdString();
    EXPECT_EQ(lr.state->Data[1].Text, ""); // not the outside file's
    EXPECT_TRUE(lr.warnings.join("|").contains("B.txt"));

    // The side file is not copied in as the item's working ruby.
    DocumentState opened = *lr.state;
    // With RubyFileMode set to 1, RubyCopyToExeDir copies side files; the linked one must be
    // reported and not copied, leaving RubyFile empty.
    opened.RubyFileMode = 1;
    const QStringList failures = RubyCopyToExeDir(opened);
    EXPECT_TRUE(failures.join("|").contains("X.rby")) << failures.join("|").toStdString();
    EXPECT_FALSE(QFileInfo::exists(opened.workingRubyPath("X")));
    EXPECT_TRUE(opened.Data[2].RubyFile.isEmpty());

    // A save does not replace the link; it says so and keeps the old set.
    opened.Data[1].Text = "typed\r\n";
    SaveResult s = SaveDocument(opened, QyrethSettings{}, flatOutline({"A", "B", "X"}));
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.error.contains("B.txt")) << s.error.toStdString();
    EXPECT_TRUE(QFileInfo(folder + "/B.txt").isSymLink());

    // Deleting B parks nothing: the link stays where it is.
    ParkResult p = MoveToTempDir(opened, 1);
    // The park succeeds, but with nothing parked, because the link at B.txt is not moved into
    // Temp.
    EXPECT_TRUE(p.ok);
    EXPECT_FALSE(p.parked);
    EXPECT_TRUE(QFileInfo(folder + "/B.txt").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(folder + "/Temp/B.txt"));
    EXPECT_EQ(outside.contents(), before);
}
