#pragma once

#include "catalogue/optionlists.h"
#include "common/itemunit.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where a LoRa module form puts its rights-gated "滚码ID(HEX)" row.
enum class RollRowPlace { AfterUartBaudrate, BeforeGroup, None };

// How one LoRa module form differs from the common template (RM1104's).
struct LoraFormTraits {
    // "重启设备" before "获取参数", each keeping its index.
    bool swappedButtons = false;
    int channelStepMinimum = 10;
    bool downChannelRow = false;
    // Index of "无线波特率"; the rows after it count on from there.
    int firstRadioIndex = 8;
    QStringList rfBaudOptions = optionLists::rfBaudrates();
    int rfBaudIndex = 2;
    QStringList powerOptions = optionLists::numberSteps(-9, 22, 1, QStringLiteral("dBm"));
    QString powerDefault = QStringLiteral("0dBm");
    QStringList bands = optionLists::sevenBands();
    QString bandDefault = QStringLiteral("433");
    QStringList protocols = optionLists::protocolModes();
    QString protocolDefault = QStringLiteral("数据包协议");
    bool uartOutputRow = true;
    // "目标ID(HEX)" and "分组(HEX)"; without them "设备ID(HEX)" ends the tab.
    bool targetAndGroupRows = true;
    RollRowPlace rollRow = RollRowPlace::AfterUartBaudrate;
};

// The members whose differences recur: swapped buttons, five bands and the
// roll row before the group row.
LoraFormTraits lateRollTraits();

// The rows of one LoRa module form at the given rights level.
QList<itemUnit_ts> loraModuleRows(const LoraFormTraits& traits, int userClientLevel);

// RM0706 and RM0706_NEW share their rows.
LoraFormTraits rm0706FormTraits();
