// qy-settings: reads a settings file or a configuration file, prints the
// settings it gives as the settings file's text (UTF-8, "[Section]" and
// "Key=Value" lines in written order) and can write them out in either form.
//
//   qy-settings (--ini FILE | --cfg FILE) [--write-ini OUT] [--write-cfg OUT]
//
// Exit 0 done, 1 a file could not be read or written (one line on stderr),
// 2 usage. Needs no display.
#include "core/ConfigFile.h"
#include "core/SettingsFile.h"
#include "mainwin/CommandTable.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

int usage() {
    std::fputs("usage: qy-settings (--ini FILE | --cfg FILE) [--write-ini OUT] [--write-cfg OUT]\n",
               stderr);
    return 2;
}

int refuse(const QString& why) {
    std::fprintf(stderr, "qy-settings: %s\n", why.toUtf8().constData());
    return 1;
}

core::ShortCutCodes builtInShortCuts() {
    core::ShortCutCodes codes{};
    const auto order = mainwin::shortCutOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (const mainwin::CommandSpec* c = mainwin::findCommand(order[i]))
            codes[i] = c->shortCut;
    return codes;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString ini, cfg, writeIni, writeCfg;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage();
        const QString& opt = args[i];
        QString* target = opt == QLatin1String("--ini")         ? &ini
                          : opt == QLatin1String("--cfg")       ? &cfg
                          : opt == QLatin1String("--write-ini") ? &writeIni
                          : opt == QLatin1String("--write-cfg") ? &writeCfg
                                                                : nullptr;
        if (!target || !target->isEmpty())
            return usage();
        *target = args[i + 1];
    }
    if (ini.isEmpty() == cfg.isEmpty())
        return usage();

    core::QyrethSettings s = core::defaultSettings(
        platform::ProgramFolder::siblingProgram(QStringLiteral("Folioset.exe")),
        builtInShortCuts());
    if (!ini.isEmpty()) {
        if (!core::LoadSettingsFile(ini, s))
            return refuse(QStringLiteral("cannot read settings file %1").arg(ini));
    } else {
        QString error;
        if (!core::ReadConfigFile(cfg, s, &error))
            return refuse(
                QStringLiteral("cannot read configuration file %1%2")
                    .arg(cfg, error.isEmpty() ? QString() : QStringLiteral(" (damaged)")));
    }

    if (!writeIni.isEmpty() && !core::SaveSettingsFile(writeIni, s))
        return refuse(QStringLiteral("cannot write %1").arg(writeIni));
    if (!writeCfg.isEmpty()) {
        QString error;
        if (!core::WriteConfigFile(writeCfg, s, &error))
            return refuse(QStringLiteral("cannot write %1").arg(writeCfg));
    }

    QString text = platform::toUnicode(core::SettingsFileText(s));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray out = text.toUtf8();
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
