/*
 * Builds RM0403's LoRa module form from the late-roll preset, with its own air rates. Its power
 * list runs from "20dbm" down to "-6dbm" (27 entries), and the lowercase "0dbm" default matches
 * one of them.
 */
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/loramoduleform.h"
#include "catalogue/rowtable.h"

namespace {
deviceModel_ts model;

LoraFormTraits formTraits()
{
    LoraFormTraits traits = lateRollTraits();
    traits.rfBaudOptions = QStringList{"-", "2400", "4800", "5000", "10000", "19200", "100000"};
    traits.powerOptions = optionLists::numberSteps(20, -6, 1, QStringLiteral("dbm"));
    traits.powerDefault = QStringLiteral("0dbm");
    return traits;
}
}

deviceModel_ts createDeviceModel_RM0403(int user_clientLevel)
{
    setIdentity(model, {6, "RM0403", "ZC201x", "20", "3.3", "://image/RM1201.png"});
    model.paramsList += loraModuleRows(formTraits(), user_clientLevel);
    return model;
}
