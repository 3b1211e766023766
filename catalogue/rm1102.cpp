/*
 * Builds RM1102's LoRa module form without roll, output, target or group rows, so the rights level
 * never changes it. Radio rows start at 7, putting UART baud at 11 and device ID at 12. Only two
 * protocol modes are offered, and the channel step's minimum rises to 100.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/loramoduleform.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;

LoraFormTraits formTraits()
{
    LoraFormTraits traits;
    traits.channelStepMinimum = 100;
    traits.firstRadioIndex = 7;
    traits.rfBaudOptions = optionLists::rfBaudratesShort();
    traits.bands = optionLists::fiveBands();
    traits.protocols = optionLists::protocolModes().mid(0, 2);
    traits.protocolDefault = QStringLiteral("数据包透传");
    traits.uartOutputRow = false;
    traits.targetAndGroupRows = false;
    traits.rollRow = RollRowPlace::None;
    return traits;
}
}

deviceModel_ts createDeviceModel_RM1102(int user_clientLevel)
{
    setIdentity(model, {1, "RM1102", "LLCC68", "22", "3.3", "://image/RM1102.png"});
    model.paramsList += loraModuleRows(formTraits(), user_clientLevel);
    return model;
}
