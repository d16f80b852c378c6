#pragma once
// File access shared by the settings file and the configuration file:
// bounded whole-file reads and writes that replace a file only when complete.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace core {

/// The bytes of a file of at most maxBytes; nothing when it cannot be opened,
/// cannot be read or is larger.
std::optional<std::string> readWholeFile(const QString& path, qint64 maxBytes);

enum class WriteResult {
    Written,
    NotCreated, ///< the file beside the target could not be created
    Failed,     ///< writing or replacing failed; the target is as it was
};

/// Writes bytes beside path and renames the result into place, so path holds
/// either its old content or all of the new one.
WriteResult writeFileReplacing(const QString& path, std::string_view bytes);

} // namespace core
