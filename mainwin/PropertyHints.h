#pragma once
// The one-line explanations the properties dialog shows in its hint panel
// for the control under the mouse, in the order the controls get them.

#include <span>

namespace mainwin {

struct PropertyHint {
    const char* control; ///< the control's object name
    const char* hint;    ///< UTF-8
};

/// The 82 hints.
std::span<const PropertyHint> propertyHints();

} // namespace mainwin
