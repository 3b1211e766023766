#include "catalogue/devicemodelbuilders.h"
#include "catalogue/gatewayform.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_GW_D48B(int user_clientLevel)
{
    setIdentity(model, {21, "GW_D48B", "", "", "12", "://image/GW_C10.png", gatewayRemarkLines()});
    // The default spreading factor "5" is none of its options: the form opens on "7".
    const GatewayFormTraits traits {"set_uartBaudrate",
        QStringList{"-23", "-18"} + optionLists::numberSteps(-5, 20, 1, QString()), {"7", "8", "9"},
        {"125", "250", "500"}, true};
    model.paramsList += gatewayRows(traits, user_clientLevel);
    return model;
}
