// Lexoscope: the text analyzer.
#include "CommandLine.h"
#include "analyzer/BatchFace.h"
#include "analyzer/TFormLexoscope.h"

#include "platform/FontNames.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>

// Checks run in order: an information request first, then a batch, and only then the window. A
// batch never constructs a QApplication.
int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // When informationRequest yields text, it goes to stdout in the local encoding and the program
    // exits 0 before any application object exists.
    if (auto info = app::informationRequest(
            args, QStringLiteral("Lexoscope"),
            QStringLiteral(
                "Usage: Lexoscope [FILE]\n"
                "       Lexoscope --stat [--by page|paragraph|sentence|passage]\n"
                "                 [--chars N --lines M] [--word W | --regex CMD]\n"
                "                 [--start S --end E] [--graph OUT.png|OUT.svg] FILE\n"
                "       Lexoscope --extract START END FILE\n"
                "Counts and graphs the statistics of a Shift-JIS text. --stat prints the\n"
                "units with their measures, the averages and the status text (by page the\n"
                "average and graph are of 出現数); --extract prints the passages from a\n"
                "match of START through the next match of END.\n"))) {
        std::fputs(info->toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (analyzer::isBatchRequest(args)) {
        // The batch writes nothing but its output: the toolkit's notes are dropped.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            // Only critical and fatal messages reach stderr; debug, info and warning messages are
            // swallowed.
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
        });
        // No display: the graph, when asked for, is drawn offscreen.
        std::unique_ptr<QCoreApplication> application;
        // An existing QT_QPA_PLATFORM is left as set. The variable must be in place before the
        // QGuiApplication is constructed, because the platform is chosen then.
        if (analyzer::batchNeedsGraphics(args)) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            application = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            application = std::make_unique<QCoreApplication>(argc, argv);
        }
        // The application object held in the unique_ptr lives until runBatch returns; runBatch's
        // result is the exit code.
        return analyzer::runBatch(args, stdout, stderr);
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lexoscope"));
    QApplication::setFont(platform::uiFont());
    platform::installJapaneseTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/qyreth.png")));
    // The rest of the command line is the input file's path.
    analyzer::TFormMain form(args.mid(1).join(QLatin1Char(' ')));
    // exec runs the event loop, and its return value becomes the exit code.
    form.show();
    return QApplication::exec();
}
