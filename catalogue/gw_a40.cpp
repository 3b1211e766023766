/*
 * Builds GW_A40's descriptor from identity alone: deviceType 18, no form rows, rights ignored.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_GW_A40(int)
{
    setIdentity(model, {18, "GW_A40", "", "", "12", "://image/GW_A40.png",
        {"1、4G上网", "2、RS232转4G", "3、RS485转4G"}});
    return model;
}
