#pragma once
// The display settings a document carries are part of the one settings
// record: a .qy header is read into a QyrethSettings and its values taken
// over with copyHeaderFields (QyFile.h).

#include "core/Settings.h"

namespace core {
using DocSettings = QyrethSettings;
} // namespace core
