/*
 * Builds the shared gateway form rows that GW_D48 and GW_D48B fill in, varied by a
 * GatewayFormTraits and the caller's rights level. gatewayRows appends its rows in a fixed order:
 * the base tab (0), the UART tab (1), the radio tab (2) and the Ethernet tab (6). After those come
 * up to three server-channel tabs (3, 4, 5), each built by appendServerChannel and differing only
 * in key suffix, tab number and title. The rights level decides which optional rows exist, and
 * gatewayRemarkLines gives the feature text both models pass to setIdentity.
 */
#include "catalogue/gatewayform.h"

#include "catalogue/devicemodelbuilders.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
// The nine rows of one server channel; `suffix` names the channel.
void appendServerChannel(QList<itemUnit_ts>& rows, const QString& suffix, int tab, const QString& title)
{
    // One list serves every channel; the combo's default "TCP-client" is at position 1.
    const QStringList protocols {"TCP-server", "TCP-client", "UDP-server", "UDP-client", "MQTT", "HTTP", "HTTP-server"};
    // index widget min max step value cur set read common text tab tabName key setText default options caption
    appendRows(rows, {
        {3, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", tab, "", "get_params" + suffix, "", "", {}, "获取参数"},
        {4, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", tab, "", "set_params" + suffix, "", "", {}, "设置参数"},
        {12, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", tab, "", "net_protocol_mode" + suffix, "", "TCP-client", protocols, "网络模式"},
        {5, Spin, 1, 65535, 1, 1, 0, 0, 0, 0, "", tab, "", "net_heart_period" + suffix, "", "", {}, "心跳周期(S)"},
        {13, Edit, 0, 0, 0, 0, 0, 0, 0, 0, "", tab, "", "server_url" + suffix, "", "", {}, "服务器域名"},
        {13, Edit, 0, 0, 0, 0, 0, 0, 0, 0, "000.000.000.000", tab, "", "server_ip_addr" + suffix, "", "", {}, "服务器IP地址"},
        {5, Spin, 1, 65535, 1, 1, 0, 0, 0, 0, "", tab, "", "server_port" + suffix, "", "", {}, "服务器端口号"},
        {13, Edit, 0, 0, 0, 0, 0, 0, 0, 0, "", tab, "", "mqtt_user_name" + suffix, "", "", {}, "MQTT用户名"},
        {13, Edit, 0, 0, 0, 0, 0, 0, 0, 0, "", tab, title, "mqtt_user_password" + suffix, "", "", {}, "MQTT用户密码", true},
    });
}
}

QList<itemUnit_ts> gatewayRows(const GatewayFormTraits& t, int userClientLevel)
{
    QList<itemUnit_ts> rows;
    // Fills both the set and read columns of the device-IP row and picks its "PING" set text.
    // GW_D48B passes true and gets the buttons; GW_D48 passes false and gets zeros and an empty
    // text.
    const int ping = t.pingDeviceIp ? 1 : 0;

    // index widget min max step value cur set read common text tab tabName key setText default options caption
    appendRows(rows, {
        {1, Button, 0, 0, 0, 0, 0, 0, 0, 1, "", 0, "", "resetFactory", "", "", {}, "恢复出厂设置"},
        {3, Button, 0, 0, 0, 0, 0, 0, 0, 1, "", 0, "", "reset_device", "", "", {}, "重启设备"},
        {3, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", "get_params_base", "", "", {}, "获取参数"},
        {4, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", "set_params_base", "", "", {}, "设置参数"},
        {7, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", "net_mode_channel", "", "", {"AUTO", "以太网", "4G"}, "联网模式"},
        {7, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", "enable_console", "", "", {"禁用", "使能"}, "日志打印"},
        {13, Edit, 0, 0, 0, 0, 0, 0, 0, 0, "00000000", 0, "", "device_id", "", "", {}, "设备ID(HEX)"},
        {13, Edit, 0, 0, 0, 0, 0, 0, 0, 0, "00000000", 0, "", "app_id", "", "", {}, "应用ID(HEX)"},
    });
    // Only level 255 and above adds the roll-code row, placed between "app_id" and the white-list
    // rows. At 254 or 0 the base tab goes straight from app_id to set_whiteListId.
    if (userClientLevel >= USER_LEVEL_MAIN_CONFIG)
        appendRows(rows, {{13, Edit, 0, 0, 0, 0, 0, 1, 1, 0, "00000000", 0, "", "set_rollId", "", "", {}, "滚码ID(HEX)"}});
    // Each tab's rows end with the row that carries its tab name: "基本参数" closes tab 0, "串口参数" tab
    // 1, "无线参数" tab 2 and "以太网参数" tab 6. The UART baud key comes from the traits because the two
    // models key that row differently.
    appendRows(rows, {
        {13, Edit, 0, 0, 0, 0, 0, 1, 1, 0, "00000000", 0, "", "set_whiteListId", "", "", {}, "ID白名单(HEX)"},
        {13, Edit, 0, 0, 0, 0, 0, 1, 1, 0, "00000000", 0, "", "remove_whiteListId", "", "", {}, "ID白名单移除(HEX)"},
        {13, Edit, 0, 0, 0, 0, 0, 1, 1, 0, "", 0, "", "clear_whiteListId", "", "", {}, "ID白名单清空"},
        {7, Combo, 0, 0, 0, 0, 2, 1, 1, 0, "", 0, "", "get_whiteListId", "", "", {""}, "白名单获取"},
        {13, Edit, 0, 0, 0, 0, 2, 1, 1, 0, "02", 0, "基本参数", "clientNumb", "", "", {}, "客户代码"},

        {3, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", 1, "", "get_params_uart", "", "", {}, "获取参数"},
        {4, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", 1, "", "set_params_uart", "", "", {}, "设置参数"},
        {12, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 1, "", t.uartBaudrateKey, "", "115200", optionLists::uartBaudrates(), "串口波特率"},
        {12, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 1, "串口参数", "uart_device_type", "", "默认", {"默认", "modbus温度计", "定位模块", "红外收发模块"}, "功能模式"},

        {3, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", 2, "", "get_params_rf", "", "", {}, "获取参数"},
        {4, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", 2, "", "set_params_rf", "", "", {}, "设置参数"},
        {10, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 2, "", "module_channel", "", "通道0", {"通道0", "通道1", "通道2"}, "模组通道"},
        {9, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 2, "", "set_rfFreqBand", "", "433", optionLists::fiveBands(), "无线频段"},
        {11, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 2, "", "set_rfbaudrate", "", "1220", optionLists::rfBaudratesShort(), "无线波特率"},
        {5, Spin, 0, 999999999, 1, 0, 0, 0, 0, 0, "", 2, "", "set_rfBaseFreq", "", "", {}, "基础频率(Hz)"},
        {5, Spin, 0, 255, 1, 0, 0, 0, 0, 0, "", 2, "", "set_channel", "", "", {}, "信道"},
        {5, Spin, 0, 255, 1, 0, 0, 0, 0, 0, "", 2, "", "set_rfDownChannel", "", "", {}, "下行信道"},
        {5, Spin, 0, 2550000, 1, 0, 0, 0, 0, 0, "", 2, "", "set_channelStep", "", "", {}, "信道间隔(Hz)"},
        {8, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 2, "", "set_rfPower", "", "0", t.powerOptions, "发射功率(dBm)"},
        {12, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 2, "", "set_rf_sf", "", "5", t.spreadingFactors, "扩频因子"},
        {12, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 2, "", "set_rf_bandwind", "", "125", t.bandwidths, "带宽(kHz)"},
        {12, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 2, "无线参数", "set_rf_coderate", "", "4/5", {"4/5", "4/6", "4/7", "4/8"}, "容错率"},

        {3, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", 6, "", "get_params_intNetData", "", "", {}, "获取参数"},
        {4, Button, 0, 0, 0, 0, 0, 0, 0, 0, "", 6, "", "set_params_intNetData", "", "", {}, "设置参数"},
        {13, Edit, 0, 0, 0, 0, 0, 0, 0, 0, "000.000.000.000", 6, "", "intNet_dnia", "", "", {}, "设备网关IP地址"},
        {13, Edit, 0, 0, 0, 0, 0, ping, ping, 0, "000.000.000.000", 6, "", "intNet_dia", ping ? "PING" : "", "", {}, "设备IP地址"},
        {13, Edit, 0, 0, 0, 0, 0, 0, 0, 0, "000.000.000.000", 6, "", "intNet_dsm", "", "", {}, "子网掩码IP地址"},
        {5, Spin, 1, 65535, 1, 1, 0, 0, 0, 0, "", 6, "以太网参数", "intNet_lp", "", "", {}, "设备端口号"},
    });
    // The data channel is appended at every level, on tab 3. Its keys gain the suffix, e.g.
    // "server_port_netData", and its password row carries the tab title.
    appendServerChannel(rows, QStringLiteral("_netData"), 3, QStringLiteral("数据通道参数"));
    // Level 254 or 255 adds the client-config channel on tab 4; level 0 skips it.
    if (userClientLevel >= USER_LEVEL_CLIENT_CONFIG)
        appendServerChannel(rows, QStringLiteral("_netClientConfig"), 4, QStringLiteral("配置通道参数"));
    // Only level 255 or above adds the main-config channel on tab 5, so the rows end with tabs in
    // the order 0, 1, 2, 6, 3, 4, 5.
    if (userClientLevel >= USER_LEVEL_MAIN_CONFIG)
        appendServerChannel(rows, QStringLiteral("_netMainConfig"), 5, QStringLiteral("通道参数"));
    return rows;
}

// Four feature lines, passed unchanged as the remark list of both gateway identities.
QStringList gatewayRemarkLines()
{
    return {"1、上网以太网、4G", "2、RS485转以太网", "3、lora组网", "4、lora转以太网或4G"};
}
