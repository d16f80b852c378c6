#pragma once
// The settings file: CP932 text with CR LF line ends, sections "[Name]" and
// "Key=Value" lines. Reading is tolerant (LF alone, blank lines, spaces around
// '=', any letter case in names); unknown keys are ignored and a missing or
// unreadable key keeps the value already in the settings.

#include "Settings.h"

#include <QString>
#include <string>

namespace core {

/// Reads every key of path into s; keys not in the file (or with text that
/// does not read as their type, or that SettingsFileText could not write
/// back: a text with a line break, a path CP932 cannot hold) keep the value
/// s has, so pass defaultSettings(). False, with s unchanged, when the file cannot be read.
bool LoadSettingsFile(const QString& path, QyrethSettings& s);

/// Reads only [Config] Config; false when the file or the key is missing.
bool ReadConfigFlag(const QString& path);

/// The whole settings file for s, as written. A value with a line break, or a
/// path CP932 cannot hold, is left out (it reads back as its default); such
/// recent files are dropped from the list.
std::string SettingsFileText(const QyrethSettings& s);

/// Writes every key of s to path, replacing the file only when complete.
/// False when it cannot be written (the old file stays).
bool SaveSettingsFile(const QString& path, const QyrethSettings& s);

/// Sets [Config] Config in path and keeps every other line of the file as it
/// is (the file is created when missing). False when it cannot be written.
bool SaveConfigFlag(const QString& path, bool config);

} // namespace core
