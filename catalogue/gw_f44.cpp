/*
 * Builds GW_F44's identity-only descriptor (deviceType 17); its fifth remark line continues the
 * fourth.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_GW_F44(int)
{
    setIdentity(model, {17, "GW_F44", "", "", "12", "://image/GW_F44.png",
        {"1、4G上网", "2、以太网上网", "3、RS485转4G", "4、4路开关输入信号量检测，", "  4路输出开关信号量"}});
    return model;
}
