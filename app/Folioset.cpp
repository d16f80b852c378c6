// Folioset: the print program.
#include "CommandLine.h"
#include "print/PrintCommand.h"
#include "print/PrintData.h"
#include "print/TFormFolioset.h"

#include "platform/FontNames.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <cstdio>

namespace {

/// The pages --print prints: the hand-off read and laid out with the format,
/// drawn as the preview draws them. Until the page drawing is joined here a
/// hand-off is refused with a reason instead of printing blank sheets.
print::BatchLoader batchPageLoader() {
    return [](const QString& handoff, const QString&, print::BatchPages&, QString* error) {
        print::PrintJob job;
        if (!print::loadHandoff(handoff, job, error))
            return false;
        *error = QStringLiteral("%1: ページを描く機能がまだ組み込まれていません.").arg(handoff);
        return false;
    };
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (auto info = app::informationRequest(
            args, QStringLiteral("Folioset"),
            QStringLiteral("Usage: Folioset [ZPreData.dat]\n"
                           "Lays texts out as manuscript pages, previews and prints them.\n"))) {
        std::fputs(info->toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (args.contains(QStringLiteral("--print"))) {
        // Batch printing draws pages but needs no display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication batch(argc, argv);
        QGuiApplication::setFont(platform::uiFont());
        std::string out, err;
        const int code = print::printCommand(args.mid(1), batchPageLoader(), out, err);
        std::fputs(out.c_str(), stdout);
        std::fputs(err.c_str(), stderr);
        return code;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FoliosetZ"));
    QApplication::setFont(platform::uiFont());
    platform::installJapaneseTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/qyreth.png")));
    print::TFormFolioset form(print::handOffArgument(args));
    form.show();
    return QApplication::exec();
}
