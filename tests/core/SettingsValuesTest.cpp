// Values read from a settings or configuration file are brought into the
// ranges the program can use, and a short-cut given twice stays with the first.
#include "core/ConfigFile.h"
#include "core/SettingsFile.h"

#include "SettingsSamples.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;
using namespace testfiles;
using namespace settingssamples;

// Each case stores one value into both the settings file and the config file, then checks that
// both readers bring it to the same bound. For example, a label font size of -3 comes back as
// kMinFontSize, and a wheel gap of 5000 comes back as 999.
TEST(SettingsValuesTest, ValuesFromEitherFileAreClampedToTheDialogsRanges) {
    using S = QyrethSettings;
    struct Case {
        const char* name;
        // A pointer to member lets one table cover different int32 fields of QyrethSettings.
        std::int32_t S::*member;
        std::int32_t stored;
        std::int32_t expected;
    };
    // Some cases keep their value: caret placement 2 stays 2 and auto-scroll 0 stays 0, so these
    // bounds include those values.
    const Case cases[] = {
        {"editor font 0", &S::DefaultFontSize, 0, kMinFontSize},
        {"label font -3", &S::LblFontSize, -3, kMinFontSize},
        {"line gap -5", &S::LineGap, -5, 0},
        {"wheel 5000", &S::WheelGap, 5000, 999},
        {"page characters 0", &S::DefinablePageStrs, 0, 1},
        {"page lines 0", &S::DefinablePageLines, 0, 1},
        {"window width 10", &S::Width, 10, kMinWindowWidth},
        {"window height -1", &S::Height, -1, kMinWindowHeight},
        {"caret placement -1", &S::PosToStrNumMode, -1, 0},
        {"caret placement 2", &S::PosToStrNumMode, 2, 2},
        {"caret width 0", &S::CaretWeight, 0, 1},
        {"auto-scroll 0", &S::AutoScrollInterval, 0, 0},
    };
    // Both files sit in one temporary folder and are overwritten on every case.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("q.ini"));
    const QString cfg = dir.filePath(QStringLiteral("q.cfg"));
    for (const Case& c : cases) {
        // Starting from defaults means only the member under test is out of range, so a wrong
        // result points at one clamp.
        QyrethSettings stored = defaults();
        stored.*c.member = c.stored;
        ASSERT_TRUE(SaveSettingsFile(ini, stored));
        ASSERT_TRUE(WriteConfigFile(cfg, stored, nullptr));
        // Each format is read into its own fresh defaults object, so one reader's result cannot
        // leak into the other's check.
        QyrethSettings fromIni = defaults();
        ASSERT_TRUE(LoadSettingsFile(ini, fromIni)) << c.name;
        EXPECT_EQ(fromIni.*c.member, c.expected) << c.name;
        QyrethSettings fromCfg = defaults();
        QString error;
        ASSERT_TRUE(ReadConfigFile(cfg, fromCfg, &error)) << c.name;
        EXPECT_EQ(fromCfg.*c.member, c.expected) << c.name;
    }
}

// Duplicates are cleared by index order: slot 33 keeps Ctrl+F and slot 37 is zeroed. The call
// returns the cleared indices, here {37}. A second call finds nothing left to clear.
TEST(SettingsValuesTest, AShortCutGivenTwiceStaysWithTheFirstInTableOrder) {
    // Value-initialised, so every other slot is 0; the first call reports only 37, so the many
    // zero slots are not treated as duplicates of one another.
    ShortCutCodes codes{};
    const std::uint16_t ctrlF = 0x4046;
    codes[33] = ctrlF; // Find
    codes[37] = ctrlF; // DataFind
    // A code that appears once is left alone.
    codes[5] = 0x4041;
    EXPECT_EQ(dropDuplicateShortCuts(codes), std::vector<int>{37});
    EXPECT_EQ(codes[33], ctrlF);
    EXPECT_EQ(codes[37], 0);
    EXPECT_EQ(codes[5], 0x4041);
    EXPECT_TRUE(dropDuplicateShortCuts(codes).empty());
}

TEST(SettingsValuesTest, AShortCutCodeWithoutAKeyNameIsKept) {
    // 0x40FF names no key Qt knows; the stored table keeps it all the same.
    QyrethSettings s = defaults();
    // Only slot 0 differs from the defaults, so the round trip tests that one raw value.
    s.ShortCuts[0] = 0x40FF;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("q.ini"));
    ASSERT_TRUE(SaveSettingsFile(ini, s));
    QyrethSettings back = defaults();
    ASSERT_TRUE(LoadSettingsFile(ini, back));
    EXPECT_EQ(back.ShortCuts[0], 0x40FF);
}
