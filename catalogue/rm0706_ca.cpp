/*
 * Builds RM0706_CA's descriptor: identity plus its reply lists, which RM0943 also uses; no rows.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM0706_CA(int)
{
    setIdentity(model, {23, "RM0706_CA", "PAN3031", "20", "3.3", "://image/RM0706.png"});
    setOptionListsRM0706_CA(model);
    return model;
}
