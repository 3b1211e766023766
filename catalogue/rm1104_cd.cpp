/*
 * Builds the RM1104_CD descriptor, type 25, from its own row table instead of the shared LoRa
 * form. The tab column splits the rows into three groups. Group 0 holds the device buttons and
 * basic parameters, group 1 the countdown sending rows, and group 2 the GAT parsing rows. Each
 * group's tab name sits only on its last row. One row depends on the user level, and all rows are
 * appended straight into model.paramsList.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM1104_CD(int user_clientLevel)
{
    setIdentity(model, {25, "RM1104_CD", "LLCC68", "22", "3.3", "://image/RM1102.png"});
    const QStringList rfBaud = optionLists::rfBaudrates();
    // Power steps for set_rfPower, bounded by -9 and 22 in steps of 1 with the dBm unit; that
    // row's default is the text 0dBm.
    const QStringList power = optionLists::numberSteps(-9, 22, 1, QStringLiteral("dBm"));
    const QStringList uartBaud = optionLists::uartBaudrates();
    // Option texts for the two colorType combos; vis_colorType defaults to the first entry of its
    // list.
    const QStringList visColors {"R-红色", "Y-黄色", "G-绿色", "W-其他"};
    const QStringList gatColors {"黑屏", "绿色", "黄色", "红色"};
    // This is a reference, so every appendRows call below grows the model's own list, in call
    // order.
    QList<itemUnit_ts>& rows = model.paramsList;

    // index widget min max step value cur set read common text tab tabName key setText default options caption
    appendRows(rows, {
        {0, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "config_mode", "", "", {}, "进入配置模式"},
        {1, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "resetFactory", "", "", {}, "恢复出厂设置"},
        {3, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "reset_device", "", "", {}, "重启设备"},
        {2, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "get_params", "", "", {}, "获取参数"},
        {2, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "get_sensorParams", "", "", {}, "获取传感器参数"},
        {6, Spin, 0, 255, 1, 0, 0, 1, 0, 0, "", 0, "", "set_channel", "", "", {}, "信道"},
        {7, Spin, 0, 255, 1, 0, 0, 1, 0, 0, "", 0, "", "set_moduleIndex", "", "", {}, "节点模组序号"},
        {8, Combo, 0, 0, 0, 0, 2, 1, 0, 0, "", 0, "", "set_rfBaudrate", "", "", rfBaud, "无线波特率"},
        {7, Spin, 0, 999999, 1, 0, 2, 1, 0, 0, "", 0, "", "set_lightAddr", "", "", {}, "主机绑定牌地址"},
        {9, Combo, 0, 0, 0, 0, 2, 1, 0, 0, "", 0, "", "set_rfPower", "", "0dBm", power, "发射功率"},
        {9, Combo, 0, 0, 0, 0, 2, 0, 0, 0, "", 0, "", "set_lightAddrBuffer", "", "", {""}, "号牌地址列表"},
        {13, Combo, 0, 0, 0, 0, 2, 1, 0, 0, "", 0, "", "set_uartBaudrate", "", "115200", uartBaud, "串口波特率"},
    });
    // The set_rollId row appears only at the main configuration level. At 255 it goes between
    // set_uartBaudrate and set_deviceId; at 254 or 0 it is skipped and the rest of the table is
    // unchanged.
    if (user_clientLevel >= USER_LEVEL_MAIN_CONFIG)
        appendRows(rows, {{13, Edit, 0, 0, 0, 0, 2, 1, 0, 0, "00000000", 0, "", "set_rollId", "", "", {}, "滚码ID(HEX)"}});
    // From here on the rows are the same for every level. set_targetId closes tab 0 with its tab
    // name, vis_downCount closes tab 1 and gat_downCount closes tab 2.
    appendRows(rows, {
        {14, Edit, 0, 0, 0, 0, 2, 1, 0, 0, "00000000", 0, "", "set_deviceId", "", "", {}, "设备ID(HEX)"},
        {15, Edit, 0, 0, 0, 0, 2, 1, 0, 0, "00000000", 0, "基本参数", "set_targetId", "", "", {}, "目标ID(HEX)"},

        {3, Button, 0, 0, 0, 0, 2, 0, 0, 1, "", 1, "", "vis_send", "", "", {}, "发送命令"},
        {3, Button, 0, 0, 0, 0, 2, 0, 0, 1, "", 1, "", "vis_recv", "", "", {}, "开始解析"},
        {7, Spin, 0, 999999, 1, 0, 2, 0, 0, 0, "", 1, "", "vis_lightAddr", "", "", {}, "倒计时牌地址"},
        {13, Combo, 0, 0, 0, 0, 2, 1, 0, 0, "", 1, "", "vis_type", "", "V-行人", {"P-机动车", "V-行人"}, "倒计时类型"},
        {13, Combo, 0, 0, 0, 0, 2, 0, 0, 0, "", 1, "", "vis_colorType", "", "R-红色", visColors, "颜色类型"},
        {7, Spin, 0, 999999, 1, 0, 2, 0, 0, 0, "", 1, "模拟发送", "vis_downCount", "", "", {}, "倒计时时间"},

        {3, Button, 0, 0, 0, 0, 2, 0, 0, 1, "", 2, "", "gat_recv", "", "", {}, "开始解析"},
        {3, Button, 0, 0, 0, 0, 2, 0, 0, 1, "", 2, "", "gat_send", "", "", {}, "模拟发送"},
        {15, Edit, 0, 0, 0, 0, 2, 0, 0, 1, "", 2, "", "gat_computeNumber", "", "", {}, "电脑序列号"},
        {15, Edit, 0, 0, 0, 0, 2, 0, 0, 1, "", 2, "", "gat_getPacket", "", "", {}, "抓包数据(HEX)"},
        {7, Spin, 0, 999999, 1, 0, 2, 0, 0, 0, "", 2, "", "gat_lightAddr1", "", "", {}, "倒计时牌1地址"},
        {7, Spin, 0, 999999, 1, 0, 2, 0, 0, 0, "", 2, "", "gat_lightAddr2", "", "", {}, "倒计时牌2地址"},
        {13, Combo, 0, 0, 0, 0, 2, 1, 0, 0, "", 2, "", "gat_type", "", "", {"不闪", "闪烁"}, "闪烁状态"},
        {13, Combo, 0, 0, 0, 0, 2, 0, 0, 0, "", 2, "", "gat_colorType", "", "", gatColors, "颜色类型"},
        {7, Spin, 0, 999999, 1, 0, 2, 0, 0, 0, "", 2, "GAT协议解析", "gat_downCount", "", "", {}, "倒计时时间"},
    });
    // Returns a copy of the file-level model.
    return model;
}
