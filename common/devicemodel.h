/*
 * Declares the descriptor of one device model: its identity texts, each option list paired with
 * the index of its current entry, the form rows in paramsList, and the page widget built for it.
 */
#pragma once

#include "common/itemunit.h"
#include "common/tabunit.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// One device model: identity, value-to-text option lists, form rows, page.
struct deviceModel_ts {
    // Equals the model's position in the registry, as registry.cpp fills it.
    quint8 deviceType = 0;
    QString modelName;
    QString chipName;
    QString maxTxPower;
    QString supplyVoltage;
    QString imagePath;
    QString remark;
    quint8 reservedFlag = 0;
    // Each list is paired with the index field that follows it.
    QStringList uartBaudList;
    int reservedValue1 = 0;
    int reservedValue2 = 0;
    int uartBaudIndex = 0;
    QStringList rfBaudList;
    int rfBaudIndex = 0;
    QStringList rfPowerList;
    int rfPowerIndex = 0;
    QStringList uartOutputList;
    int uartOutputIndex = 0;
    QStringList protocolModeList;
    int protocolModeIndex = 0;
    QList<tabUnit_ts> tabList;
    QList<itemUnit_ts> paramsList;
    QWidget* formWidget = nullptr;
};
