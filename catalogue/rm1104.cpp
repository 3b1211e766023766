/*
 * Builds the RM1104 descriptor, type 4, which reuses the RM1102 image. It appends the LoRa module
 * rows using default-constructed traits and the caller's user level.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/loramoduleform.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM1104(int user_clientLevel)
{
    setIdentity(model, {4, "RM1104", "LLCC68", "22", "3.3", "://image/RM1102.png"});
    model.paramsList += loraModuleRows(LoraFormTraits(), user_clientLevel);
    return model;
}
