/*
 * Builds RM1024D's descriptor: identity with the RM1024S image plus the RM0201 reply lists; no
 * rows.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/optionlists.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;
}

deviceModel_ts createDeviceModel_RM1024D(int)
{
    setIdentity(model, {13, "RM1024D", "WS8100", "7", "3.3", "://image/RM1024S.png"});
    setOptionListsRM0201(model);
    return model;
}
