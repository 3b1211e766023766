/*
 * Builds RM0524's descriptor: identity plus the reply lists it shares with RM0201; no form rows.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM0524(int)
{
    setIdentity(model, {11, "RM0524", "LLCC68", "22", "3.3", "://image/RM1102.png"});
    setOptionListsRM0201(model);
    return model;
}
