#include "SettingsStartup.h"

#include "ConfigFile.h"
#include "SettingsFile.h"

namespace core {

SettingsSource LoadSettings(const QString& iniPath, const QString& configPath, QyrethSettings& s,
                            QString* error) {
    if (error)
        error->clear();
    if (ReadConfigFlag(iniPath)) {
        QyrethSettings fromConfig = s;
        if (ReadConfigFile(configPath, fromConfig, error)) {
            fromConfig.Config = true;
            s = std::move(fromConfig);
            return SettingsSource::ConfigFile;
        }
    }
    return LoadSettingsFile(iniPath, s) ? SettingsSource::SettingsFile : SettingsSource::Defaults;
}

bool SaveSettings(const QString& iniPath, const QString& configPath, const QyrethSettings& s,
                  QString* error) {
    if (error)
        error->clear();
    if (s.Config && WriteConfigFile(configPath, s, error))
        return SaveConfigFlag(iniPath, true);
    return SaveSettingsFile(iniPath, s);
}

} // namespace core
