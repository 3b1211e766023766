#pragma once

// Stores an MQTT profile "lab" aimed at a local broker, chosen at start.

#include "platform/appsettings.h"

#include <QSettings>
#include <QStringList>

namespace testkit {

// With a gateway id, also lists it and chooses it.
inline void storeMqttProfile(quint16 brokerPort, const QString& gatewayId = QString())
{
    auto settings = openAppSettings();
    settings->setValue("mqtt_profileNameList", QStringList{"lab"});
    settings->setValue("mqtt_profileName", "lab");
    settings->setValue("lab_mqtt_brokerAddress", "127.0.0.1");
    settings->setValue("lab_mqtt_port", QString::number(brokerPort));
    if (!gatewayId.isEmpty()) {
        settings->setValue("mqtt_gatewayIdList", QStringList{gatewayId});
        settings->setValue("mqtt_gatewayId", gatewayId);
    }
    settings->sync();
}

}
