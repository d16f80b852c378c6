/*
 * Tests the binary configuration file: two little-endian 32-bit header numbers, a text block of CR
 * LF lines whose byte length is the second number, then a fixed 880-byte settings block. The tests
 * check the exact bytes produced from a settings object and round trips through WriteConfigFile
 * and ReadConfigFile. They check that damaged files are refused with one fixed message and no
 * change to the settings, and that unstorable values are dropped while the rest is written. They
 * also check how LoadSettings and SaveSettings choose between this file and the settings file by
 * the Config flag.
 */
#include "core/ConfigFile.h"

#include "core/SettingsFile.h"
#include "core/SettingsStartup.h"

#include "SettingsSamples.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;
using namespace testfiles;
using namespace settingssamples;

namespace {

// Reads four bytes at at as little-endian. The loop runs from i = 3 down, so byte at+3 ends up
// highest: bytes 01 02 03 04 give 0x04030201. b.at throws when the four bytes run past the end.
std::uint32_t u32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}

// The inverse of u32: byte i holds bits 8i to 8i+7, so le32(0x0102) is 02 01 00 00. The char cast
// keeps only the low eight bits of each shift.
std::string le32(std::uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return b;
}

// One text-block line; the damaged-file test puts six of these in a row between the directory line
// and the last three lines.
const std::string kFont = kDefaultFontName + "\r\n";

/// A configuration file with the given header numbers, text block and settings block.
std::string configFile(std::uint32_t n, std::uint32_t l, const std::string& text,
                       const std::string& block) {
    // Nothing compares n or l with the text, so callers can build files whose header disagrees
    // with the text, as the damaged-file cases need.
    return le32(n) + le32(l) + text + block;
}

} // namespace

TEST(ConfigFileTest, WritesTheLayoutByteForByte) {
    // A single recent path with a non-ASCII character, so the text block must carry its encoded
    // bytes; AutoSaveMode -1 adds a negative value to the block.
    QyrethSettings s = changedSettings();
    s.RecentFiles = {QStringLiteral("/d/\u539f.qy")};
    s.AutoSaveMode = -1;
    // Every flag set, so that a flag stored at a wrong place shows.
    for (bool QyrethSettings::*flag :
         {&QyrethSettings::ToolBar, &QyrethSettings::UIDefaultSize, &QyrethSettings::CanNoTitleData,
          &QyrethSettings::CountToHeight, &QyrethSettings::LblLabelFill,
          &QyrethSettings::NodeExpand, &QyrethSettings::CountSum, &QyrethSettings::FlatScrollBars,
          &QyrethSettings::ProgressBar, &QyrethSettings::CountByCrLfMode,
          &QyrethSettings::FlagCountDefault, &QyrethSettings::PopHint,
          &QyrethSettings::RubyFileMode, &QyrethSettings::TempDlete})
        s.*flag = true;
    // Every third button is visible; the same i % 3 == 0 pattern is expected in the 77 bytes from
    // offset 800.
    for (int i = 0; i < kToolButtonCount; ++i)
        s.ToolButtonVisible[i] = i % 3 == 0;
    const std::string b = ConfigFileBytes(s);

    // The expected text block, each line ending CR LF, with non-ASCII characters already in the
    // file's byte encoding.
    const std::string text =
        "/d/\x8C\xB4.qy\r\n/home/a/\x8C\xB4\x8D\x65/\r\nSans\r\nSerif\r\nMono\r\n"
        "\x82\x6C\x82\x72 \x96\xBE\x92\xA9\r\nComp\r\nClause\r\n"
        "\x81\x41\r\n\x81\x75\r\n<R>\r\n";
    // Header 8 bytes, then the text, then the block, whose 880-byte size does not depend on the
    // content.
    ASSERT_EQ(b.size(), 8 + text.size() + 880);
    // The first header number is 1 here, with one recent file set; the second is the text length
    // in bytes.
    EXPECT_EQ(b.substr(0, 8), le32(1) + le32(static_cast<std::uint32_t>(text.size())));
    EXPECT_EQ(b.substr(8, text.size()), text);

    // The expectation starts all zero, so any byte written at an offset not set below fails the
    // per-offset comparison.
    std::string want(880, '\0');
    // Overwrites four bytes at at with v in little-endian order.
    const auto put = [&want](std::size_t at, std::uint32_t v) { want.replace(at, 4, le32(v)); };
    // Offsets of 32-bit values in the block. -12 cast to unsigned is stored as F4 FF FF FF, and
    // the distinct three-byte values make two swapped fields show up as a mismatch.
    const std::pair<std::size_t, std::uint32_t> ints[] = {{0, static_cast<std::uint32_t>(-12)},
                                                          {4, 7},
                                                          {8, 1024},
                                                          {12, 768},
                                                          {16, 2},
                                                          {24, 0xFFFFFFFF},
                                                          {28, 120000},
                                                          {36, 2},
                                                          {40, 2},
                                                          {44, 10},
                                                          {48, 0x010203},
                                                          {52, 0x040506},
                                                          {56, 31},
                                                          {64, 11},
                                                          {68, 0x070809},
                                                          {72, 0x0A0B0C},
                                                          {76, 20},
                                                          {84, 12},
                                                          {88, 0x0D0E0F},
                                                          {92, 0x101112},
                                                          {100, 13},
                                                          {104, 0x131415},
                                                          {108, 0x161718},
                                                          {112, 14},
                                                          {116, 0x191A1B},
                                                          {120, 0x1C1D1E},
                                                          {124, 15},
                                                          {128, 0x1F2021},
                                                          {132, 0x222324},
                                                          {136, 0x252627},
                                                          {140, 0x28292A},
                                                          {148, 0x2B2C2D},
                                                          {152, 0x2E2F30},
                                                          {156, 0x313233},
                                                          {160, 0x343536},
                                                          {164, 21},
                                                          {168, 1},
                                                          {172, 22},
                                                          {176, 33},
                                                          {180, 3},
                                                          {184, 4},
                                                          {188, 40},
                                                          {192, 16},
                                                          {200, 500},
                                                          {212, 1},
                                                          {216, 5},
                                                          {224, 9},
                                                          {228, 6},
                                                          {232, 0x373839}};
    for (const auto& [at, v] : ints)
        put(at, v);
    // Single bytes of 1, as many offsets as flags set true above, so each flag must occupy exactly
    // one byte.
    for (std::size_t at : {20, 32, 33, 60, 61, 80, 81, 96, 144, 196, 197, 208, 220, 492})
        want[at] = 1;
    want[204] = 3; // TateNakaYoko, one byte
    // The path is written as raw bytes from 236 with the rest of its region left zero; the
    // damaged-file test shows this region ends before 492.
    want.replace(236, 17, "/usr/bin/Folioset");
    // 64 entries of four bytes from 496 to 751, each with bit 0x8000 set: for i = 1 the value is
    // 0x8031.
    for (std::size_t i = 0; i < 64; ++i)
        put(496 + 4 * i, 0x8000 | (0x30 + static_cast<std::uint32_t>(i)));
    // Six pairs of four-byte values at an eight-byte stride, 752 to 799: pair 0 is 300 and 40.
    for (std::size_t i = 0; i < 6; ++i) {
        put(752 + 8 * i, 300 + static_cast<std::uint32_t>(i));
        put(756 + 8 * i, 40 + static_cast<std::uint32_t>(i));
    }
    // Bytes 800 to 876 carry one byte per button; 877 to 879 stay zero.
    for (std::size_t i = 0; i < 77; ++i)
        want[800 + i] = i % 3 == 0 ? 1 : 0;
    const std::string block = b.substr(8 + text.size());
    // Byte-by-byte comparison with the offset in the message, so a failure names the exact
    // position instead of one large mismatch.
    for (std::size_t at = 0; at < 880; ++at)
        EXPECT_EQ(static_cast<unsigned char>(block[at]), static_cast<unsigned char>(want[at]))
            << "offset " << at;
}

TEST(ConfigFileTest, EveryValueRoundTripsButTheRecentListCanBeKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("my.cfg"));
    const QyrethSettings changed = changedSettings();
    QString error;
    ASSERT_TRUE(WriteConfigFile(path, changed, &error));

    // Reading starts from defaults, so any value the reader skips would show as a default in the
    // comparison below.
    QyrethSettings back = defaults();
    ASSERT_TRUE(ReadConfigFile(path, back, &error));
    EXPECT_TRUE(error.isEmpty());
    QyrethSettings want = changed;
    want.Config = defaults().Config; // the settings file's flag is not in the file
    EXPECT_EQ(back, want);
    // TateNakaYoko is stored as one byte, so it gets its own check.
    EXPECT_EQ(back.TateNakaYoko, 3);

    QyrethSettings running = defaults();
    running.RecentFiles = {QStringLiteral("/mine.qy")};
    // With RecentFiles::Keep the running list survives, while every other value is still read, as
    // the font name shows.
    ASSERT_TRUE(ReadConfigFile(path, running, &error, RecentFiles::Keep));
    EXPECT_EQ(running.RecentFiles, std::vector<QString>{QStringLiteral("/mine.qy")});
    EXPECT_EQ(running.LblFontName, changed.LblFontName);
}

TEST(ConfigFileTest, SystemColoursAreStoredResolved) {
    QyrethSettings s = defaults();
    // A system colour value with the top bit set; the writer must store an RGB value in its place.
    s.SelBkColor = 0x8000000D; // clHighlight
    s.EOFColor = 0x1FFFFFFF;   // clNone has no RGB value and stays
    const std::string b = ConfigFileBytes(s);
    // The block is the last 880 bytes, which finds it without knowing the text length.
    const std::size_t block = b.size() - 880;
    // Only the high byte is checked, since the resolved RGB depends on the running system.
    EXPECT_EQ(u32(b, block + 160) & 0xFF000000u, 0u);
    EXPECT_EQ(u32(b, block + 136), 0x1FFFFFFFu);
}

TEST(ConfigFileTest, DamagedFilesAreRefusedWithTheMessageAndChangeNothing) {
    // Recent path, directory, six font lines and three more lines; L is the byte length of all of
    // them.
    const std::string text =
        "/r.qy\r\n/cur/\r\n" + kFont + kFont + kFont + kFont + kFont + kFont + "a\r\nb\r\nc\r\n";
    const auto L = static_cast<std::uint32_t>(text.size());
    std::string block(880, '\0');
    std::string noNul = block;
    // Fills the whole print-path region from 236 to 491, so no terminating NUL remains.
    std::fill(noNul.begin() + 236, noNul.begin() + 492, 'x');
    std::string bigShortCut = block;
    // Byte 498 is the third byte of the first short-cut entry, making it 0x10000, one past 16
    // bits.
    bigShortCut[496 + 2] = 1; // 0x10000
    const std::string good = configFile(1, L, text, block);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one thing: the length, a header number, a line ending, the print path or a
    // short-cut. "line without CR LF" drops the last byte and lowers L to match, so only the
    // missing LF is wrong.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"header only", good.substr(0, 8)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"L past the end", configFile(1, L + 1, text, block)},
        {"L huge", configFile(1, 0x7FFFFFFF, text, block)},
        {"L negative", configFile(1, 0xFFFFFFFF, text, block)},
        {"N negative", configFile(0xFFFFFFFF, L, text, block)},
        {"N past the lines", configFile(3, L, text, block)},
        {"N huge", configFile(0x7FFFFFFF, L, text, block)},
        {"line without CR LF", configFile(1, L - 1, text.substr(0, L - 1), block)},
        {"print path without NUL", configFile(1, L, text, noNul)},
        {"short-cut over 16 bits", configFile(1, L, text, bigShortCut)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.cfg"));
    for (const Case& c : cases) {
        writeBytes(path, c.bytes);
        QyrethSettings s = defaults();
        QString error;
        // Every refusal returns false with the same message and leaves the settings equal to
        // defaults, so nothing may be assigned until the whole file has been checked.
        EXPECT_FALSE(ReadConfigFile(path, s, &error)) << c.what;
        EXPECT_EQ(error, QStringLiteral("Configファイル読み込みエラーが起こりました.\r\n"
                                        "iniファイルの読み込みに切り替えます."))
            << c.what;
        EXPECT_EQ(s, defaults()) << c.what;
    }

    // The good file reads; its empty print path keeps the value given.
    writeBytes(path, good);
    QyrethSettings s = defaults();
    QString error;
    // The good file differs from the damaged ones only where each case changed it, so it shows
    // that the refusals come from those changes.
    ASSERT_TRUE(ReadConfigFile(path, s, &error));
    EXPECT_EQ(s.RecentFiles, std::vector<QString>{QStringLiteral("/r.qy")});
    EXPECT_EQ(s.CurDirectory, QStringLiteral("/cur/"));
    EXPECT_EQ(s.RubyDiv, "c");
    EXPECT_EQ(s.PrintPath, kPrintPath);

    // A missing file is no error to show.
    error = QStringLiteral("x");
    EXPECT_FALSE(ReadConfigFile(dir.filePath(QStringLiteral("none.cfg")), s, &error));
    EXPECT_TRUE(error.isEmpty());
}

// A value that cannot be stored (it would shift the lines after it, or
// CP932 cannot hold it) is left out and every other value is written.
TEST(ConfigFileTest, ValuesThatCannotBeStoredAreLeftOutAndTheRestIsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.cfg"));
    struct Case {
        void (*change)(QyrethSettings&);
        void (*expect)(QyrethSettings&); // what reads back, from defaults()
    };
    const Case cases[] = {
        {[](QyrethSettings& s) { s.TreFontName = "A\nB"; },
         [](QyrethSettings& s) { s.TreFontName = "AB"; }},
        {[](QyrethSettings& s) { s.RubyDiv = "<r\r>"; },
         [](QyrethSettings& s) { s.RubyDiv = "<r>"; }},
        // A path left out reads back as the reader's value: here the default.
        {[](QyrethSettings& s) { s.CurDirectory = QStringLiteral("/home/a/Caf\u00E9/"); },
         [](QyrethSettings& s) { s.CurDirectory = defaults().CurDirectory; }},
        {[](QyrethSettings& s) { s.PrintPath = QString(201, QLatin1Char('p')); },
         [](QyrethSettings& s) { s.PrintPath = defaults().PrintPath; }},
        {[](QyrethSettings& s) { s.PrintPath = QStringLiteral("/opt/\u2661/Folioset"); },
         [](QyrethSettings& s) { s.PrintPath = defaults().PrintPath; }},
    };
    // Writes, expects no error, and reads back into defaults, so a value left out reads back as
    // its default.
    const auto roundTrip = [&path](const QyrethSettings& s) {
        QString error;
        EXPECT_TRUE(WriteConfigFile(path, s, &error));
        EXPECT_TRUE(error.isEmpty());
        QyrethSettings back = defaults();
        EXPECT_TRUE(ReadConfigFile(path, back, &error));
        return back;
    };
    // The baseline is a round trip of changedSettings, not changedSettings itself, because the
    // Config flag does not come back from the file.
    const QyrethSettings unchanged = roundTrip(changedSettings());
    for (const Case& c : cases) {
        QyrethSettings s = changedSettings();
        c.change(s);
        QyrethSettings want = unchanged;
        c.expect(want);
        EXPECT_EQ(roundTrip(s), want) << s.CurDirectory.toStdString() << s.PrintPath.toStdString();
    }
    // 200 characters is kept where 201 was dropped above; of the recent files only the one with a
    // line break is dropped and the other survives.
    QyrethSettings longest = defaults();
    longest.PrintPath = QString(200, QLatin1Char('p'));
    longest.RecentFiles = {QStringLiteral("/a\nb.qy"), QStringLiteral("/ok.qy")};
    QString error;
    ASSERT_TRUE(WriteConfigFile(path, longest, &error));
    QyrethSettings back = defaults();
    ASSERT_TRUE(ReadConfigFile(path, back, &error));
    EXPECT_EQ(back.PrintPath, longest.PrintPath);
    EXPECT_EQ(back.RecentFiles, std::vector<QString>{QStringLiteral("/ok.qy")});
}

TEST(ConfigFileTest, StartAndCloseChooseTheFileByTheConfigFlag) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Qyreth.ini"));
    const QString cfg = dir.filePath(QStringLiteral("QYConfig"));
    // The settings file already has Config=1 and Top=5; no configuration file exists yet.
    writeBytes(ini, "[Config]\r\nConfig=1\r\n[Form]\r\nTop=5\r\n");

    // No configuration file yet: the settings file is read, with no message.
    QyrethSettings s = defaults();
    QString error;
    EXPECT_EQ(LoadSettings(ini, cfg, s, &error), SettingsSource::SettingsFile);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(s.Config);
    EXPECT_EQ(s.Top, 5);

    // Closing creates the configuration file and sets only the flag in the settings file.
    s.Top = 9;
    // With Config set, the values go to the configuration file and the settings file stays byte
    // for byte as written, Top=5 included.
    ASSERT_TRUE(SaveSettings(ini, cfg, s, &error));
    EXPECT_NE(readBytes(cfg), "<missing>");
    EXPECT_EQ(readBytes(ini), "[Config]\r\nConfig=1\r\n[Form]\r\nTop=5\r\n");

    QyrethSettings next = defaults();
    EXPECT_EQ(LoadSettings(ini, cfg, next, &error), SettingsSource::ConfigFile);
    EXPECT_EQ(next, s);

    // A damaged configuration file: the message, and the settings file instead.
    writeBytes(cfg, "short");
    next = defaults();
    EXPECT_EQ(LoadSettings(ini, cfg, next, &error), SettingsSource::SettingsFile);
    EXPECT_EQ(error, configFileErrorText());
    EXPECT_EQ(next.Top, 5);

    // When the configuration file cannot be written, every key goes to the settings file.
    const QString cfgInMissingFolder = dir.filePath(QStringLiteral("none/QYConfig"));
    // Saving succeeds with no message even though the configuration file's folder is missing, and
    // the settings file alone then yields s.
    ASSERT_TRUE(SaveSettings(ini, cfgInMissingFolder, s, &error));
    EXPECT_TRUE(error.isEmpty());
    next = defaults();
    EXPECT_TRUE(LoadSettingsFile(ini, next));
    EXPECT_EQ(next, s);
}

// With Config = 1, a document folder whose name CP932 cannot hold still lets
// every other setting reach the configuration file, and the next start reads it.
TEST(ConfigFileTest, AFolderNameCp932CannotHoldLosesNoOtherSetting) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Qyreth.ini"));
    const QString cfg = dir.filePath(QStringLiteral("QYConfig"));
    QyrethSettings s = defaults();
    s.Config = true;
    QString error;
    // Writes a configuration file first, so that a failed second write would leave an older file
    // to be read.
    ASSERT_TRUE(SaveSettings(ini, cfg, s, &error)); // an older configuration file

    s.CurDirectory = QStringLiteral("/home/a/Caf\u00E9/");
    s.Top = 9;
    s.RecentFiles = {QStringLiteral("/home/a/\u539F.qy")};
    EXPECT_TRUE(SaveSettings(ini, cfg, s, &error));
    EXPECT_TRUE(error.isEmpty());
    QyrethSettings next = defaults();
    EXPECT_EQ(LoadSettings(ini, cfg, next, &error), SettingsSource::ConfigFile);
    EXPECT_TRUE(error.isEmpty());
    QyrethSettings want = s;
    // Only the directory CP932 cannot hold reads back as its default; Top and the recent file
    // arrive.
    want.CurDirectory = defaults().CurDirectory;
    EXPECT_EQ(next, want);
}

// When the configuration file cannot be replaced, the user is told which file
// could not be written (not the read message), SaveSettings says it failed,
// and the settings file takes every key and turns the older configuration
// file off, so the next start reads the newest settings.
TEST(ConfigFileTest, AConfigurationFileThatCannotBeWrittenIsNamedAndNotReadAgain) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Qyreth.ini"));
    const QString cfg = dir.filePath(QStringLiteral("QYConfig"));
    QyrethSettings s = defaults();
    s.Config = true;
    QString error;
    ASSERT_TRUE(SaveSettings(ini, cfg, s, &error));

    // The older file is replaced by something no file can be written over.
    ASSERT_TRUE(QFile::remove(cfg));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("QYConfig/x")));
    s.Top = 9;
    EXPECT_FALSE(SaveSettings(ini, cfg, s, &error));
    EXPECT_EQ(error, configFileWriteErrorText(cfg));
    EXPECT_NE(error, configFileErrorText());
    EXPECT_TRUE(error.contains(QStringLiteral("QYConfig")));
    // After the failure the settings file's flag is off, so the next start does not read the stale
    // configuration file.
    EXPECT_FALSE(ReadConfigFlag(ini));

    QyrethSettings next = defaults();
    // The next start reads the settings file, which has the newest Top and Config false.
    EXPECT_EQ(LoadSettings(ini, cfg, next, &error), SettingsSource::SettingsFile);
    EXPECT_EQ(next.Top, 9);
    EXPECT_FALSE(next.Config);
}
