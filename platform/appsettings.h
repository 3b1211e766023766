#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The program's INI settings file, opened at its platform location.
std::unique_ptr<QSettings> openAppSettings();

// The maker's API: base address (scheme, host, optional port, no trailing
// "/") and the account identifier of the update query. Both are empty by
// default; with an empty base address no request is sent.
QString apiBaseUrl();
QString apiUpdateAccount();
