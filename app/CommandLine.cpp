/*
 * Scans the arguments after the program name and answers the first help or version flag found, so
 * "--version -h" yields the version line and "-h --version" yields the usage text.
 */
#include "CommandLine.h"

namespace app {

std::optional<QString> informationRequest(const QStringList& arguments, const QString& program,
                                          const QString& usage) {
    for (const QString& a : arguments.mid(1)) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return usage;
        if (a == QLatin1String("--version"))
            return program + QLatin1Char(' ') + QStringLiteral(QYRETH_VERSION) + QLatin1Char('\n');
    }
    return std::nullopt;
}

} // namespace app
