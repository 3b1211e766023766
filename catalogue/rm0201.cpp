/*
 * Builds RM0201's descriptor: identity plus the RM0201 reply lists; no form rows, rights ignored.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM0201(int)
{
    setIdentity(model, {14, "RM0201", "SX1278", "20", "3.3", "://image/RM0201.png"});
    setOptionListsRM0201(model);
    return model;
}
