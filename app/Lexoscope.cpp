// Lexoscope: the text analyzer.
#include "CommandLine.h"
#include "analyzer/TFormLexoscope.h"

#include "platform/FontNames.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (auto info = app::informationRequest(
            args, QStringLiteral("Lexoscope"),
            QStringLiteral("Usage: Lexoscope [FILE]\n"
                           "Counts and graphs the statistics of a Shift-JIS text.\n"))) {
        std::fputs(info->toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lexoscope"));
    QApplication::setFont(platform::uiFont());
    platform::installJapaneseTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/qyreth.png")));
    // The rest of the command line is the input file's path.
    analyzer::TFormMain form(args.mid(1).join(QLatin1Char(' ')));
    form.show();
    return QApplication::exec();
}
