/*
 * Builds RM1101's identity-only descriptor, deviceType 0, ignoring the rights level.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM1101(int)
{
    setIdentity(model, {0, "RM1101", "LLCC68", "22", "3.3", "://image/RM1102.png"});
    return model;
}
