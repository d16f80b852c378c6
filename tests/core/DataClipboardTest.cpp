// The data clipboard folder: what a copy writes, what a paste accepts, and
// how pasted names stay apart.
#include "core/DataClipboard.h"
#include "TestFiles.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;
using testfiles::readBytes;
using testfiles::writeBytes;

namespace {

// Fills only the fields the round trip compares; the icon x is twice the label left and the line
// count is fixed at 7, so a reader that drops or swaps a field fails the equality checks.
ClipEntry item(const std::string& title, const std::string& text, int left) {
    ClipEntry e;
    e.Item.Title = title;
    e.Item.Text = text;
    e.Item.LabelLeft = left;
    e.Item.IconX = 2 * left;
    e.Item.LineCount = 7;
    return e;
}

// A folder F holding items A and B.
ClipBranch folderWithTwo() {
    ClipBranch b;
    // Tree and Entries run in parallel: entry i belongs to outline node i, and the first entry is
    // marked as a folder with an empty item.
    b.Tree = {{0, "F"}, {1, "A"}, {1, "B"}};
    b.Entries = {ClipEntry{true, {}}, item("A", "a\r\n", 10), item("B", "b1\r\nb2\r\n", 20)};
    return b;
}

class DataClipboardTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    // Each test gets a fresh temporary home, so the clipboard folder under it does not exist until
    // the first write.
    QString folder = clipboardFolder(home.path() + '/');
    QString file(const QString& name) const { return folder + '/' + name; }
};

TEST_F(DataClipboardTest, WritesTheEntryTableTextsAndOutline) {
    QString error;
    ASSERT_TRUE(WriteDataClipboard(folder, folderWithTwo(), &error));
    const std::string entries = readBytes(file("CpyData.cpy"));
    // The table is a 4-byte little-endian entry count followed by one 52-byte record per entry.
    // Each item's title bytes follow its record, and the folder record carries none. So A's record
    // starts at 4 + 52 = 56 and its one-byte title sits at 56 + 52 = 108.
    ASSERT_EQ(entries.size(), 162u); // 4 + 52 (folder) + 2 × (52 + 1)
    EXPECT_EQ(entries.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
    // Bytes 40 to 43 of the folder's record are all 0xFF.
    EXPECT_EQ(entries.substr(4 + 40, 4), std::string("\xFF\xFF\xFF\xFF"));
    EXPECT_EQ(entries.substr(56, 4), std::string("\x0A\x00\x00\x00", 4)); // A's label left
    EXPECT_EQ(entries.substr(56 + 52, 1), "A");
    // Text files are numbered by entry index, so index 0, the folder, has no text file.
    EXPECT_EQ(readBytes(file("Cpy1.cpyx")), "a\r\n");
    EXPECT_EQ(readBytes(file("Cpy2.cpyx")), "b1\r\nb2\r\n");
    // The outline writes one title per line, indented with one tab per level and ended with CRLF.
    EXPECT_EQ(readBytes(file("CpyTre.cpyt")), "F\r\n\tA\r\n\tB\r\n");

    const ClipReadResult r = ReadDataClipboard(folder);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.branch.Tree, folderWithTwo().Tree);
    ASSERT_EQ(r.branch.Entries.size(), 3u);
    EXPECT_TRUE(r.branch.Entries[0].Folder);
    EXPECT_EQ(r.branch.Entries[2].Item, folderWithTwo().Entries[2].Item);

    // A smaller copy replaces the whole set.
    ClipBranch one;
    one.Tree = {{0, "C"}};
    one.Entries = {item("C", "c\r\n", 0)};
    ASSERT_TRUE(WriteDataClipboard(folder, one, &error));
    // A smaller copy removes the earlier copy's extra text file rather than leaving it beside the
    // one-entry table.
    EXPECT_FALSE(QFile::exists(file("Cpy2.cpyx")));
    EXPECT_EQ(ReadDataClipboard(folder).branch.Entries.size(), 1u);
    // The write leaves nothing but the clipboard folder in home: no staging folder and no lock
    // file.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"QyrethCpy"});
}

TEST_F(DataClipboardTest, NothingCopiedAndHostileFoldersPasteNothing) {
    ClipReadResult r = ReadDataClipboard(folder);
    EXPECT_TRUE(r.empty);
    EXPECT_EQ(r.error, QStringLiteral("コピーされていません."));

    QString error;
    // Each spoiler damages one part of a freshly written set. Every one must make the read fail
    // with an error and must not report an empty clipboard.
    const std::function<void()> spoil[] = {
        [&] { writeBytes(file("CpyData.cpy"), readBytes(file("CpyData.cpy")).substr(0, 150)); },
        [&] {
            std::string e = readBytes(file("CpyData.cpy"));
            e[0] = '\x7F'; // more entries than the file holds
            writeBytes(file("CpyData.cpy"), e);
        },
        [&] {
            std::string e = readBytes(file("CpyData.cpy"));
            e[56 + 52] = '/'; // a title that names a folder
            writeBytes(file("CpyData.cpy"), e);
            // The outline is rewritten to match the damaged title, so only the title check can
            // reject the set.
            writeBytes(file("CpyTre.cpyt"), "F\r\n\t/\r\n\tB\r\n");
        },
        [&] { writeBytes(file("CpyTre.cpyt"), "F\r\n\tA\r\n\tX\r\n"); },
        [&] { writeBytes(file("CpyTre.cpyt"), "F\r\n\tA\r\n"); },
        [&] { writeBytes(file("CpyTre.cpyt"), "F\r\nA\r\nB\r\n"); },
        [&] { QFile::remove(file("Cpy2.cpyx")); },
        [&] {
            std::string e = readBytes(file("CpyData.cpy"));
            e[56 + 20] = '\x09'; // line thickness 9
            writeBytes(file("CpyData.cpy"), e);
        },
    };
    for (std::size_t i = 0; i < std::size(spoil); ++i) {
        SCOPED_TRACE(i);
        // The set is rewritten before each spoiler, so the damage never accumulates across rounds.
        ASSERT_TRUE(WriteDataClipboard(folder, folderWithTwo(), &error));
        spoil[i]();
        r = ReadDataClipboard(folder);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.empty);
        EXPECT_FALSE(r.error.isEmpty());
    }
}

TEST_F(DataClipboardTest, ACopyWhileAnotherHoldsTheFolderKeepsTheOldSet) {
    QString error;
    ASSERT_TRUE(WriteDataClipboard(folder, folderWithTwo(), &error));
    const std::string before = readBytes(file("CpyData.cpy"));
    // Holding the lock at folder + ".lock" makes the write fail with the DataCopy error. The set
    // already on disk must stay byte for byte as it was.
    QLockFile other(folder + ".lock"); // another running copy at work
    ASSERT_TRUE(other.lock());
    ClipBranch one;
    one.Tree = {{0, "C"}};
    one.Entries = {item("C", "c\r\n", 0)};
    EXPECT_FALSE(WriteDataClipboard(folder, one, &error));
    EXPECT_EQ(error, QStringLiteral("エラー:DataCopy"));
    other.unlock();
    EXPECT_EQ(readBytes(file("CpyData.cpy")), before);
    EXPECT_TRUE(ReadDataClipboard(folder).ok);
}

TEST(DataClipboardNames, PastedNamesStayApartFromTheTreeAndEachOther) {
    ClipBranch b;
    b.Tree = {{0, "A"}, {1, kCopyPrefix + "A"}};
    QString error;
    // Each name taken by an existing title gets kCopyPrefix until it is free, also of names chosen
    // earlier in the same paste. A collides with "A" and becomes kCopyPrefix + "A". That name is
    // then taken, so the branch's own kCopyPrefix + "A" becomes a double prefix. With no existing
    // titles, both names are kept.
    EXPECT_EQ(pasteNames(b, {"A"}, &error),
              (std::vector<std::string>{kCopyPrefix + "A", kCopyPrefix + kCopyPrefix + "A"}));
    EXPECT_EQ(pasteNames(b, {}, &error), (std::vector<std::string>{"A", kCopyPrefix + "A"}));
    // A name pushed past the title limit refuses the paste.
    const std::string longName(190, 'x');
    b.Tree = {{0, longName}};
    EXPECT_TRUE(pasteNames(b, {longName}, &error).empty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
