/*
 * Checks ruby side files and the auto-save helpers. A side file counts as sound when its 4-byte
 * little-endian record count is backed by 48 bytes per record after the header. Saving copies
 * working side files into the document folder, and opening copies sound ones back while naming
 * each unsound one in a failure list. The auto-save tests cover the interval clamp, and a folder
 * under the program folder that holds a loadable set and is removed whole.
 */
#include "core/RubyFiles.h"

#include "core/AutoSave.h"
#include "core/FileSet.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;
using namespace testfiles;

namespace {

// Builds a side file from the count's four bytes, least significant first, followed by records ×
// 48 filler bytes; count 1 with 1 record gives 01 00 00 00 and then 48 bytes, 52 in all.
std::string rubyFile(std::uint32_t count, std::size_t records) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<char>(count >> (8 * i));
    return b + std::string(48 * records, 'r');
}

} // namespace

// The substr case cuts that 52-byte file to 51, one byte short of its record. Counts of 0x7FFFFFFF
// and 0xFFFFFFFF would need over 100 billion bytes at 48 each, far past the single record present.
TEST(RubyFilesTest, SideFileCountMustFitTheFile) {
    struct Case {
        std::string bytes;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"", false},
        {rubyFile(0, 0), true},
        {rubyFile(1, 1), true},
        {rubyFile(1, 2), true}, // longer than needed: the rest is ignored
        {rubyFile(2, 1), false},
        {rubyFile(1, 1).substr(0, 51), false},
        {rubyFile(0xFFFFFFFF, 1), false},
        {rubyFile(0x7FFFFFFF, 1), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(isValidRubyFile(cases[i].bytes), cases[i].ok) << i;
}

TEST(RubyFilesTest, SideFilesTravelBetweenWorkFolderAndDocument) {
    QTemporaryDir work, docs;
    DocumentState doc(work.path(), kStart, 30);
    doc.RubyFileMode = 1;
    doc.Data[0].Title = "A";
    doc.Data.push_back(doc.newItem("B"));
    doc.Data.push_back(doc.newItem("C"));
    // Only A gets a working side file, so the save must copy A's and write none for B or C.
    writeBytes(work.filePath("A.rby"), rubyFile(1, 1));
    ASSERT_TRUE(
        SaveDataAs(docs.filePath("D"), doc, QyrethSettings{}, flatOutline({"A", "B", "C"})).ok);
    const QString folder = docs.filePath("D");
    EXPECT_EQ(readBytes(folder + "/A.rby"), rubyFile(1, 1));
    EXPECT_FALSE(QFile::exists(folder + "/B.rby")); // B never had annotations

    // A saved side file whose item has no working copy is kept.
    writeBytes(folder + "/B.rby", rubyFile(0, 0));
    ASSERT_TRUE(SaveDocument(doc, QyrethSettings{}, flatOutline({"A", "B", "C"})).ok);
    EXPECT_EQ(readBytes(folder + "/B.rby"), rubyFile(0, 0));

    // Opening copies the sound side files into the work folder.
    writeBytes(folder + "/C.rby", rubyFile(5, 1));
    // Clearing the work folder first means every side file found there after the open came from
    // the document folder.
    EXPECT_TRUE(DeleteRuntimeRubyFiles(doc));
    EXPECT_FALSE(QFile::exists(work.filePath("A.rby")));
    LoadResult r = LoadData(folder + "/D.qy", doc);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.state->RubyFileMode, 1);
    const QStringList failures = RubyCopyToExeDir(*r.state);
    // C's header claims 5 records with only one present, so C is the single failure and stays out
    // of the work folder.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("C")) << failures[0].toStdString();
    EXPECT_EQ(readBytes(work.filePath("A.rby")), rubyFile(1, 1));
    EXPECT_EQ(readBytes(work.filePath("B.rby")), rubyFile(0, 0));
    EXPECT_FALSE(QFile::exists(work.filePath("C.rby")));
    EXPECT_EQ(r.state->Data[0].RubyFile, folder + "/A.rby");

    EXPECT_TRUE(DeleteRuntimeRubyFile(*r.state, 0));
    EXPECT_FALSE(QFile::exists(work.filePath("A.rby")));
    EXPECT_TRUE(QFile::exists(work.filePath("B.rby")));
}

TEST(AutoSaveTest, IntervalIsKeptInRange) {
    const std::pair<std::int64_t, std::int32_t> cases[] = {
        {0, 60000},       {-5, 60000},        {59999, 60000},     {60000, 60000},
        {600000, 600000}, {3600000, 3600000}, {3600001, 3600000}, {INT64_MAX, 3600000},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(clampAutoSaveInterval(in), out) << in;
}

TEST(AutoSaveTest, FolderHoldsACompleteSetAndGoesAway) {
    QTemporaryDir program, work;
    DocumentState doc(work.path(), kStart, 30);
    doc.Modified = true;
    const AutoSaveTarget t = prepareAutoSaveFolder(program.path());
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.fileName, program.path() + "/AutoSave/AutoSave.qy");
    ASSERT_TRUE(
        SaveData(t.folder, t.fileName, doc, QyrethSettings{}, flatOutline({kUntitledTitle})).ok);
    // Saving into the auto-save folder leaves Modified set, so the document still counts as
    // unsaved.
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(LoadData(t.fileName, doc).ok);
    writeBytes(t.folder + "/Temp/parked.txt", "x");
    EXPECT_TRUE(removeAutoSaveFolder(program.path()));
    EXPECT_FALSE(QFile::exists(t.folder));
}
