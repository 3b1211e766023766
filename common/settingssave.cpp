#include "common/settingssave.h"

#include "common/logdisplay.h"
#include "platform/appsettings.h"

#include <QDebug>
#include <QSettings>

namespace {
// One for the program: the serial row, the MQTT dialog and the account
// write the same file.
bool failureLogged = false;
QString unloggedFailure;

void logFailure(const QString& path)
{
    const QString line = QStringLiteral("配置文件保存失败：") + path;
    if (logDisplay_ui)
        logDisplay_ui->set(line);
    else
        unloggedFailure = line;
}
}

bool saveAppSettings(QSettings& settings)
{
    settings.sync();
    // A QSettings keeps the first error it ever met. A fresh one shares the
    // file's pending changes, so its sync tells whether all of them are out.
    auto check = openAppSettings();
    check->sync();
    const bool saved = check->status() == QSettings::NoError;
    if (saved) {
        failureLogged = false;
        unloggedFailure.clear();
        return true;
    }
    qDebug() << "settings file not saved:" << check->fileName();
    if (!failureLogged) {
        failureLogged = true;
        logFailure(check->fileName());
    }
    return false;
}

void logEarlierSettingsFailure()
{
    if (unloggedFailure.isEmpty() || !logDisplay_ui)
        return;
    logDisplay_ui->set(unloggedFailure);
    unloggedFailure.clear();
}
