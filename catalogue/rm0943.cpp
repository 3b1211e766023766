/*
 * Builds RM0943's descriptor: identity plus the RM0706_CA reply lists; no rows, rights ignored.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM0943(int)
{
    setIdentity(model, {15, "RM0943", "brivon", "20", "3.3", ""});
    setOptionListsRM0706_CA(model);
    return model;
}
