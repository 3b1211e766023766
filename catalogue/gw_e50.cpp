/*
 * Builds GW_E50's identity-only descriptor (deviceType 22); no rows, rights ignored.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_GW_E50(int)
{
    setIdentity(model, {22, "GW_E50", "", "", "12", "://image/GW_E50.png",
        {"1、以太网上网", "2、TTL转以太网"}});
    return model;
}
