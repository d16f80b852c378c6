// qy-fuzz-seeds OUTDIR TEXT...: seed inputs for every fuzz harness, made by
// the program's own writers from real CP932 texts (corpus texts or the test
// fixtures): OUTDIR/<harness>/<n>. The .qy and .tre seeds come from
// documents made by qy-makedoc (see scripts/fuzz-seeds).
#include "FuzzCheck.h"

#include "controls/edit/Annotations.h"
#include "controls/edit/RubyStruct.h"
#include "controls/edit/TextEditor.h"
#include "controls/edit/TextModel.h"
#include "core/AozoraNotation.h"
#include "core/ConfigFile.h"
#include "core/DataClipboard.h"
#include "core/HierText.h"
#include "core/ItemText.h"
#include "core/PrintJobWriter.h"
#include "core/SettingsFile.h"
#include "mainwin/FindRethModel.h"
#include "platform/Cp932.h"
#include "print/FormatHistory.h"
#include "print/PcfFile.h"

#include <QDir>
#include <cstdio>
#include <map>

namespace {

const std::string kSep = "\n--8<--\n";
std::string g_out;
std::map<std::string, int> g_count;

void seed(const std::string& harness, std::string_view bytes) {
    const std::string dir = g_out + "/" + harness;
    QDir().mkpath(QString::fromStdString(dir));
    const int n = ++g_count[harness];
    fuzzcheck::writeFile(dir + "/seed-" + std::to_string(n), bytes);
}

// The first lines of text, up to about limit bytes, cut at a line end.
std::string excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    const auto lf = text.find('\n', limit);
    return std::string(text.substr(0, lf == std::string_view::npos ? text.size() : lf + 1));
}

int measure(char32_t c) {
    return c < 0x100 ? 8 : 16;
}

void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// A short editing session over the text; the seed is the journal numbers,
// the text as it ends and the journal file.
void journalSeed(const std::string& text) {
    const std::string journal = fuzzcheck::scratch() + "seed.ur";
    QFile::remove(QString::fromStdString(journal));
    TextModel model;
    model.SetMeasure(measure);
    model.SetLineLength(320);
    TextEditor editor(model);
    Annotations annotations(editor);
    editor.SetListener(&annotations);
    model.SetText(text);
    editor.Journal().SetURFile(journal);
    model.SetCaret({0, 0});
    editor.AddInput("\x82\xA0\x82\xA2"); // あい
    TRubyStruct r;
    r.ParIndex = 0;
    r.BaseStart = 0;
    r.BaseEnd = 2;
    r.setText("\x82\xA0"); // あ
    annotations.Add(r, 10);
    editor.AddParagraph();
    editor.Paste("abc\r\ndef");
    editor.BackKeyPress();
    // A replace over ranges, one of them across a paragraph break.
    editor.ReplaceRanges({{{1, 0}, {1, 1}}, {{1, 2}, {2, 1}}}, "\x83m"); // ノ
    editor.Undo();
    const JournalState s = editor.Journal().GetURState();
    if (s.UFileReadPos > 0xFFFF || s.RFileReadPos > 0xFFFF)
        return;
    std::string out;
    out += static_cast<char>(s.UndoCount);
    out += static_cast<char>(s.RedoCount);
    put16(out, s.UFileReadPos);
    put16(out, s.RFileReadPos);
    out += static_cast<char>(0x55); // undo and redo in turn
    out += model.GetText() + kSep + fuzzcheck::readFile(journal);
    seed("undojournal", out);
}

void textSeeds(const std::string& text) {
    const std::string small = excerpt(text, 2048);
    const std::string item = core::normalizeLineBreaks(excerpt(text, 4096));
    seed("itemtext", small);
    seed("cp932", small);
    seed("textmodel", std::string(1, '\x20') + small);
    const std::string notation = core::AozoraToProgram(item, core::InlineMarkers(kDefaultRubyDiv));
    seed("notation", notation);

    // The annotations of the notation as a side file, with their text.
    const NotationResult n = RubyTextToRubyArr(notation, kDefaultRubyDiv);
    const QString rby = QString::fromStdString(fuzzcheck::scratch() + "seed.rby");
    if (!n.malformed && RubySaveToFile(rby, n.records))
        seed("rubyfile", fuzzcheck::readFile(rby.toStdString()) + kSep + n.plain);

    // A hierarchical text of three items in each notation.
    const std::string body = excerpt(text, 1500);
    const std::string a = body.substr(0, body.size() / 3);
    const std::string b = body.substr(body.size() / 3);
    const core::TreeOutline tree = {{0, "\x91\xE6\x88\xEA"}, {1, "A"}, {0, "B"}};
    const std::string ta =
        core::normalizeLineBreaks(core::AozoraToProgram(a, core::InlineMarkers(kDefaultRubyDiv)));
    const std::string tb =
        core::normalizeLineBreaks(core::AozoraToProgram(b, core::InlineMarkers(kDefaultRubyDiv)));
    const auto lookup = [&](const std::string& title) -> const std::string* {
        return title == "A" ? &ta : title == "B" ? &tb : nullptr;
    };
    seed("hiertext",
         std::string(1, '\0') + core::BuildHierText(tree, lookup, 1, kDefaultRubyDiv).bytes);
    seed("hiertext",
         std::string(1, '\1') + core::BuildHierText(tree, lookup, 2, kDefaultRubyDiv).bytes);

    journalSeed(excerpt(text, 600));

    // A copied branch: a folder with two items.
    core::ClipBranch branch;
    branch.Tree = {{0, "F"}, {1, "A"}, {1, "B"}};
    core::ClipEntry fa, fb;
    fa.Item.Title = "A";
    fa.Item.Text = ta;
    fb.Item.Title = "B";
    fb.Item.Text = tb;
    fb.Item.LabelLeft = 40;
    branch.Entries = {core::ClipEntry{true, {}}, fa, fb};
    const QString clip = QString::fromStdString(fuzzcheck::scratch()) + "SeedClip/QyrethCpy";
    QDir().mkpath(QString::fromStdString(fuzzcheck::scratch()) + "SeedClip");
    QString error;
    if (core::WriteDataClipboard(clip, branch, &error)) {
        std::string out;
        for (const char* name :
             {"CpyData.cpy", "CpyTre.cpyt", "Cpy0.cpyx", "Cpy1.cpyx", "Cpy2.cpyx"}) {
            if (!out.empty())
                out += kSep;
            out += fuzzcheck::readFile((clip + '/' + name).toStdString());
        }
        seed("dataclipboard", out);
    }

    // A print job of two documents, the first with its side file.
    std::string job = core::zPreDataBytes("\x82\x6c\x82\x72 \x96\xbe\x92\xa9", // ＭＳ 明朝
                                          "\x81\x42\x81\x41\x81\x76", "\x81\x75");
    job += kSep + "\x91\xE6\x88\xEA\r\nB\r\n" + kSep + n.plain + kSep + RubyFileBytes(n.records) +
           kSep + tb;
    seed("handoff", job);
}

void fixedSeeds() {
    core::ShortCutCodes shortCuts{};
    shortCuts[0] = 0x4000 | 'N';
    core::QyrethSettings s =
        core::defaultSettings(QStringLiteral("/opt/qyreth/Folioset"), shortCuts);
    seed("settingsfile", core::SettingsFileText(s));
    seed("configfile", core::ConfigFileBytes(s));
    s.Config = true;
    s.RecentFiles = {QStringLiteral("/home/a/\u539f\u7a3f/one.qy"), QStringLiteral("/tmp/two.qy")};
    s.CurDirectory = QStringLiteral("/home/a/");
    s.Top = -12;
    s.Width = 1024;
    seed("settingsfile", core::SettingsFileText(s));
    seed("configfile", core::ConfigFileBytes(s));
    // Format files: the defaults and a vertical format with a header.
    print::SheetProperty sheet;
    seed("pcffile", print::pcfText(sheet));
    sheet.VerticalEdit = true;
    sheet.HedderPrint = true;
    sheet.Hedder = "\x91\xE6\x88\xEA"; // 第一
    sheet.HedderFont.Bold = true;
    sheet.ForbiddenLT = "\x81\x42\x81\x41";
    sheet.RubyColor = 0x0000FF;
    seed("pcffile", print::pcfText(sheet));

    // The format history and the find history as their programs save them.
    const QString ini = QString::fromStdString(fuzzcheck::scratch()) + "SeedHistory.ini";
    print::FormatHistory formats;
    formats.Touch(QStringLiteral("/home/a/\u539f\u7a3f.pcf"), true);
    formats.Touch(QStringLiteral("/tmp/b.pcf"), true);
    formats.SetOptionX(true);
    if (formats.Save(ini))
        seed("formathistory", fuzzcheck::readFile(ini.toStdString()));
    mainwin::FindHistory finds;
    finds.Find = {platform::toCp932(QString::fromUtf8("猫")), "/[a-z]+/"};
    finds.Rple = {platform::toCp932(QString::fromUtf8("犬"))};
    finds.List = true;
    seed("findhistory", finds.text());

    for (const char* command :
         {"/\xE5\x90\xBE\xE8\xBC\xA9/", "m/(a|b)+c?/i", "/^.*$/m", "/[ぁ-ん]+/", "/\\d{2,}/",
          "/(?<x>猫)\\k<x>/", "/「.*?」/", "/[^\\s]+$/x"})
        seed("regexcommand", platform::toCp932(QString::fromUtf8(command)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: qy-fuzz-seeds OUTDIR [TEXT...]\n", stderr);
        return 2;
    }
    fuzzcheck::initOnce();
    g_out = argv[1];
    fixedSeeds();
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const std::string text = fuzzcheck::readFile(argv[i], &ok);
        if (!ok) {
            std::fprintf(stderr, "qy-fuzz-seeds: cannot read %s\n", argv[i]);
            return 1;
        }
        textSeeds(text);
    }
    for (const auto& [harness, n] : g_count)
        std::printf("%s: %d seeds\n", harness.c_str(), n);
    return 0;
}
