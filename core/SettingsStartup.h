#pragma once
// Which file the settings come from at start and go to at close: the
// settings file, or the configuration file when the settings file's
// [Config] Config is 1.

#include "Settings.h"

#include <QString>

namespace core {

enum class SettingsSource {
    Defaults,     ///< neither file could be read
    SettingsFile, ///< the settings file
    ConfigFile,   ///< the configuration file
};

/// Start-up: reads [Config] Config from iniPath; when it is 1 and configPath
/// reads well, s takes the configuration file (with Config = true) and
/// nothing else is read. Otherwise s takes every key of the settings file.
/// error is set when the configuration file was there but could not be read
/// (the caller shows it); a missing configuration file sets no error.
/// Pass s filled by defaultSettings().
SettingsSource LoadSettings(const QString& iniPath, const QString& configPath, QyrethSettings& s,
                            QString* error);

/// Close: with s.Config set, writes configPath and then only the [Config] key
/// of iniPath (its other lines stay); when the configuration file cannot be
/// written, or Config is 0, writes every key to iniPath. When an older
/// configuration file stays in place, that settings file says Config = 0 so
/// that the next start reads the newest settings. error is set when the
/// configuration file failed while being written or an older one stays (the
/// caller shows it). False when the settings could not be stored at all, or
/// not in the file chosen (error then says why).
bool SaveSettings(const QString& iniPath, const QString& configPath, const QyrethSettings& s,
                  QString* error);

} // namespace core
