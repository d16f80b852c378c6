/*
 * Checks the per-document state. A new state holds one untitled item with fixed layout values, and
 * journal files are numbered from a counter that only grows. Resetting clears each item's journal
 * state and deletes that document's journal files by number. The runtime ruby path is built from
 * the title, and title lookup compares exact bytes over the current item list. Each test builds
 * the state in a fresh temporary work folder with a fixed start time and a label width of 45.
 */
#include "core/DocumentState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;

namespace {

const QDateTime kStart(QDate(2026, 3, 7), QTime(9, 5, 4));

class DocumentStateTest : public ::testing::Test {
protected:
    QTemporaryDir work;
    // The third argument becomes the untitled item's LabelWidth.
    DocumentState doc{work.path(), kStart, 45};

    void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

} // namespace

TEST_F(DocumentStateTest, StartsWithOneUntitledItemAndJournalZero) {
    ASSERT_EQ(doc.DataCount(), 1u);
    const Qyreth_Data& d = doc.Data[0];
    EXPECT_EQ(d.Title, "\x96\xB3\x91\xE8"); // 無題
    EXPECT_EQ(d.LabelLeft, 0);
    EXPECT_EQ(d.LabelTop, 0);
    EXPECT_EQ(d.LabelHeight, 20);
    EXPECT_EQ(d.LabelWidth, 45);
    EXPECT_EQ(d.Color, 0xFF0000);
    EXPECT_EQ(d.LineThick, 2);
    EXPECT_EQ(d.LineCount, 0);
    EXPECT_EQ(d.Reserved, 0);
    EXPECT_TRUE(d.Text.empty());
    EXPECT_EQ(doc.URPrefix, "QyrethUR0307090504x");
    EXPECT_EQ(doc.URNumber, 0u);
    // A journal path is the work folder, URPrefix, the number and ".tmp".
    EXPECT_EQ(d.URFile, work.path() + "/QyrethUR0307090504x0.tmp");
    EXPECT_EQ(doc.CurIndex, 0u);
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(doc.DocFileName.isEmpty());
}

TEST_F(DocumentStateTest, NewAndLoadsNumberJournalsConsecutively) {
    doc.Data[0].Text = "abc";
    doc.Modified = true;
    doc.DocFileName = "/x/x.qy";
    // Starting a new document advances URNumber from 0 to 1 rather than reusing 0, so the new
    // item's journal never shares a file name with one from before.
    doc.NewDocumentState(false);
    EXPECT_EQ(doc.DataCount(), 1u);
    EXPECT_TRUE(doc.Data[0].Text.empty());
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(doc.DocFileName.isEmpty());
    EXPECT_EQ(doc.URNumber, 1u);
    EXPECT_TRUE(doc.Data[0].URFile.endsWith("x1.tmp"));

    // Loading five items gives each a fresh, consecutive journal.
    doc.Data.assign(5, doc.newItem("a"));
    for (std::size_t i = 0; i < 5; ++i)
        doc.AssignNextJournal(i);
    EXPECT_EQ(doc.URNumber, 6u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(doc.Data[i].URFile, doc.journalPath(static_cast<std::uint32_t>(i + 2)));
}

TEST_F(DocumentStateTest, JournalNumbersDoNotWrapAfter65535) {
    // The counter is wider than 16 bits, so 65535 moves on to 65536 rather than back to 0.
    doc.URNumber = 65535;
    doc.AssignNextJournal(0);
    EXPECT_EQ(doc.URNumber, 65536u);
    EXPECT_TRUE(doc.Data[0].URFile.endsWith("x65536.tmp"));
}

TEST_F(DocumentStateTest, JournalStatesAreSavedResetAndFilesDeleted) {
    doc.SaveJournalState(0, {3, 1, 120, 40});
    EXPECT_EQ(doc.Data[0].Journal, (JournalState{3, 1, 120, 40}));
    for (std::uint32_t n = 0; n < 3; ++n)
        touch(doc.journalPath(n));
    touch(work.path() + "/other.tmp");
    // ResetJournalStates(3) clears every item's journal state and deletes journal files numbered
    // below 3. A .tmp file not named by journalPath is kept.
    doc.ResetJournalStates(3);
    EXPECT_EQ(doc.Data[0].Journal, JournalState{});
    for (std::uint32_t n = 0; n < 3; ++n)
        EXPECT_FALSE(QFile::exists(doc.journalPath(n)));
    EXPECT_TRUE(QFile::exists(work.path() + "/other.tmp"));
    doc.DeleteJournalFiles(10); // files that are not there are no failure
}

TEST_F(DocumentStateTest, RuntimeRubyPathUsesTheTitleInUtf8) {
    doc.Data[0].Title = "\x91\xE6\x88\xEA\x8F\xCD"; // 第一章
    // The CP932 title is converted to UTF-8 for the file name, and the path is also stored in the
    // item's RubyFile.
    EXPECT_EQ(doc.RuntimeRubyPath(0), work.path() + "/第一章.rby");
    EXPECT_EQ(doc.Data[0].RubyFile, work.path() + "/第一章.rby");
}

TEST_F(DocumentStateTest, TitlesCompareExactly) {
    doc.Data.push_back(doc.newItem("Story"));
    EXPECT_EQ(doc.indexOfTitle("Story"), 1);
    // The comparison is case-sensitive.
    EXPECT_EQ(doc.indexOfTitle("story"), -1);
    EXPECT_EQ(doc.indexOfTitle(kUntitledTitle), 0);
    // The lookup follows reordering, renaming and removal.
    std::swap(doc.Data[0], doc.Data[1]);
    EXPECT_EQ(doc.indexOfTitle("Story"), 0);
    doc.Data[0].Title = "Tale";
    EXPECT_EQ(doc.indexOfTitle("Story"), -1);
    EXPECT_EQ(doc.indexOfTitle("Tale"), 0);
    doc.Data.erase(doc.Data.begin());
    EXPECT_EQ(doc.indexOfTitle("Tale"), -1);
    EXPECT_EQ(doc.indexOfTitle(kUntitledTitle), 0);
}
