/*
 * Builds RM0816's identity-only descriptor, with no image path and no rows.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM0816(int)
{
    setIdentity(model, {26, "RM0816", "RCX1", "", "3.3", ""});
    return model;
}
