// Folioset: the print program.
#include "CommandLine.h"
#include "FoliosetBatch.h"
#include "print/TFormFolioset.h"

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
            args, QStringLiteral("Folioset"),
            QStringLiteral("Usage: Folioset [ZPreData.dat]\n"
                           "       Folioset --pdf OUT.pdf [--format FILE.pcf] HANDOFF\n"
                           "       Folioset --layout [--format FILE.pcf] HANDOFF\n"
                           "Lays texts out as manuscript pages, previews and prints them.\n"))) {
        std::fputs(info->toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (app::isFoliosetBatch(args))
        return app::runFoliosetBatch(argc, argv, args);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FoliosetZ"));
    QApplication::setFont(platform::uiFont());
    platform::installJapaneseTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/qyreth.png")));
    print::TFormFolioset form(print::handOffArgument(args));
    form.show();
    return QApplication::exec();
}
