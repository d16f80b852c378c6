#pragma once
// --help and --version, shared by the three programs.

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

/// When the arguments ask for help or the version, the text to print and
/// exit with; otherwise nothing. usage is the program's usage text.
std::optional<QString> informationRequest(const QStringList& arguments, const QString& program,
                                          const QString& usage);

} // namespace app
