/*
 * Builds GW_D48's descriptor: identity with the shared gateway remark lines, then the gateway rows
 * for the caller's level. Its traits give powers -9..22, spreading factors 5..12 and no PING
 * button on the device IP.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/gatewayform.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_GW_D48(int user_clientLevel)
{
    setIdentity(model, {20, "GW_D48", "", "", "12", "://image/GW_C10.png", gatewayRemarkLines()});
    // Its UART rate row is keyed "set_rfBaudrate"; the air rate is "set_rfbaudrate".
    const GatewayFormTraits traits {"set_rfBaudrate", optionLists::numberSteps(-9, 22, 1, QString()),
        optionLists::numberSteps(5, 12, 1, QString()), {"62.5", "125", "250", "500"}, false};
    model.paramsList += gatewayRows(traits, user_clientLevel);
    return model;
}
