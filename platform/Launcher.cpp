/*
 * Starts an executable directly with its arguments, detached, after checking that the path names
 * an existing executable file; failures return false with a Japanese sentence naming the program.
 */
#include "Launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {

bool startProgram(const QString& program, const QStringList& arguments, QString* error) {
    QFileInfo info(program);
    if (!info.exists() || !info.isFile() || !info.isExecutable()) {
        if (error)
            *error = QStringLiteral("%1 が見つかりません.").arg(program);
        return false;
    }
    QProcess process;
    // The absolute path is passed, so the program that was checked is the one started.
    process.setProgram(info.absoluteFilePath());
    process.setArguments(arguments);
    if (!process.startDetached()) {
        if (error)
            *error = QStringLiteral("%1 を起動できません.").arg(program);
        return false;
    }
    return true;
}

} // namespace platform
