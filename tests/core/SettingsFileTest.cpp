/*
 * Tests the INI settings file. A missing file yields the defaults, saving writes every key as CRLF
 * lines, and each key reads back as written. Reading accepts any section case, spaces, bare LF
 * breaks and duplicate keys, while bad or out-of-range values keep or clamp to defaults. Further
 * cases cover the recent list, values the file cannot store, rewriting only the Config flag, and
 * writes into a missing folder.
 */
#include "core/SettingsFile.h"

#include "core/ConfigFile.h"
#include "core/SettingsStartup.h"

#include "SettingsSamples.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;
using namespace testfiles;
using namespace settingssamples;

namespace {

// Splits CRLF text into lines without their terminators, so "a\r\nb\r\n" gives {"a", "b"}; every
// line, the last included, must end in CRLF.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

// Loads over the shared defaults, so any key absent from the text keeps its default; the temporary
// folder lasts until the load is done.
QyrethSettings loadFrom(const std::string& iniText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Qyreth.ini"));
    writeBytes(path, iniText);
    QyrethSettings s = defaults();
    EXPECT_TRUE(LoadSettingsFile(path, s));
    return s;
}

} // namespace

TEST(SettingsFileTest, MissingFileGivesDefaultsAndClosingWritesEveryKey) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Qyreth.ini"));
    const QString cfg = dir.filePath(QStringLiteral("QYConfig"));
    QyrethSettings s = defaults();
    QString error = QStringLiteral("x");
    EXPECT_EQ(LoadSettings(ini, cfg, s, &error), SettingsSource::Defaults);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(s, defaults());
    EXPECT_EQ(s.CurDirectory, QStringLiteral("C:\\My Documents"));

    ASSERT_TRUE(SaveSettings(ini, cfg, s, &error));
    // Saving settings writes only the INI file; the configuration file path stays absent.
    EXPECT_EQ(readBytes(cfg), "<missing>");
    const std::string text = readBytes(ini);
    for (const char* expected :
         {"[Config]\r\nConfig=0\r\n[FileList]\r\nNum=0\r\n[Form]\r\nCurDirectory=C:\\My "
          "Documents\r\n",
          "[Lbl]\r\nFontName=\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E\r\n"
          "FontSize=9\r\nFontColor=clBlack\r\nBkColor=clWhite\r\n",
          "CompBkColor=clSilver\r\n", "TitleColor=clOlive\r\n",
          "ForbiddenLineTop=\x81\x41\x81\x42\x81\x76\r\nForbiddenBottom=\x81\x69\x81\x75\r\n",
          "RubyDiv=<r\"0>\r\nRubyColor=clRed\r\n[ShortCut]\r\nNew=16462\r\n",
          "[ToolBarData]\r\nLeft=161\r\nTop=0\r\n", "[ToolBarTool]\r\nLeft=199\r\nTop=22\r\n",
          "ToolButton76=1\r\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // Every key of the file reads back, so a file of defaults gives the defaults.
    QyrethSettings back = defaults();
    // Short-cuts and print path are set away from s first, so equality proves both were read from
    // the file rather than kept from defaults().
    back.ShortCuts.fill(0xFFFF);
    back.PrintPath.clear();
    ASSERT_TRUE(LoadSettingsFile(ini, back));
    EXPECT_EQ(back, s);
}

TEST(SettingsFileTest, EveryKeyRoundTrips) {
    const QyrethSettings changed = changedSettings();
    // Every key line differs from the defaults' file, so every value is covered.
    const auto changedLines = lines(SettingsFileText(changed));
    const auto defaultLines = lines(SettingsFileText(defaults()));
    // The changed text has one extra FileName line per recent file, and no other extra lines.
    ASSERT_EQ(changedLines.size(), defaultLines.size() + changed.RecentFiles.size());
    std::size_t d = 0;
    for (const std::string& line : changedLines) {
        // Skipping FileName lines without advancing d keeps the two lists aligned, so each key
        // line is compared with the same key in the defaults' text; section headers are equal and
        // are not compared.
        if (line.rfind("FileName", 0) == 0)
            continue;
        if (line.front() != '[') {
            EXPECT_NE(line, defaultLines[d]);
        }
        ++d;
    }
    EXPECT_EQ(loadFrom(SettingsFileText(changed)), changed);
}

TEST(SettingsFileTest, ReadsTolerantlyAndKeepsDefaultsForMissingOrBadValues) {
    // Mixes LF and CRLF breaks, a lower-case section name, padding around key and value, a
    // non-numeric and an overflowing number, and an unknown key; none of these may stop the load.
    const std::string text = "\n"
                             "[form]\n"
                             "  Top = 5 \n"
                             "Left=abc\n"
                             "Width=99999999999\n"
                             "Unknown=1\n"
                             "\n"
                             "ActivePage=7\n"
                             "AutoSaveInterval=0\r\n"
                             "[Form]\r\n"
                             "Top=6\r\n"
                             "[Lbl]\r\n"
                             "FontColor=$000000FF\r\n"
                             "BkColor=255\r\n"
                             "FontName=\r\n"
                             "LblLabelFill=2\r\n"
                             "[Tre]\r\n"
                             "FontColor=notacolour\r\n"
                             "[ShortCut]\r\n"
                             "New=0\r\n"
                             "DataDelete=8238\r\n"
                             "Save=70000\r\n"
                             "[ToolBar]\r\n"
                             "ToolButton3=0\r\n"
                             "[Txt]\r\n"
                             "TateNakaYoko=300\r\n"
                             "RubyDiv=<r=0>\r\n";
    const QyrethSettings s = loadFrom(text);
    QyrethSettings want = defaults();
    want.Top = 5;                  // the first of two equal keys counts
    want.ActivePage = 0;           // out of range
    want.AutoSaveInterval = 60000; // kept within its range
    // $000000FF is read as hex and 255 as decimal, and both give the same colour value.
    want.LblFontColor = 0x0000FF;
    want.LblBkColor = 255;
    want.LblFontName = "";
    want.LblLabelFill = true;    // any non-zero value is true
    want.ShortCuts[0] = 0;       // an explicit 0 removes the short-cut
    // 8238 in decimal is 0x202E. Save=70000 does not fit 16 bits, so slot 2 keeps its default, and
    // the unreadable [Tre] colour does the same.
    want.ShortCuts[18] = 0x202E; // DataDelete: Shift+Del
    want.ToolButtonVisible[3] = false;
    want.TateNakaYoko = 255;
    want.RubyDiv = "<r=0>";
    EXPECT_EQ(s, want);
}

TEST(SettingsFileTest, RecentListHoldsAtMostFiveAndSkipsEmptyNames) {
    std::string text = "[FileList]\r\nNum=7\r\n";
    for (int i = 0; i < 7; ++i)
        text += "FileName" + std::to_string(i) + "=" + (i == 1 ? "" : "/d/" + std::to_string(i)) +
                "\r\n";
    const QyrethSettings s = loadFrom(text);
    // Num=7 still allows at most five entries, 0 to 4; the empty FileName1 is dropped, which
    // leaves four.
    EXPECT_EQ(s.RecentFiles, (std::vector<QString>{"/d/0", "/d/2", "/d/3", "/d/4"}));
    // Without Num no entry is read, even when FileName0 is present.
    EXPECT_TRUE(loadFrom("[FileList]\r\nFileName0=/d/0\r\n").RecentFiles.empty());

    std::vector<QString> list = {"/a", "/b", "/c", "/d", "/e"};
    // An existing name moves to the front, and a new name goes first while the fifth entry drops
    // off: /c moves up, then /f enters and /e falls away.
    addRecentFile(list, "/c");
    addRecentFile(list, "/f");
    EXPECT_EQ(list, (std::vector<QString>{"/f", "/c", "/a", "/b", "/d"}));
}

TEST(SettingsFileTest, UnstorableValuesAreLeftOutNotWrittenBroken) {
    QyrethSettings s = defaults();
    s.LblFontName = "Bad\r\nName";
    s.CurDirectory = QStringLiteral("/home/\u00E9t\u00E9/"); // CP932 has no é
    s.RecentFiles = {QStringLiteral("/x/\u00E9.qy"), QStringLiteral("/x/a\nb.qy"),
                     QStringLiteral("/x/ok.qy")};
    // A font name holding a line break, and paths holding é or a newline, cannot be written as a
    // line of the file, so those keys are left out and Num counts only the one storable recent
    // file.
    const std::string text = SettingsFileText(s);
    EXPECT_EQ(text.find("Bad"), std::string::npos);
    EXPECT_EQ(text.find("CurDirectory="), std::string::npos);
    EXPECT_NE(text.find("[FileList]\r\nNum=1\r\nFileName0=/x/ok.qy\r\n[Form]"), std::string::npos);
    const QyrethSettings back = loadFrom(text);
    EXPECT_EQ(back.LblFontName, kDefaultFontName);
    EXPECT_EQ(back.CurDirectory, kDefaultCurDirectory);
}

TEST(SettingsFileTest, ConfigFlagAloneKeepsTheRestOfTheFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Qyreth.ini"));
    struct Case {
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"<missing>", "[Config]\r\nConfig=1\r\n"},
        {"[Form]\nTop=5\n", "[Config]\r\nConfig=1\r\n[Form]\r\nTop=5\r\n"},
        {"[Form]\r\nTop=5\r\n[config]\r\nX=2\r\n config = 0\r\n[Lbl]\r\n",
         "[Form]\r\nTop=5\r\n[config]\r\nX=2\r\nConfig=1\r\n[Lbl]\r\n"},
        {"[Config]\r\n[Lbl]\r\nFontSize=3\r\n", "[Config]\r\nConfig=1\r\n[Lbl]\r\nFontSize=3\r\n"},
    };
    // Each case starts from a fresh file. SaveConfigFlag sets Config=1 in the [Config] section,
    // matching the section and key in any case and replacing an existing key however it is spaced.
    // It adds the section at the top when there is none and turns every break into CRLF.
    for (const Case& c : cases) {
        QFile::remove(ini);
        if (c.before != "<missing>")
            writeBytes(ini, c.before);
        ASSERT_TRUE(SaveConfigFlag(ini, true));
        EXPECT_EQ(readBytes(ini), c.after) << c.before;
        EXPECT_TRUE(ReadConfigFlag(ini));
    }
}

// A path under folders that do not exist makes each writer report failure.
TEST(SettingsFileTest, FailedWriteReturnsFalse) {
    QTemporaryDir dir;
    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/Qyreth.ini"));
    EXPECT_FALSE(SaveSettingsFile(inMissingFolder, defaults()));
    EXPECT_FALSE(SaveConfigFlag(inMissingFolder, true));
    QString error = QStringLiteral("x");
    EXPECT_FALSE(WriteConfigFile(inMissingFolder, defaults(), &error));
    EXPECT_TRUE(error.isEmpty()); // could not be created: no message
}
