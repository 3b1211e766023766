#pragma once

class QSettings;

// Every write of the settings file ends here. Writes the pending changes of
// a settings object from openAppSettings() to the file and tells whether the
// file now holds them. A failure is logged once ("配置文件保存失败：" and the
// file's path), and again only after a later save succeeded; the values stay
// in use for this run and go out with the next save that succeeds.
bool saveAppSettings(QSettings& settings);

// Logs a failure met before the log view existed; the window calls it once
// the view is there.
void logEarlierSettingsFailure();
