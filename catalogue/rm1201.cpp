/*
 * Builds the RM1201 descriptor: type 5, with 30 in its power field and 4.2 in its voltage field.
 * Its LoRa rows use traits that start the radio rows at index 7, offer five bands, end the power
 * list at 5 and place the roll row before the group.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/loramoduleform.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;

LoraFormTraits formTraits()
{
    LoraFormTraits traits;
    traits.firstRadioIndex = 7;
    traits.powerOptions = optionLists::numberSteps(-9, 5, 1, QStringLiteral("dBm"));
    traits.bands = optionLists::fiveBands();
    traits.rollRow = RollRowPlace::BeforeGroup;
    return traits;
}
}

deviceModel_ts createDeviceModel_RM1201(int user_clientLevel)
{
    setIdentity(model, {5, "RM1201", "LLCC68", "30", "4.2", "://image/RM1201.png"});
    model.paramsList += loraModuleRows(formTraits(), user_clientLevel);
    return model;
}
