#pragma once
// An item text kept with its ruby in a side file, as text with inline notation.

#include <QString>
#include <string>
#include <string_view>

namespace mainwin {

/// The text with the side file's annotations written in as notation; the
/// text itself when there is no side file, it cannot be read, or it holds no
/// annotations.
std::string textWithSideFile(const std::string& text, const QString& rubyFile,
                             std::string_view rubyDiv);

} // namespace mainwin
