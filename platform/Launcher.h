#pragma once
// Starting another program: the executable is started directly with its
// arguments, never through a shell, and the caller does not wait for it.

#include <QString>
#include <QStringList>

namespace platform {

/// Starts program with the given arguments, detached. On failure returns
/// false and, when error is given, a sentence saying why.
bool startProgram(const QString& program, const QStringList& arguments, QString* error = nullptr);

} // namespace platform
