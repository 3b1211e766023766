#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

// The module speaks "TTM:" text commands: its keys are its own command names.
deviceModel_ts createDeviceModel_RM0124B(int)
{
    setIdentity(model, {27, "RM0124B", "PAN108", "10", "3.3", "://image/RM1201.png"});
    const QStringList intervals {"20", "30", "50", "100", "200", "300", "400", "500", "1000", "1500", "2000"};
    // Positions 0..5 are the module's power codes for +10 .. -20 dBm.
    const QStringList powers {"10dbm", "6dbm", "0dbm", "-6dbm", "-10dbm", "-20dbm"};
    const QStringList periods {"2", "5", "10", "15", "20", "25", "30", "40", "50"};
    const QStringList uartBauds {"9600", "19200", "38400", "57600", "115200"};

    // index widget min max step value cur set read common text tab tabName key setText default options caption
    appendRows(model.paramsList, {
        {0, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "config_mode", "", "", {}, "进入配置模式"},
        {1, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "resetFactory", "", "", {}, "恢复出厂设置"},
        {3, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "reset_device", "", "", {}, "重启设备"},
        {2, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "params", "", "", {}, "获取参数"},
        {4, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "test_carrywave", "", "", {}, "单载波测试"},
        {5, Spin, 10, 255, 1, 100, 0, 1, 1, 0, "", 0, "", "pid", "", "", {}, "产品识别码"},
        {6, Edit, 0, 0, 0, 0, 0, 1, 1, 0, "", 0, "", "add", "", "", {}, "广播内容"},
        {8, Combo, 0, 0, 0, 0, 2, 1, 1, 0, "", 0, "", "CIT", "", "20", intervals, "连接间隔"},
        {9, Combo, 0, 0, 0, 0, 2, 1, 1, 0, "", 0, "", "TPL", "", "0dbm", powers, "发射功率"},
        {10, Combo, 0, 0, 0, 0, 2, 1, 1, 0, "", 0, "", "adp", "", "2", periods, "广播周期"},
        {11, Edit, 0, 0, 0, 0, 2, 1, 1, 0, "", 0, "", "deviceName", "", "", {}, "模块名称"},
        {13, Combo, 0, 0, 0, 0, 2, 1, 1, 0, "", 0, "", "uartBaudrate", "", "115200", uartBauds, "串口波特率"},
        {14, Edit, 0, 0, 0, 0, 2, 1, 1, 0, "000000000000", 0, "", "MAC", "", "", {}, "MAC地址(HEX)"},
        {16, Edit, 0, 0, 0, 0, 2, 1, 1, 0, "0", 0, "基本参数", "groupId", "", "", {}, "分组(HEX)"},
    });
    return model;
}
