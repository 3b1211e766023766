#include "platform/appsettings.h"

#include "platform/paths.h"

std::unique_ptr<QSettings> openAppSettings()
{
    return std::make_unique<QSettings>(platformPaths::settingsFile(), QSettings::IniFormat);
}

QString apiBaseUrl()
{
    return openAppSettings()->value(QStringLiteral("api_baseUrl")).toString();
}

QString apiUpdateAccount()
{
    return openAppSettings()->value(QStringLiteral("api_updateAccount")).toString();
}
