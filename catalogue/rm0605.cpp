/*
 * Builds RM0605's LoRa module form from the late-roll preset. Its air rates are the short list
 * plus "622500". Its power list joins nine fixed steps to 7..20, 23 options, so the default
 * "20dbm" is the last.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/loramoduleform.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;

LoraFormTraits formTraits()
{
    LoraFormTraits traits = lateRollTraits();
    traits.rfBaudOptions = optionLists::rfBaudratesShort() << "622500";
    traits.powerOptions = QStringList{"-26dbm", "-17dbm", "-5dbm", "-3dbm", "-2dbm", "-1dbm", "2dbm", "4dbm", "5dbm"}
        + optionLists::numberSteps(7, 20, 1, QStringLiteral("dbm"));
    traits.powerDefault = QStringLiteral("20dbm");
    return traits;
}
}

deviceModel_ts createDeviceModel_RM0605(int user_clientLevel)
{
    setIdentity(model, {9, "RM0605", "PAN3029", "20", "3.3", "://image/RM0706.png"});
    model.paramsList += loraModuleRows(formTraits(), user_clientLevel);
    return model;
}
