/*
 * Opens the settings file in the program's own INI format and reads two API strings from it; each
 * read opens a new QSettings.
 */
#include "platform/appsettings.h"

#include "platform/paths.h"
#include "platform/settingsformat.h"

std::unique_ptr<QSettings> openAppSettings()
{
    return std::make_unique<QSettings>(platformPaths::settingsFile(), settingsFormat::format());
}

QString apiBaseUrl()
{
    return openAppSettings()->value(QStringLiteral("api_baseUrl")).toString();
}

QString apiUpdateAccount()
{
    return openAppSettings()->value(QStringLiteral("api_updateAccount")).toString();
}
