#include "SettingsStartup.h"

#include "ConfigFile.h"
#include "SettingsFile.h"

#include <QFileInfo>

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
    if (!s.Config)
        return SaveSettingsFile(iniPath, s);
    QString configError;
    if (WriteConfigFile(configPath, s, &configError))
        return SaveConfigFlag(iniPath, true);
    // Every key goes to the settings file instead. An older configuration
    // file left in place would be read at the next start before it, so the
    // settings file then turns the configuration file off, and the user hears
    // that it could not be written.
    const bool stale = QFileInfo::exists(configPath);
    if (stale && configError.isEmpty())
        configError = configFileWriteErrorText(configPath);
    QyrethSettings toIni = s;
    toIni.Config = !stale;
    const bool saved = SaveSettingsFile(iniPath, toIni);
    if (error)
        *error = configError;
    return saved && configError.isEmpty();
}

} // namespace core
