// A save cut short at any point, by a kill or by a failing move, must leave a
// folder that reopens as exactly the old set or exactly the new one.
#include "core/SaveCommit.h"

#include "core/FileSet.h"
#include "core/Parking.h"
#include "core/QyFile.h"

#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace core;
using namespace testfiles;

namespace {

QString twoDigits(int i) {
    return QString::number(i).rightJustified(2, QLatin1Char('0'));
}

std::string title(const char* prefix, int i) {
    return prefix + twoDigits(i).toStdString();
}

/// Everything a reopened folder gives: the items with their texts and entry
/// fields, the settings, the outline and the ruby side files.
std::string snapshot(const QString& qy, QStringList* warnings = nullptr) {
    DocumentState reader(QDir::tempPath(), kStart, 30);
    LoadResult r = LoadData(qy, reader);
    if (!r.ok)
        return "<refused> " + r.error.toStdString();
    if (warnings)
        *warnings = r.warnings;
    const QString folder = QFileInfo(qy).absolutePath();
    std::string s = BuildQyFile(r.settings, r.state->RubyFileMode, r.state->Data);
    s += BuildTreeFile(r.tree);
    for (const Qyreth_Data& d : r.state->Data) {
        s += '\0' + d.Text + '\0';
        // A parked side file is what the close question would bring back.
        std::string rby = readBytes(itemRubyPath(folder, d.Title));
        if (rby == "<missing>")
            rby = readBytes(itemRubyPath(tempFolder(folder), d.Title));
        s += rby;
    }
    return s;
}

/// The old document: 12 items with ruby side files. The new one keeps 8
/// (every text and side file changed), renames 2, deletes 2 and adds 2, with
/// other settings and another outline: no file of the set stays as it was.
class SaveCommitTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    QString oldWork = base.filePath("oldwork"), newWork = base.filePath("newwork");
    QString pristine = base.filePath("pristine"), folder = base.filePath("Novel");
    QString qy = folder + "/Novel.qy";
    DocumentState oldDoc{oldWork, kStart, 30}, newDoc{newWork, kStart, 30};
    QyrethSettings oldSettings, newSettings;
    TreeOutline oldTree, newTree;
    std::string oldSnap, newSnap;

    static std::string text(int i, char v) {
        return std::string(1500 + 97 * i, v) + "\r\n" + std::string(10, v) + "\r\n";
    }
    static std::string ruby(char v) { return std::string(4, '\0') + std::string(40, v); }

    void SetUp() override {
        QDir().mkpath(oldWork);
        QDir().mkpath(newWork);
        oldDoc.RubyFileMode = newDoc.RubyFileMode = 1;
        oldDoc.Data.clear();
        std::vector<std::string> oldTitles, newTitles;
        for (int i = 0; i < 12; ++i) {
            oldDoc.Data.push_back(oldDoc.newItem(title("i", i)));
            oldDoc.Data.back().Text = text(i, 'a');
            oldTitles.push_back(oldDoc.Data.back().Title);
            writeBytes(oldDoc.workingRubyPath(oldDoc.Data.back().Title), ruby('a'));
        }
        oldTree = flatOutline(oldTitles);

        newDoc.Data.clear();
        for (int i = 0; i < 12; ++i) {
            if (i >= 10)
                continue; // deleted
            const std::string t = i >= 8 ? title("r", i) : title("i", i);
            newDoc.Data.push_back(newDoc.newItem(t));
            newDoc.Data.back().Text = text(i, 'b');
            newDoc.Data.back().LabelLeft = i;
        }
        for (int i = 0; i < 2; ++i) {
            newDoc.Data.push_back(newDoc.newItem(title("n", i)));
            newDoc.Data.back().Text = text(i, 'c');
        }
        newTree = {{0, "folder"}};
        for (const Qyreth_Data& d : newDoc.Data) {
            newTree.push_back({1, d.Title});
            writeBytes(newDoc.workingRubyPath(d.Title), ruby('b'));
        }
        newSettings.LineGap = 33;

        // What the program's own folders give when saved whole.
        ASSERT_TRUE(SaveDataAs(base.filePath("cleanNew"), newDoc, newSettings, newTree).ok);
        newSnap = snapshot(base.filePath("cleanNew/cleanNew.qy"));
        ASSERT_TRUE(SaveDataAs(pristine, oldDoc, oldSettings, oldTree).ok);
        oldSnap = snapshot(pristine + "/pristine.qy");
        ASSERT_NE(oldSnap, newSnap);

        // The renamed and deleted items were parked when the user renamed and
        // deleted them, as the program does, well before the save.
        for (std::size_t i = 8; i < 12; ++i)
            ASSERT_TRUE(MoveToTempDir(oldDoc, i).parked);
    }

    void TearDown() override { setSaveInterruptForTesting({}); }

    /// The folder as the old save left it (with the parked texts), the new
    /// document pointing at it.
    void resetFolder() {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + "/Temp");
        for (const QString& sub : {QString(), QStringLiteral("/Temp")})
            for (const QString& name : QDir(pristine + sub).entryList(QDir::Files)) {
                const QString to = name == "pristine.qy"    ? QStringLiteral("Novel.qy")
                                   : name == "pristine.tre" ? QStringLiteral("Novel.tre")
                                                            : name;
                ASSERT_TRUE(QFile::copy(pristine + sub + "/" + name, folder + sub + "/" + to));
            }
        newDoc.DocFileName = qy;
        newDoc.CurDirectory = folder + "/";
        newDoc.Modified = true;
    }

    QStringList staging() const {
        return QDir(folder).entryList({kStagingPrefix + "*"},
                                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    bool save() { return SaveDocument(newDoc, newSettings, newTree).ok; }

    int fileCount() const { return static_cast<int>(newDoc.Data.size()) * 2 + 2; }
};

} // namespace

TEST_F(SaveCommitTest, StoppedAtEveryPointTheFolderReopensOldOrNew) {
    resetFolder();
    ASSERT_EQ(snapshot(qy), oldSnap); // the parked texts stand in for the renamed items

    // Point -1: every file staged and flushed, no commit record yet; point k:
    // the record written and k files moved.
    for (int point = -1; point <= fileCount(); ++point) {
        SCOPED_TRACE(point);
        resetFolder();
        setSaveInterruptForTesting([point](int moves, bool recorded) {
            const int here = recorded ? moves : -1;
            return here == point ? SaveStep::Stop : SaveStep::Continue;
        });
        EXPECT_FALSE(save());
        setSaveInterruptForTesting({});
        EXPECT_EQ(staging().size(), 1);

        QStringList warnings;
        const std::string got = snapshot(qy, &warnings);
        const bool finished = warnings.join("|").contains(QStringLiteral("保存を完了しました"));
        if (point < 0) {
            EXPECT_TRUE(got == oldSnap) << "not the old set";
            EXPECT_FALSE(finished);
        } else {
            EXPECT_TRUE(got == newSnap) << "not the new set";
            EXPECT_TRUE(finished) << warnings.join("|").toStdString();
        }
        EXPECT_TRUE(staging().isEmpty()); // finished or discarded by the open
    }
}

TEST_F(SaveCommitTest, ASaveAfterAStoppedOneFinishesItFirst) {
    resetFolder();
    setSaveInterruptForTesting(
        [](int moves, bool) { return moves == 5 ? SaveStep::Stop : SaveStep::Continue; });
    EXPECT_FALSE(save());
    setSaveInterruptForTesting({});
    SaveResult r = SaveDocument(newDoc, newSettings, newTree);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.warnings.join("|").contains(QStringLiteral("保存を完了しました")));
    EXPECT_EQ(r.written, 0); // the finished commit already holds this state
    EXPECT_TRUE(snapshot(qy) == newSnap);
}

TEST_F(SaveCommitTest, AMoveFailingAtEveryPointPutsTheOldSetBack) {
    for (int k = 0; k < fileCount(); k += 7) {
        SCOPED_TRACE(k);
        resetFolder();
        setSaveInterruptForTesting([k](int moves, bool recorded) {
            return recorded && moves == k ? SaveStep::FailMove : SaveStep::Continue;
        });
        SaveResult r = SaveDocument(newDoc, newSettings, newTree);
        setSaveInterruptForTesting({});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("置き換えられません")))
            << r.error.toStdString();
        EXPECT_TRUE(staging().isEmpty());
        QStringList warnings;
        EXPECT_TRUE(snapshot(qy, &warnings) == oldSnap);
        EXPECT_FALSE(warnings.join("|").contains(QStringLiteral("保存を完了しました")));
    }
}

TEST_F(SaveCommitTest, ADamagedCommitRecordIsDiscardedNotFollowed) {
    // A record that is not whole cannot have been written by a save that got
    // to its moves: the staging folder is rubbish and the old set stays.
    const std::vector<std::pair<const char*, std::string>> records = {
        {"truncated", "qyreth-commit 1\nNovel.qy\n"},
        {"wrong count", "qyreth-commit 1\nNovel.qy\nend 2\n"},
        {"other head", "qyreth-commit 9\nNovel.qy\nend 1\n"},
        {"outside name", "qyreth-commit 1\n../x.txt\nend 1\n"},
        {"no final break", "qyreth-commit 1\nNovel.qy\nend 1"},
    };
    for (const auto& [what, bytes] : records) {
        SCOPED_TRACE(what);
        resetFolder();
        setSaveInterruptForTesting(
            [](int, bool recorded) { return recorded ? SaveStep::Stop : SaveStep::Continue; });
        EXPECT_FALSE(save());
        setSaveInterruptForTesting({});
        ASSERT_EQ(staging().size(), 1);
        const QString stage = folder + "/" + staging().first();
        writeBytes(stage + "/" + kCommitRecordName, bytes);
        QStringList warnings;
        EXPECT_TRUE(snapshot(qy, &warnings) == oldSnap);
        EXPECT_FALSE(warnings.join("|").contains(QStringLiteral("保存を完了しました")));
        EXPECT_TRUE(staging().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(base.filePath("x.txt")));
    }
}

TEST_F(SaveCommitTest, KilledSavesReopenAsExactlyTheOldOrTheNewSet) {
    // The moves take microseconds beside the flushing before them: each is
    // followed by a short pause so that random kills also land between moves.
    setSaveInterruptForTesting([](int, bool recorded) {
        if (recorded)
            ::usleep(3000);
        return SaveStep::Continue;
    });
    // How long one save takes here, to spread the kills over it.
    resetFolder();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(save());
    const qint64 saveUs = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);

    std::mt19937 random(11);
    std::uniform_int_distribution<qint64> when(0, saveUs);
    std::map<std::string, int> outcomes;
    const int trials = 30;
    for (int trial = 0; trial < trials; ++trial) {
        resetFolder();
        const qint64 delay = when(random);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(save() ? 0 : 1);
        ::usleep(static_cast<useconds_t>(delay));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const bool killed = WIFSIGNALED(status);

        QStringList warnings;
        const std::string got = snapshot(qy, &warnings);
        const bool finished = warnings.join("|").contains(QStringLiteral("保存を完了しました"));
        std::string outcome = got == oldSnap   ? "old"
                              : got == newSnap ? (finished ? "new, finished at reopen"
                                                           : (killed ? "new" : "new, not killed"))
                                               : "mixed";
        EXPECT_NE(outcome, "mixed") << "trial " << trial << " delay " << delay << " us";
        EXPECT_TRUE(staging().isEmpty());
        ++outcomes[outcome];
    }
    std::string summary =
        std::to_string(trials) + " trials, save " + std::to_string(saveUs) + " us:";
    for (const auto& [what, n] : outcomes)
        summary += " " + what + " " + std::to_string(n) + ";";
    std::cout << summary << std::endl;
    RecordProperty("outcomes", summary);
    EXPECT_EQ(outcomes.count("mixed"), 0u);
}
