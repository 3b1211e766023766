/*
 * Builds the RM1103 descriptor, type 3, from its identity fields alone, with no parameter rows.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM1103(int)
{
    setIdentity(model, {3, "RM1103", "LLCC68", "22", "3.3", "://image/RM1103.png"});
    return model;
}
