/*
 * Builds the settings file and loader folder paths. On Windows these are fixed public folders;
 * elsewhere they are the writable generic config or data location from QStandardPaths plus a
 * subfolder.
 */
#include "platform/paths.h"

#include <QStandardPaths>

namespace platformPaths {

QString settingsFile()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Users/Public/brivon/config.ini");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/brivon/config.ini");
#endif
}

QString loaderFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Users/Public/NOVIR-LOADER");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/NOVIR-LOADER");
#endif
}

}
