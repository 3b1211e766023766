#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

// One attribute frame carries every parameter: the rows have no buttons of
// their own, and each option's position is its code in the frame.
deviceModel_ts createDeviceModel_RM0302(int)
{
    setIdentity(model, {10, "RM0302", "LLCC68", "22", "3.3", "://image/RM1102.png"});
    const QStringList rfBauds {"625", "1250", "2500", "5000", "50000", "500000"};
    const QStringList powers {"-10", "0", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"};
    const QStringList uartBauds {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "250000", "500000"};

    // index widget min max step value cur set read common text tab tabName key setText default options caption
    appendRows(model.paramsList, {
        {0, Button, 0, 0, 0, 0, 0, 1, 1, 1, "", 0, "", "set_params", "", "", {}, "设置参数"},
        {1, Button, 0, 0, 0, 0, 0, 1, 1, 1, "", 0, "", "get_params", "", "", {}, "读取参数"},
        {2, Button, 0, 0, 0, 0, 0, 1, 1, 1, "", 0, "", "set_factory", "", "", {}, "出厂化设置"},
        {3, Button, 0, 0, 0, 0, 0, 1, 1, 1, "", 0, "", "reset_device", "", "", {}, "重启设备"},
        {4, Button, 0, 0, 0, 0, 0, 1, 1, 1, "", 0, "", "test_carrywave", "", "", {}, "单载波测试"},
        {6, Spin, 0, 255, 1, 0, 0, 0, 0, 0, "", 0, "", "set_channel", "", "", {}, "信道"},
        {7, Combo, 0, 0, 0, 0, 2, 0, 0, 0, "", 0, "", "set_rfBaudrate", "", "625", rfBauds, "无线波特率(bps)"},
        {8, Combo, 0, 0, 0, 0, 2, 0, 0, 0, "", 0, "", "set_rfPower", "", "15", powers, "发射功率(dBm)"},
        {11, Combo, 0, 0, 0, 0, 2, 0, 0, 0, "", 0, "基本参数", "set_uartBaudrate", "", "9600", uartBauds, "串口波特率(bps)"},
        {11, Combo, 0, 0, 0, 0, 2, 0, 0, 0, "", 0, "基本参数", "set_uartCheck", "", "无", {"无", "奇校验", "偶校验"}, "校验"},
    });
    return model;
}
