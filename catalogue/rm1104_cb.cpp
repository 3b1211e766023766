/*
 * Builds the RM1104_CB descriptor, type 28. It appends LoRa module rows from traits that widen the
 * radio baud list and change the power and band defaults.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/loramoduleform.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;

LoraFormTraits formTraits()
{
    LoraFormTraits traits;
    // Five extra rates go after the common list, so the index 12 on the next line counts over the
    // combined list.
    traits.rfBaudOptions = optionLists::rfBaudrates() << "600" << "1200" << "4800" << "38400" << "200000";
    traits.rfBaudIndex = 12;
    traits.powerDefault = QStringLiteral("10dBm");
    traits.bandDefault = QStringLiteral("615");
    return traits;
}
}

deviceModel_ts createDeviceModel_RM1104_CB(int user_clientLevel)
{
    setIdentity(model, {28, "RM1104_CB", "LLCC68", "22", "3.3", "://image/RM1102.png"});
    model.paramsList += loraModuleRows(formTraits(), user_clientLevel);
    return model;
}
