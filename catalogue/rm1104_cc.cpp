/*
 * Builds the RM1104_CC descriptor, type 24. Its rows come from setOptionListsRM1104_CC, not from a
 * local table or the LoRa form.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM1104_CC(int)
{
    setIdentity(model, {24, "RM1104_CC", "LLCC68", "22", "3.3", "://image/RM1102.png"});
    setOptionListsRM1104_CC(model);
    return model;
}
