/*
 * Builds RM0706's LoRa module form. rm0706FormTraits, which RM0706_NEW also uses, takes the
 * late-roll preset with the short air-rate list and powers -7..20 dBm, keeping the "0dBm" default.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/loramoduleform.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

LoraFormTraits rm0706FormTraits()
{
    LoraFormTraits traits = lateRollTraits();
    traits.rfBaudOptions = optionLists::rfBaudratesShort();
    traits.powerOptions = optionLists::numberSteps(-7, 20, 1, QStringLiteral("dBm"));
    return traits;
}

deviceModel_ts createDeviceModel_RM0706(int user_clientLevel)
{
    setIdentity(model, {7, "RM0706", "PAN3031", "20", "3.3", "://image/RM0706.png"});
    model.paramsList += loraModuleRows(rm0706FormTraits(), user_clientLevel);
    return model;
}
