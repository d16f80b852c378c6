// The harness table and what every check shares.
#include "FuzzCheck.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace fuzzcheck {

// A function-local static, built on the first call and kept for the process. Each name also names
// its folder of regression inputs.
const std::vector<Harness>& harnesses() {
    static const std::vector<Harness> table = {
        {"qyfile", checkQyFile},
        {"treefile", checkTreeFile},
        {"itemtext", checkItemText},
        {"rubyfile", checkRubyFile},
        {"notation", checkNotation},
        {"undojournal", checkUndoJournal},
        {"settingsfile", checkSettingsFile},
        {"configfile", checkConfigFile},
        {"cp932", checkCp932},
        {"regexcommand", checkRegexCommand},
        {"textmodel", checkTextModel},
        {"dataclipboard", checkDataClipboard},
        {"hiertext", checkHierText},
        {"handoff", checkHandoff},
        {"pcffile", checkPcfFile},
        {"formathistory", checkFormatHistory},
        {"findhistory", checkFindHistory},
    };
    return table;
}

// Compares names in table order; the returned pointer points into the static table, so it stays
// valid for the process.
const Harness* findHarness(std::string_view name) {
    for (const Harness& h : harnesses())
        if (name == h.name)
            return &h;
    return nullptr;
}

namespace {

// g_dir owns the temporary folder, which is deleted with it; its presence tells initOnce it
// already ran.
std::unique_ptr<QTemporaryDir> g_dir;
std::string g_scratch;

} // namespace

// The platform variable is set before the application is created, since Qt chooses its platform at
// that point.
void initOnce() {
    if (g_dir)
        return;
    // The settings checks resolve system colours, which needs a GUI
    // application; offscreen keeps it free of a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because the application keeps argc and argv and needs them valid for as
    // long as it lives.
    static int argc = 1;
    static char arg0[] = "qyreth-fuzz";
    static char* argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv); // lives as long as the process
    g_dir = std::make_unique<QTemporaryDir>();
    // Without the folder no check can write its files, so the run stops here.
    if (!g_dir->isValid()) {
        std::fputs("qyreth-fuzz: cannot create a temporary folder\n", stderr);
        std::abort();
    }
    g_scratch = g_dir->path().toStdString() + '/';
    // The program folder is the same temporary folder, so anything the code reads from its program
    // folder is what the checks wrote there.
    qputenv("QYRETH_HOME", g_dir->path().toUtf8());
}

const std::string& scratch() {
    return g_scratch;
}

// With maxParts 2, "a\n--8<--\nb\n--8<--\nc" gives "a" and "b\n--8<--\nc". There is always at
// least one part, possibly empty; maxParts 0 or 1 gives the whole input.
std::vector<std::string_view> splitParts(std::string_view data, std::size_t maxParts) {
    static constexpr std::string_view kSep = "\n--8<--\n";
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < maxParts) {
        const auto at = data.find(kSep);
        if (at == std::string_view::npos)
            break;
        parts.push_back(data.substr(0, at));
        data.remove_prefix(at + kSep.size());
    }
    parts.push_back(data);
    return parts;
}

bool writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state after flush reports whether opening and writing both worked.
    return static_cast<bool>(out.flush());
}

std::string readFile(const std::string& path, bool* ok) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    if (ok)
        *ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace fuzzcheck
