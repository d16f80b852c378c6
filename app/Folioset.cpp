// Folioset: the print program.
#include "CommandLine.h"
#include "FoliosetBatch.h"
#include "print/PrintCommand.h"
#include "print/TFormFolioset.h"

#include "platform/FontNames.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <cstdio>

// Order of dispatch: help or version first, then --print anywhere in the arguments, then --pdf or
// --layout as the first argument, and otherwise the window.
int main(int argc, char* argv[]) {
    QStringList args;
    // Arguments are decoded with the local 8-bit encoding.
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (auto info = app::informationRequest(
            args, QStringLiteral("Folioset"),
            QStringLiteral(
                "Usage: Folioset [ZPreData.dat]\n"
                "       Folioset --pdf OUT.pdf [--format FILE.pcf] HANDOFF\n"
                "       Folioset --layout [--format FILE.pcf] HANDOFF\n"
                "       Folioset --print QUEUE [--format FILE.pcf] [--nup 2|4] [--across]\n"
                "                [--pages odd|even] HANDOFF\n"
                "Lays texts out as manuscript pages, previews and prints them.\n"))) {
        // Help or version text goes to stdout with exit code 0.
        std::fputs(info->toLocal8Bit().constData(), stdout);
        return 0;
    }
    // --print is looked for anywhere, ahead of the batch check.
    if (args.contains(QStringLiteral("--print"))) {
        // Batch printing draws pages but needs no display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication batch(argc, argv);
        QGuiApplication::setFont(platform::uiFont());
        std::string out, err;
        // args.mid(1) drops the program name.
        const int code = print::printCommand(args.mid(1), app::printPageLoader(), out, err);
        // Both streams are written whatever the exit code.
        std::fputs(out.c_str(), stdout);
        std::fputs(err.c_str(), stderr);
        return code;
    }
    if (app::isFoliosetBatch(args))
        return app::runFoliosetBatch(argc, argv, args);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FoliosetZ"));
    QApplication::setFont(platform::uiFont());
    platform::installJapaneseTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/qyreth.png")));
    // The form gets the hand-off taken from the arguments by print::handOffArgument.
    print::TFormFolioset form(print::handOffArgument(args));
    form.show();
    return QApplication::exec();
}
