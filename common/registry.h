#pragma once

#include "common/devicemodel.h"

#include <QList>
#include <QString>

constexpr int deviceModelCount = 30;
constexpr int placeholderModelIndex = 29;

// The registry of models, indexed by deviceType. Filled once while the main
// window is built; from the first assignment of shownModelList on it is read
// only through const access, because the model pages keep the addresses of
// its paramsList members and a detach would leave them dangling.
extern QList<deviceModel_ts> deviceModelList;
extern QList<deviceModel_ts> shownModelList;

extern QString currentAppVersion;
extern QString appOwner;
extern QString appDeveloper;

// Read-only view of the registry.
inline const QList<deviceModel_ts>& registryView() { return deviceModelList; }
