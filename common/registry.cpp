/*
 * Defines the shared model registry and the application identity strings.
 */
#include "common/registry.h"

namespace {
QList<deviceModel_ts> defaultRegistry()
{
    QList<deviceModel_ts> list;
    list.reserve(deviceModelCount);
    for (int i = 0; i < deviceModelCount; ++i) {
        deviceModel_ts model;
        model.deviceType = quint8(i);
        list.append(model);
    }
    return list;
}
}

QString currentAppVersion = QStringLiteral("202508121621");
QString appDeveloper = QStringLiteral("brivon 软件组");
QString appOwner = QStringLiteral("brivon");
QList<deviceModel_ts> shownModelList;
// Initialized during static construction with deviceModelCount empty models, each with deviceType
// equal to its index.
QList<deviceModel_ts> deviceModelList = defaultRegistry();
