#pragma once
// The storage side of autosave: the interval kept in range and the autosave
// folder with its own complete file set.

#include <QString>
#include <cstdint>

namespace core {

inline constexpr std::int32_t kAutoSaveMinMs = 60 * 1000;
inline constexpr std::int32_t kAutoSaveMaxMs = 3600 * 1000;

/// The interval from a settings file kept within 60 to 3600 seconds (a zero
/// or negative value would make the timer fire continuously).
std::int32_t clampAutoSaveInterval(std::int64_t ms);

struct AutoSaveTarget {
    bool ok = false;
    QString folder;   ///< base + "AutoSave"
    QString fileName; ///< folder + "/AutoSave.qy"
};

/// The autosave folder under base (the program's folder), created together
/// with its Temp folder when missing; ok false when either cannot be made.
AutoSaveTarget prepareAutoSaveFolder(const QString& base);

/// Removes the autosave folder under base with its Temp folder and the
/// files of both; false when something stays.
bool removeAutoSaveFolder(const QString& base);

} // namespace core
