/*
 * Builds the rows of a LoRa module form from a LoraFormTraits, so each model states only how it
 * differs from the defaults. loraModuleRows appends, in order, the command buttons and channel
 * spins, four radio combos, the UART rows and the ID rows. From the radio combos on, indexes are
 * numbered upward from firstRadioIndex, and the roll-code row goes where rollRow says.
 * lateRollTraits is the shared starting point of RM0403, RM0605 and RM0706.
 */
#include "catalogue/loramoduleform.h"

#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

// Returns defaults except three fields: swapped buttons, the five-band list and the roll row
// before "分组(HEX)".
LoraFormTraits lateRollTraits()
{
    LoraFormTraits traits;
    traits.swappedButtons = true;
    traits.bands = optionLists::fiveBands();
    traits.rollRow = RollRowPlace::BeforeGroup;
    return traits;
}

QList<itemUnit_ts> loraModuleRows(const LoraFormTraits& t, int userClientLevel)
{
    QList<itemUnit_ts> rows;
    // Requires both level 255 or above and a placement; with None (as in RM1102) no level shows
    // the roll row.
    const bool rollAllowed = userClientLevel >= USER_LEVEL_MAIN_CONFIG && t.rollRow != RollRowPlace::None;

    //        index widget  min  max step value cur set read common text tab tabName key setText default options caption
    const itemUnit_ts getParams   {2, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "get_params", "", "", {}, "获取参数"};
    // Both buttons are built first, so swappedButtons changes only their order; each keeps its
    // index, 2 or 3.
    const itemUnit_ts resetDevice {3, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "reset_device", "", "", {}, "重启设备"};
    appendRows(rows, {
        {0, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "config_mode", "", "", {}, "进入配置模式"},
        {1, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "resetFactory", "", "", {}, "恢复出厂设置"},
        t.swappedButtons ? resetDevice : getParams,
        t.swappedButtons ? getParams : resetDevice,
        {4, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "test_carrywave", "", "", {}, "单载波测试"},
        {5, Spin, t.channelStepMinimum, 255, 1, 100, 0, 1, 0, 0, "", 0, "", "set_channelStep", "", "", {}, "信道间隔"},
        {6, Spin, 0, 255, 1, 0, 0, 1, 0, 0, "", 0, "", "set_channel", "", "", {}, "信道"},
    });
    if (t.downChannelRow)
        appendRows(rows, {{7, Spin, 0, 255, 1, 0, 0, 1, 0, 0, "", 0, "", "set_rfDownChannel", "", "", {}, "下行信道"}});

    // With the defaults (8, output row on, target and group on) the indexes run: baud 8, power 9,
    // band 10, protocol 11, output 12, UART baud 13, device ID 14, target 15, group 16.
    int n = t.firstRadioIndex;
    appendRows(rows, {
        {n, Combo, 0, 0, 0, 0, t.rfBaudIndex, 1, 0, 0, "", 0, "", "set_rfBaudrate", "", "", t.rfBaudOptions, "无线波特率"},
        {n + 1, Combo, 0, 0, 0, 0, 0, 1, 0, 0, "", 0, "", "set_rfPower", "", t.powerDefault, t.powerOptions, "发射功率"},
        {n + 2, Combo, 0, 0, 0, 0, 0, 1, 0, 0, "", 0, "", "set_rfFreqBand", "", t.bandDefault, t.bands, "无线频段"},
        {n + 3, Combo, 0, 0, 0, 0, 0, 1, 0, 0, "", 0, "", "set_rfProtocol", "", t.protocolDefault, t.protocols, "协议模式"},
    });
    // Skips past the four radio combos; each optional row below takes n and advances it, so
    // leaving one out shifts the later indexes down.
    n += 4;
    if (t.uartOutputRow)
        appendRows(rows, {{n++, Combo, 0, 0, 0, 0, 0, 1, 0, 0, "", 0, "", "set_uartOutputMode", "", "数据包", optionLists::uartOutputModes(), "串口输出"}});
    appendRows(rows, {{n++, Combo, 0, 0, 0, 0, 0, 1, 0, 0, "", 0, "", "set_uartBaudrate", "", "115200", optionLists::uartBaudrates(), "串口波特率"}});

    const itemUnit_ts rollRow {13, Edit, 0, 0, 0, 0, 0, 1, 0, 0, "00000000", 0, "", "set_rollId", "", "", {}, "滚码ID(HEX)"};
    // The default placement; the roll row keeps its fixed index 13 wherever it goes, independent
    // of n.
    if (rollAllowed && t.rollRow == RollRowPlace::AfterUartBaudrate)
        appendRows(rows, {rollRow});
    appendRows(rows, {{n++, Edit, 0, 0, 0, 0, 0, 1, 0, 0, "00000000", 0, "", "set_deviceId", "", "", {}, "设备ID(HEX)"}});
    if (t.targetAndGroupRows) {
        appendRows(rows, {{n++, Edit, 0, 0, 0, 0, 0, 1, 0, 0, "00000000", 0, "", "set_targetId", "", "", {}, "目标ID(HEX)"}});
        if (rollAllowed && t.rollRow == RollRowPlace::BeforeGroup)
            appendRows(rows, {rollRow});
        appendRows(rows, {{n++, Edit, 0, 0, 0, 0, 0, 1, 0, 0, "0", 0, "", "set_groupId", "", "", {}, "分组(HEX)"}});
    }
    // At least thirteen rows are always appended above, so last() exists. It is the device-ID row
    // when targetAndGroupRows is off, otherwise the group row.
    rows.last().tabName = QStringLiteral("基本参数");
    return rows;
}
