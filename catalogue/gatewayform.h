#pragma once

#include "common/itemunit.h"

#include <QList>
#include <QString>
#include <QStringList>

// How GW_D48 and GW_D48B differ in their common form.
struct GatewayFormTraits {
    QString uartBaudrateKey;
    QStringList powerOptions;
    QStringList spreadingFactors;
    QStringList bandwidths;
    // The device-IP row gets a "PING" Set button and a Read button.
    bool pingDeviceIp;
};

// The rows of a gateway form at the given rights level.
QList<itemUnit_ts> gatewayRows(const GatewayFormTraits& traits, int userClientLevel);

QStringList gatewayRemarkLines();
