/*
 * Builds GW_C10's identity-only descriptor (deviceType 19), reusing the GW_B41 image; rights are
 * ignored.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_GW_C10(int)
{
    setIdentity(model, {19, "GW_C10", "", "", "12", "://image/GW_B41.png",
        {"1、4G上网", "2、以太网上网", "3、lora组网"}});
    return model;
}
