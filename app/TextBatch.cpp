/*
 * Runs Qyreth's two text batches without a display. runTextBatch checks the arguments, picks the
 * ruby type from the option or from Qyreth.ini, and hands the work to exportText or importText.
 * Export loads the document and gathers each item's text by title, merging ruby from side files
 * when the document keeps them there. ExportHierText then pulls those texts through a lookup as it
 * walks the outline tree. Import checks the target, reads the text file into a new document and
 * tree, saves it, then lists the items. Problems leave through usage (exit 2), refuse (exit 1) or
 * warn (the run goes on).
 */
#include "TextBatch.h"

#include "core/AozoraNotation.h"
#include "core/FileSet.h"
#include "core/HierText.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "mainwin/InlineRuby.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unordered_map>

namespace app {
namespace {

const char kUsage[] = "Usage: Qyreth --export-text OUT.txt DOCUMENT [--ruby-type 0|1|2]\n"
                      "       Qyreth --import-text IN.txt NEWDOCUMENT [--ruby-type 1|2]\n"
                      "Ruby types: 0 dropped, 1 Qyreth notation, 2 Aozora Bunko notation;\n"
                      "the default is Qyreth.ini's ImportRubyType or ExportRubyType, else 1.\n";

// Prints the problem and the usage text, and returns 2 for the caller to pass on as the exit code.
int usage(const QString& problem) {
    std::fprintf(stderr, "Qyreth: %s\n%s", problem.toUtf8().constData(), kUsage);
    return 2;
}

// CR LF pairs become spaces, so a multi-line reason stays on one stderr line; a bare LF is left as
// it is. Returns 1.
int refuse(const QString& reason) {
    QString line = reason;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    std::fprintf(stderr, "Qyreth: %s\n", line.toUtf8().constData());
    return 1;
}

// Same single-line form as refuse, but returns no code: the caller carries on.
void warn(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    std::fprintf(stderr, "Qyreth: %s\n", line.toUtf8().constData());
}

// A folder given for a document means the .qy file inside it named after it.
QString documentFile(const QString& path) {
    // A folder "work/Novel" becomes "work/Novel/Novel.qy". Any other path, including one that does
    // not exist, is returned absolute and unchanged.
    const QFileInfo info(path);
    if (info.isDir())
        return QDir(info.absoluteFilePath()).filePath(info.fileName() + QStringLiteral(".qy"));
    return info.absoluteFilePath();
}

core::QyrethSettings programSettings() {
    core::QyrethSettings s;
    // The load's result is not checked, so s holds whatever LoadSettingsFile left in it.
    core::LoadSettingsFile(platform::ProgramFolder::rootPath() + QStringLiteral("Qyreth.ini"), s);
    return s;
}

int exportText(const QString& out, const QString& document, int type) {
    const core::DocumentState none(QString(), QDateTime::currentDateTime());
    core::LoadResult r = core::LoadData(documentFile(document), none);
    if (!r.ok)
        return refuse(r.error);
    // Load warnings are printed, and the export still proceeds.
    for (const QString& w : r.warnings)
        warn(w);
    const core::DocumentState& doc = *r.state;
    // The divider comes from the loaded document's settings, whereas import uses the program's.
    const std::string& div = r.settings.RubyDiv;
    // Ruby kept in side files is read from the document folder.
    std::unordered_map<std::string, std::string> texts;
    // emplace keeps the first item under a title, so a later item with the same title is never
    // stored, and lookups return the first item's text.
    for (const core::Qyreth_Data& d : doc.Data)
        texts.emplace(d.Title, doc.RubyFileMode == 1
                                   ? mainwin::textWithSideFile(
                                         d.Text, core::itemRubyPath(doc.CurDirectory, d.Title), div)
                                   : d.Text);
    // The returned pointer aims into texts, which outlives the ExportHierText call. An unknown
    // title gives nullptr.
    const core::HierTextLookup lookup = [&texts](const std::string& title) -> const std::string* {
        const auto it = texts.find(title);
        return it == texts.end() ? nullptr : &it->second;
    };
    const core::HierExportResult e = core::ExportHierText(out, r.tree, lookup, type, div);
    if (!e.ok)
        return refuse(e.error);
    // Misread characters only draw a warning: the export still exits 0.
    if (!e.misread.empty())
        warn(core::misreadWarning(e.misread));
    return 0;
}

int importText(const QString& in, const QString& document, int type,
               const core::QyrethSettings& settings) {
    // The target is checked before the input is read, so a bad target is refused without touching
    // IN.txt.
    const core::SaveAsTarget target = core::saveAsTarget(document);
    if (!target.ok)
        return refuse(target.error);
    const core::QyrethSettings& look = settings;
    const core::DocumentState none(QString(), QDateTime::currentDateTime());
    core::HierImportResult r = core::ImportHierText(in, none, type, look.RubyDiv);
    if (!r.ok)
        return refuse(r.error);
    const core::SaveResult saved = core::SaveDataAs(document, *r.state, look, r.tree);
    if (!saved.ok)
        return refuse(saved.error);
    // After a successful save, each item prints as level, title converted from CP932 to UTF-8, and
    // text length in bytes, separated by tabs.
    for (const core::HierItem& item : r.items)
        std::printf("%d\t%s\t%zu\n", item.Level,
                    platform::toUnicode(item.Title).toUtf8().constData(), item.Text.size());
    return 0;
}

} // namespace

std::optional<int> runTextBatch(int argc, char* argv[]) {
    QStringList args;
    // args starts at argv[1], so args[0] is the batch option.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty() ||
        (args[0] != QLatin1String("--export-text") && args[0] != QLatin1String("--import-text")))
        return std::nullopt;
    // The core application is created only once the option is confirmed, and it lives until this
    // function returns.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Qyreth"));
    const bool exporting = args[0] == QLatin1String("--export-text");
    // Exactly three arguments are allowed, or five with --ruby-type fourth, as in "--export-text
    // out.txt doc --ruby-type 2".
    if (args.size() != 3 && !(args.size() == 5 && args[3] == QLatin1String("--ruby-type")))
        return usage(QStringLiteral("wrong arguments for %1").arg(args[0]));
    const core::QyrethSettings settings = programSettings();
    int type = exporting ? settings.ExportRubyType : settings.ImportRubyType;
    const int lowest = exporting ? 0 : 1;
    // An out-of-range setting falls back to 1. For example, an ImportRubyType of 0 becomes 1,
    // because import's lowest allowed type is 1.
    if (type < lowest || type > 2)
        type = 1;
    if (args.size() == 5) {
        bool ok = false;
        // An explicit type replaces the setting with no fallback: "abc" or 3 ends in usage with
        // exit 2.
        type = args[4].toInt(&ok);
        if (!ok || type < lowest || type > 2)
            return usage(QStringLiteral("--ruby-type must be %1 to 2").arg(lowest));
    }
    if (exporting)
        return exportText(args[1], args[2], type);
    return importText(args[1], args[2], type, settings);
}

} // namespace app
