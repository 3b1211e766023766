/*
 * Builds RM0706_NEW's descriptor: RM0706's rows under its own identity, deviceType 8, appended to
 * this file's own model.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/loramoduleform.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM0706_NEW(int user_clientLevel)
{
    setIdentity(model, {8, "RM0706_NEW", "PAN3031", "20", "3.3", "://image/RM0706.png"});
    model.paramsList += loraModuleRows(rm0706FormTraits(), user_clientLevel);
    return model;
}
