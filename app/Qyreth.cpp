// Qyreth: the main program.
#include "CommandLine.h"
#include "CountCommand.h"
#include "FindCommand.h"
#include "TextBatch.h"
#include "mainwin/TFormMain.h"
#include "platform/ProgramFolder.h"
#include "platform/TerminationSignals.h"

#include "platform/FontNames.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QIcon>
#include <cstdio>

namespace {

const char kUsage[] = "Usage: Qyreth [--help] [--version] [DOCUMENT]\n"
                      "       Qyreth --count [--sheet | --page CHARSxLINES] [--tree] DOCUMENT\n"
                      "       Qyreth --export-text OUT.txt DOCUMENT [--ruby-type 0|1|2]\n"
                      "       Qyreth --import-text IN.txt NEWDOCUMENT [--ruby-type 1|2]\n"
                      "       Qyreth --find PATTERN [--regex | --ruby] DOCUMENT\n"
                      "       Qyreth --replace PATTERN REPLACEMENT [--regex] DOCUMENT OUT\n"
                      "\n"
                      "Qyreth keeps one work as many titled texts on a board of cards,\n"
                      "an outline tree and an icon sheet, with a horizontal and vertical editor.\n"
                      "DOCUMENT is a document's .qy file or its folder.\n"
                      "--count prints each item's manuscript count (index, title, sheets\n"
                      "or pages, lines) and the total, in the document's unit, 20x20 sheets\n"
                      "(--sheet) or the given page; --tree lists the outline's branches.\n"
                      "--find prints every hit (index, title, paragraph, byte offset, match);\n"
                      "--replace also writes the document with every hit replaced to OUT.\n"
                      "\n"
                      "Settings and working files live in $QYRETH_HOME when it is set,\n"
                      "otherwise in the Qyreth folder of the user's data folder.\n";

} // namespace

// Each batch check comes before the argument check at the end. A batch's options would otherwise
// be rejected there as unexpected.
int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (auto info =
            app::informationRequest(args, QStringLiteral("Qyreth"), QString::fromUtf8(kUsage))) {
        std::fputs(info->toLocal8Bit().constData(), stdout);
        return 0;
    }
    // The count's output is gathered into strings and written only after it finishes, stdout first
    // and then stderr, and its code is returned without opening a window.
    if (app::isCountRequest(args)) {
        // No display and nothing written: only the table and a reason.
        QCoreApplication core(argc, argv);
        std::string out, err;
        const int code = app::runCountCommand(args, out, err);
        std::fputs(out.c_str(), stdout);
        std::fputs(err.c_str(), stderr);
        return code;
    }
    // Same shape as the count: a core application only, buffered output, and the command's code as
    // the exit code.
    if (app::isFindRequest(args)) {
        QCoreApplication core(argc, argv);
        std::string out, err;
        const int code = app::runFindCommand(args, out, err);
        std::fputs(out.c_str(), stdout);
        std::fputs(err.c_str(), stderr);
        return code;
    }
    // runTextBatch builds its own core application, and returns nothing when argv[1] is neither
    // --export-text nor --import-text.
    if (const std::optional<int> batch = app::runTextBatch(argc, argv))
        return *batch;
    // Only one plain path may remain. "Qyreth a b" gives args of size 3 and reports argv[2], "b";
    // "Qyreth -x" gives size 2 with a leading dash and reports "-x". Both exit 2.
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "Qyreth: unexpected argument '%s'\n%s", argv[args.size() - 1], kUsage);
        return 2;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qyreth"));
    QApplication::setFont(platform::uiFont());
    platform::installJapaneseTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/qyreth.png")));

    mainwin::StartOptions options;
    // Stale work folders are removed before workDir() is read for this run.
    platform::ProgramFolder::removeStaleWorkDirs();
    options.workDir = platform::ProgramFolder::workDir();
    // root() is joined without a separator, so it is expected to end in one.
    options.handOffDir = platform::ProgramFolder::root() + QStringLiteral("Temp/");
    options.autoSaveDir = platform::ProgramFolder::root() + QStringLiteral("AutoSave/");
    options.settingsFile = platform::ProgramFolder::root() + QStringLiteral("Qyreth.ini");
    options.configFile = platform::ProgramFolder::root() + QStringLiteral("QYConfig");
    options.started = QDateTime::currentDateTime();
    mainwin::TFormMain formMain(options);
    formMain.show();
    // The document opens after the window is shown. The check above guarantees that args[1] is not
    // an option.
    if (args.size() == 2)
        formMain.openDocument(args[1]);
    // The handler closes every window, which lets exec return normally.
    platform::installTerminationHandler([] { QApplication::closeAllWindows(); });
    return QApplication::exec();
}
