/*
 * Supplies two settings objects for the settings tests. The first is built by defaultSettings from
 * a fixed print path and three short-cut codes. The second is a changed copy in which each field
 * is set away from its default. The round-trip test compares the changed copy line by line against
 * the defaults' file, so a field left at its default here would fail there.
 */
#pragma once
// Settings values shared by the settings file and configuration file tests.

#include "core/Settings.h"

namespace settingssamples {

using namespace core;

inline const QString kPrintPath = QStringLiteral("/opt/qyreth/Folioset.exe");

inline ShortCutCodes shortCutDefaults() {
    // Value-initialising zeroes every slot, so every slot other than the three set below holds 0.
    ShortCutCodes c{};
    c[0] = 0x4000 | 'N';  // New: Ctrl+N
    c[2] = 0x4000 | 'S';  // Save: Ctrl+S
    c[33] = 0x4000 | 'F'; // Find: Ctrl+F
    return c;
}

inline QyrethSettings defaults() {
    return defaultSettings(kPrintPath, shortCutDefaults());
}

/// Every value differs from its default (plain RGB colours, storable texts).
inline QyrethSettings changedSettings() {
    QyrethSettings s = defaults();
    s.Config = true;
    // Non-ASCII paths that the file's encoding can hold must survive a round trip, unlike the é in
    // the unstorable-values test.
    s.RecentFiles = {QStringLiteral("/home/a/\u539f\u7a3f/one.qy"),
                     QStringLiteral("/home/a/two.qy")};
    s.CurDirectory = QStringLiteral("/home/a/\u539f\u7a3f/");
    s.Top = -12;
    s.Left = 7;
    s.Width = 1024;
    s.Height = 768;
    s.ActivePage = 2;
    s.ToolBar = false;
    s.AutoSaveMode = 1;
    s.AutoSaveInterval = 120000;
    s.UIDefaultSize = true;
    s.CanNoTitleData = true;
    s.PopHint = false;
    s.ImportRubyType = 2;
    s.ExportRubyType = 2;
    s.PrintPath = QStringLiteral("/usr/bin/Folioset");
    s.TempDlete = false;
    s.LblFontName = "Sans";
    s.LblFontSize = 10;
    s.LblFontColor = 0x010203;
    s.LblBkColor = 0x040506;
    s.DefaultLabelWidth = 31;
    s.CountToHeight = false;
    s.LblLabelFill = true;
    s.TreFontName = "Serif";
    s.TreFontSize = 11;
    s.TreFontColor = 0x070809;
    s.TreBkColor = 0x0A0B0C;
    s.NodeLength = 20;
    s.NodeExpand = false;
    s.CountSum = false;
    s.IcoFontName = "Mono";
    s.IcoFontSize = 12;
    s.IcoFontColor = 0x0D0E0F;
    s.IcoBkColor = 0x101112;
    s.FlatScrollBars = false;
    s.DefaultFontName = "\x82\x6C\x82\x72 \x96\xBE\x92\xA9"; // ＭＳ 明朝
    s.DefaultFontSize = 13;
    s.DefaultFontColor = 0x131415;
    s.DefaultBkColor = 0x161718;
    s.CompFontName = "Comp";
    s.CompFontSize = 14;
    s.CompFontColor = 0x191A1B;
    s.CompBkColor = 0x1C1D1E;
    s.CompClauseFontName = "Clause";
    s.CompClauseFontSize = 15;
    s.CompClauseFontColor = 0x1F2021;
    s.CompClauseBkColor = 0x222324;
    s.EOFColor = 0x252627;
    s.TitleColor = 0x28292A;
    s.ProgressBar = false;
    s.ProgressColor = 0x2B2C2D;
    s.ProgressBkColor = 0x2E2F30;
    s.SelColor = 0x313233;
    s.SelBkColor = 0x343536;
    // Each forbidden-character string differs from its default's bytes, so its line differs too.
    s.ForbiddenLineTop = "\x81\x41";
    s.ForbiddenLineBottom = "\x81\x75";
    s.LineGap = 21;
    s.CharacterExtra = 1;
    s.Margin = 22;
    s.EndMargin = 33;
    s.CaretWeight = 3;
    s.VirtualEditLv1Limit = 4;
    s.DefinablePageStrs = 40;
    s.DefinablePageLines = 16;
    s.CountByCrLfMode = false;
    s.FlagCountDefault = false;
    s.AutoScrollInterval = 500;
    s.TateNakaYoko = 3;
    s.PosToStrNumMode = 1;
    s.WheelGap = 5;
    s.RubyFileMode = true;
    s.RubyFontHeight = 9;
    s.RubyMargin = 6;
    s.RubyDiv = "<R>";
    s.RubyColor = 0x373839;
    // 0x8000 | (0x30 + i) gives each slot its own code, 0x8030 for slot 0 and 0x8031 for slot 1,
    // none equal to a default's 0 or 0x4000-based code.
    for (int i = 0; i < kShortCutCount; ++i)
        s.ShortCuts[i] = static_cast<std::uint16_t>(0x8000 | (0x30 + i));
    // Bars move to 300 + i, 40 + i, such as 300,40 for the first, away from the default positions
    // 161,0 and 199,22 seen in the defaults' file.
    for (int i = 0; i < kToolBarCount; ++i)
        s.ToolBarPositions[i] = {300 + i, 40 + i};
    // Hiding every button differs from the defaults' file, where buttons such as ToolButton76 are
    // written as 1.
    for (int i = 0; i < kToolButtonCount; ++i)
        s.ToolButtonVisible[i] = false;
    return s;
}

} // namespace settingssamples
