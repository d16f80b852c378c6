/*
 * Tests saving and opening a document as a folder set: a .qy document file, a .tre outline, one
 * .txt per item named after its title, and a Temp folder. SaveDataAs creates the set and
 * SaveDocument rewrites it. LoadData opens it into a separate state returned in the result,
 * leaving the passed state alone. The failure cases are a taken path, an escaping title, a full or
 * read-only disk, a blocked move and a killed writer. Each must leave the last good save on disk
 * and readable, and the open document unchanged. A private 256 KiB tmpfs, /dev/full and a forked
 * child killed at varying moments produce real errors.
 */
#include "core/FileSet.h"

#include "core/Parking.h"
#include "core/QyFile.h"
#include "platform/Cp932.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace core;
using namespace testfiles;

namespace {

// The trailing bytes of these titles equal ASCII backslash and vertical bar. The saves below still
// expect ソ.txt and ポリ.txt, so file names must be built from whole characters.
const std::string kSo = "\x83\x5C";         // ソ, second byte 0x5C
const std::string kPo = "\x83\x7C\x83\x8A"; // ポリ, second byte 0x7C

QStringList entries(const QString& folder) {
    // Hidden entries are included and the list is sorted by name, so staging leftovers show up in
    // the comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

/// A 256 KiB tmpfs of its own (tests run as root, where permissions do not
/// stop writing: a full or read-only file system does).
struct SmallTmpfs {
    QTemporaryDir dir;
    // Mounting fails without the right privileges; mounted is then false and the tests using it
    // skip.
    bool mounted =
        ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=256k") == 0;
    // The destructor body runs before the QTemporaryDir member is destroyed, so the tmpfs is
    // unmounted before its mount point is removed.
    ~SmallTmpfs() {
        if (mounted)
            ::umount(QFile::encodeName(dir.path()).constData());
    }
    QString filePath(const QString& name) const { return dir.filePath(name); }
    bool makeReadOnly() {
        // A read-only remount in place keeps the files already written.
        return ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, "size=256k") == 0;
    }
};

class FileSetTest : public ::testing::Test {
protected:
    QTemporaryDir work, docs;
    // work receives journal files and docs receives the saved sets. The label width here is 30.
    DocumentState doc{work.path(), kStart, 30};
    QyrethSettings settings;
    TreeOutline tree;

    QString folder() const { return docs.filePath(QStringLiteral("Novel")); }
    QString qy() const { return folder() + QStringLiteral("/Novel.qy"); }

    /// Three items: a folder node above two of them in the outline.
    void fill() {
        // Besides the texts, non-default Reserved, IconX and a negative LabelTop are set, along
        // with changed settings, so the round trip checks every field and not only the texts.
        doc.Data[0].Title = "a";
        doc.Data[0].Text = "first\r\nline two\r\n";
        doc.Data[0].Reserved = 0x12345678;
        doc.Data.push_back(doc.newItem(kSo));
        doc.Data[1].Text = "\x83\x5C\x82\xA0\r\n";
        doc.Data[1].IconX = 77;
        doc.Data.push_back(doc.newItem(kPo));
        doc.Data[2].Text = "";
        doc.Data[2].LabelTop = -40;
        // The "folder" node has no item; the two titles below it are its children.
        tree = {{0, "a"}, {0, "folder"}, {1, kSo}, {1, kPo}};
        settings.VerticalWriting = true;
        settings.LineGap = 31;
        doc.Modified = true;
    }
};

} // namespace

TEST_F(FileSetTest, UntitledDocumentSavesTheFilesOfTheSet) {
    SaveResult r = SaveDataAs(folder(), doc, settings, tree = flatOutline({kUntitledTitle}));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(entries(folder()),
              (QStringList{"Novel.qy", "Novel.tre", "Temp", QStringLiteral("無題.txt")}));
    EXPECT_EQ(readBytes(folder() + QStringLiteral("/無題.txt")), "");
    EXPECT_EQ(readBytes(folder() + "/Novel.tre"), kUntitledTitle + "\r\n");
    EXPECT_EQ(readBytes(qy()), BuildQyFile(settings, 0, doc.Data));
    // A successful Save As points the document at the new .qy file and its folder and clears
    // Modified.
    EXPECT_EQ(doc.DocFileName, qy());
    EXPECT_EQ(doc.CurDirectory, folder() + "/");
    EXPECT_FALSE(doc.Modified);
}

TEST_F(FileSetTest, SaveAndLoadRoundTripIntoAFreshState) {
    fill();
    // A text without a final line break comes back with CRLF appended.
    doc.Data[0].Text = "no final break";
    ASSERT_TRUE(SaveDataAs(folder(), doc, settings, tree).ok);
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/ソ.txt")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/ポリ.txt")));

    DocumentState other(work.path(), kStart, 30);
    other.Data[0].Text = "unsaved work of another document";
    // Opened items get journals 11, 12 and 13 from the passed state's counter, so numbering
    // continues instead of restarting at 0.
    other.URNumber = 10;
    const DocumentState before = other;
    LoadResult r = LoadData(qy(), other);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join("|").toStdString();
    EXPECT_EQ(other.Data, before.Data); // the open document is untouched

    const DocumentState& got = *r.state;
    ASSERT_EQ(got.DataCount(), 3u);
    EXPECT_EQ(got.Data[0].Text, "no final break\r\n");
    EXPECT_EQ(got.Data[0].Reserved, 0x12345678);
    EXPECT_EQ(got.Data[1].Text, doc.Data[1].Text);
    EXPECT_EQ(got.Data[1].IconX, 77);
    EXPECT_EQ(got.Data[2].Text, "");
    EXPECT_EQ(got.Data[2].LabelTop, -40);
    EXPECT_EQ(got.URNumber, 13u);
    EXPECT_EQ(got.Data[0].URFile, other.journalPath(11));
    EXPECT_EQ(got.Data[2].URFile, other.journalPath(13));
    EXPECT_EQ(got.DocFileName, qy());
    EXPECT_EQ(got.CurDirectory, folder() + "/");
    EXPECT_FALSE(got.Modified);
    EXPECT_EQ(r.tree, tree);
    EXPECT_EQ(r.settings, settings);
}

TEST_F(FileSetTest, SavingAnUnchangedDocumentWritesNothing) {
    fill();
    ASSERT_TRUE(SaveDataAs(folder(), doc, settings, tree).ok);
    // With nothing changed, each of the five files is compared and none is written.
    SaveResult again = SaveDocument(doc, settings, tree);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.unchanged, 5); // three texts, the outline, the document file

    doc.Data[1].Text = "changed\r\n";
    SaveResult one = SaveDocument(doc, settings, tree);
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.written, 2); // the text and the document file (its text length)
    EXPECT_EQ(readBytes(folder() + QStringLiteral("/ソ.txt")), "changed\r\n");
}

TEST_F(FileSetTest, AFailingMoveIntoPlacePutsTheOldSetBack) {
    fill();
    ASSERT_TRUE(SaveDataAs(folder(), doc, settings, tree).ok);
    const QStringList names = entries(folder());
    std::map<QString, std::string> old;
    for (const QString& n : names)
        old[n] = readBytes(folder() + "/" + n);

    // The last text's place is taken by a folder with content: the earlier
    // texts have been moved in when its move fails.
    const QString last = folder() + QStringLiteral("/ポリ.txt");
    ASSERT_TRUE(QFile::remove(last));
    ASSERT_TRUE(QDir().mkpath(last + "/inside"));
    old.erase(QStringLiteral("ポリ.txt"));
    for (Qyreth_Data& d : doc.Data)
        d.Text += "new\r\n";
    doc.Modified = true;

    SaveResult r = SaveDocument(doc, settings, tree);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("エラーSaveData"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("ポリ.txt")));
    // A failed save leaves Modified set.
    EXPECT_TRUE(doc.Modified);
    for (const auto& [name, bytes] : old)
        EXPECT_EQ(readBytes(folder() + "/" + name), bytes) << name.toStdString();
    EXPECT_EQ(entries(folder()), names); // no staging folder left behind
}

TEST_F(FileSetTest, SaveAsRefusesExistingAndInvalidPaths) {
    fill();
    writeBytes(docs.filePath("plain"), "x");
    ASSERT_TRUE(QDir().mkdir(docs.filePath("taken")));
    struct Case {
        QString path;
        const char* expected;
    };
    // Each case names a path that exists, is empty, or whose parent is missing or is a file. All
    // must be refused before anything is created.
    const std::vector<Case> cases = {
        {"", "ファイル名が必要です"},
        {docs.filePath("taken"), "既に存在します"},
        {docs.filePath("taken/"), "既に存在します"},
        {docs.filePath("plain"), "既に存在します"},
        {docs.filePath("plain/sub"), "作成できません"},
        {docs.filePath("missing/sub"), "作成できません"},
    };
    for (const Case& c : cases) {
        SaveResult r = SaveDataAs(c.path, doc, settings, tree);
        EXPECT_FALSE(r.ok) << c.path.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.expected)))
            << c.path.toStdString() << ": " << r.error.toStdString();
    }
    EXPECT_TRUE(doc.DocFileName.isEmpty());
    EXPECT_TRUE(doc.Modified);
    // No partial folder is left in docs by any refused case.
    EXPECT_EQ(entries(docs.path()), (QStringList{"plain", "taken"}));

    // Trailing slashes are dropped and the document file takes the folder's name: ".../Works//"
    // gives ".../Works/Works.qy".
    SaveAsTarget t = saveAsTarget(docs.filePath("Works/") + "/");
    EXPECT_EQ(t.fileName, docs.filePath("Works/Works.qy"));
}

TEST_F(FileSetTest, ATitleThatWouldLeaveTheFolderIsNotSaved) {
    fill();
    // Dots in a title are not allowed to reach a path outside the set.
    doc.Data[1].Title = "../escape";
    SaveResult r = SaveDataAs(folder(), doc, settings, tree);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("../escape"));
    // The folder that Save As made is removed again.
    EXPECT_FALSE(QFileInfo::exists(folder())); // the folder Save As made is gone again
    EXPECT_FALSE(QFileInfo::exists(docs.filePath("escape.txt")));
}

TEST_F(FileSetTest, AFullDiskKeepsTheLastGoodSave) {
    SmallTmpfs mountPoint;
    if (!mountPoint.mounted)
        GTEST_SKIP() << "cannot mount a small tmpfs here";

    fill();
    const QString path = mountPoint.filePath("Novel");
    ASSERT_TRUE(SaveDataAs(path, doc, settings, tree).ok);
    const std::string oldQy = readBytes(path + "/Novel.qy");
    const std::string oldText = readBytes(path + "/a.txt");

    // Fill the disk, then make the texts larger than what is left.
    {
        QFile filler(mountPoint.filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const std::string block(4096, 'x');
        // Writes 4 KiB blocks until a write or flush fails, filling the tmpfs.
        while (filler.write(block.data(), 4096) == 4096 && filler.flush()) {
        }
    }
    // Three 20000-byte texts cannot fit in what is left.
    for (Qyreth_Data& d : doc.Data)
        d.Text = std::string(20000, 'y');
    doc.Modified = true;
    SaveResult r = SaveDocument(doc, settings, tree);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("エラーSaveData")));
    EXPECT_TRUE(r.error.contains(diskFullMessage())) << r.error.toStdString();
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(readBytes(path + "/Novel.qy"), oldQy);
    EXPECT_EQ(readBytes(path + "/a.txt"), oldText);

    // A fresh open of the set on the full disk still sees the old text.
    DocumentState reopened(work.path(), kStart, 30);
    LoadResult lr = LoadData(path + "/Novel.qy", reopened);
    ASSERT_TRUE(lr.ok);
    EXPECT_EQ(lr.state->Data[0].Text, oldText);

    ASSERT_TRUE(QFile::remove(mountPoint.filePath("filler")));
    // Once space is freed, the same document saves without further steps.
    EXPECT_TRUE(SaveDocument(doc, settings, tree).ok);
    EXPECT_EQ(readBytes(path + "/a.txt"), std::string(20000, 'y'));
}

TEST(DiskFullTest, AFullDiskIsCalledSo) {
    // /dev/full fails every write with ENOSPC, as a full disk does.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no /dev/full here";
    QString why;
    // writeFileBytes turns the device's error into diskFullMessage and not the generic
    // unknown-error wording.
    EXPECT_FALSE(writeFileBytes(full, std::string(70000, 'x'), &why));
    EXPECT_EQ(why, diskFullMessage());
    EXPECT_FALSE(why.contains(QStringLiteral("未知")));
}

TEST_F(FileSetTest, AReadOnlyFolderKeepsTheSetAndSaysSo) {
    SmallTmpfs mountPoint;
    if (!mountPoint.mounted)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    fill();
    const QString path = mountPoint.filePath("Novel");
    ASSERT_TRUE(SaveDataAs(path, doc, settings, tree).ok);
    const std::string oldText = readBytes(path + "/a.txt");
    // The remount happens after a good save, so the set exists but can no longer be changed.
    ASSERT_TRUE(mountPoint.makeReadOnly());

    doc.Data[0].Text = "edited\r\n";
    doc.Modified = true;
    SaveResult r = SaveDocument(doc, settings, tree);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("エラーSaveData"))) << r.error.toStdString();
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(readBytes(path + "/a.txt"), oldText);
    // Opening still works from the read-only folder.
    EXPECT_TRUE(LoadData(path + "/Novel.qy", doc).ok);

    // Parking in a read-only folder moves nothing and says so.
    const ParkResult p = MoveToTempDir(doc, 0);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(readBytes(path + "/a.txt"), oldText);
}

TEST_F(FileSetTest, AnIncompleteSetOpensWithWarnings) {
    fill();
    ASSERT_TRUE(SaveDataAs(folder(), doc, settings, tree).ok);
    // The text of "a" was parked after the save; that of ソ is simply gone.
    ASSERT_TRUE(QFile::rename(folder() + "/a.txt", folder() + "/Temp/a.txt"));
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/ソ.txt")));
    writeBytes(folder() + "/Novel.tre", "a\r\n\t\tdeep\r\n");

    LoadResult r = LoadData(qy(), doc);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // a's text is read from Temp, and a warning says so.
    EXPECT_EQ(r.state->Data[0].Text, doc.Data[0].Text);
    EXPECT_EQ(r.state->Data[1].Text, "");
    EXPECT_EQ(r.tree, flatOutline({"a", kSo, kPo}));
    ASSERT_EQ(r.warnings.size(), 3);
    EXPECT_TRUE(r.warnings[0].contains("Temp"));
    EXPECT_TRUE(r.warnings[1].contains(QStringLiteral("ソ")));
    EXPECT_TRUE(r.warnings[2].contains(QStringLiteral("2行目")));

    // A tree that misses an item gets it at the top level.
    writeBytes(folder() + "/Novel.tre", "folder\r\n\ta\r\n");
    r = LoadData(qy(), doc);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.tree, (TreeOutline{{0, "folder"}, {1, "a"}, {0, kSo}, {0, kPo}}));
}

TEST_F(FileSetTest, AFailedOpenChangesNothing) {
    fill();
    ASSERT_TRUE(SaveDataAs(folder(), doc, settings, tree).ok);
    const DocumentState before = doc;

    // An item text that exists but cannot be read would be lost by the
    // next save if it were opened as empty.
    ASSERT_TRUE(QFile::remove(folder() + "/a.txt"));
    // A folder in the place of a.txt cannot be read as text. The whole open fails rather than
    // loading that item as empty.
    ASSERT_TRUE(QDir().mkdir(folder() + "/a.txt"));
    LoadResult r = LoadData(qy(), doc);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.state.has_value());
    EXPECT_TRUE(r.error.contains("a.txt"));

    std::string bytes = readBytes(qy());
    // Overwriting a header byte makes the file unreadable as this version, and the error names
    // qy_ve2.
    bytes[4 + 5] = '2';
    writeBytes(qy(), bytes);
    r = LoadData(qy(), doc);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("情報：qy_ve2")));

    r = LoadData(folder() + "/none.qy", doc);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // None of the three failed opens changed the passed state.
    EXPECT_EQ(doc.Data, before.Data);
    EXPECT_EQ(doc.DocFileName, before.DocFileName);
    EXPECT_EQ(doc.URNumber, before.URNumber);
}

TEST_F(FileSetTest, KillingASaveNeverLeavesLessThanTheLastGoodSave) {
    // Two versions of every text; a child process saves them in turn until
    // it is killed, at a different moment each round.
    fill();
    // Forty extra items make each save long enough to be cut off partway.
    for (int i = 0; i < 40; ++i)
        doc.Data.push_back(doc.newItem("item" + std::to_string(i)));
    // Version v of item i is 2000 + 37 × i copies of 'a' + v, then CRLF. Item 3, version 1, is
    // 2111 'b's.
    auto version = [](std::size_t i, int v) {
        return std::string(2000 + 37 * i, static_cast<char>('a' + v)) + "\r\n";
    };
    for (std::size_t i = 0; i < doc.Data.size(); ++i)
        doc.Data[i].Text = version(i, 0);
    tree = flatOutline([&] {
        std::vector<std::string> t;
        for (const Qyreth_Data& d : doc.Data)
            t.push_back(d.Title);
        return t;
    }());
    ASSERT_TRUE(SaveDataAs(folder(), doc, settings, tree).ok);

    for (int round = 0; round < 6; ++round) {
        // The child never returns: it alternates versions and saves until killed. The parent waits
        // 3 ms plus 7 ms per round, from 3 ms up to 38 ms.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int v = 1;; v = 1 - v) {
                for (std::size_t i = 0; i < doc.Data.size(); ++i)
                    doc.Data[i].Text = version(i, v);
                // LineCount changes with each version, so the .qy file changes on every save too.
                doc.Data[0].LineCount = v;
                SaveDocument(doc, settings, tree);
            }
        }
        ::usleep(static_cast<useconds_t>(3000 + round * 7000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        LoadResult r = LoadData(qy(), doc);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // A kill after the commit record is finished at this open, and said so.
        for (const QString& w : r.warnings)
            EXPECT_TRUE(w.startsWith(QStringLiteral("前回の保存が途中で止まっていたため")))
                << w.toStdString();
        ASSERT_EQ(r.state->DataCount(), doc.DataCount());
        for (std::size_t i = 0; i < doc.Data.size(); ++i) {
            const std::string& text = r.state->Data[i].Text;
            // Each text must be one whole version. The check is per item, so items may be of
            // different versions.
            EXPECT_TRUE(text == version(i, 0) || text == version(i, 1)) << round << " " << i;
        }
    }
    // The next save clears away what the killed ones left.
    ASSERT_TRUE(SaveDocument(doc, settings, tree).ok);
    // Files named with ".qysave-" are what an interrupted save leaves; the next full save removes
    // them.
    EXPECT_EQ(entries(folder()).filter(".qysave-"), QStringList{});
}
