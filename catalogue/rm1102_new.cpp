/*
 * Builds the RM1102_NEW descriptor, type 2 with the LLCC68 chip. It then adds the shared LoRa
 * module rows, using the late-roll traits with downChannelRow switched on.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/loramoduleform.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;

LoraFormTraits formTraits()
{
    LoraFormTraits traits = lateRollTraits();
    traits.downChannelRow = true;
    return traits;
}
}

deviceModel_ts createDeviceModel_RM1102_NEW(int user_clientLevel)
{
    setIdentity(model, {2, "RM1102_NEW", "LLCC68", "22", "3.3", "://image/RM1102.png"});
    model.paramsList += loraModuleRows(formTraits(), user_clientLevel);
    return model;
}
