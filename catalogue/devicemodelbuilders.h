/*
 * Declares the rights levels and one descriptor builder per device model. Each builder takes the
 * caller's level and returns its model's descriptor by value. The list order is the deviceType
 * order: the first field each builder passes to setIdentity equals its position here. For example,
 * RM1101 is 0, GW_D48 is 20 and RM0124B is 27. Builders whose forms never depend on rights leave
 * the parameter unnamed.
 */
#pragma once

#include "common/devicemodel.h"

// The rights levels the builders test (signed comparisons).
enum userClientLevel_te : int {
    USER_LEVEL_NONE = 0,
    // Passes the >= test for the gateway form's client-config channel, but none of the checks
    // against USER_LEVEL_MAIN_CONFIG.
    USER_LEVEL_CLIENT_CONFIG = 254,
    // The listed level that also unlocks the roll-code rows and the gateway's main-config channel;
    // 254 gets neither.
    USER_LEVEL_MAIN_CONFIG = 255,
};

// One descriptor builder per model, in deviceType order. A builder with rows
// appends them to its model's own descriptor on every call, so the window
// calls each once.
deviceModel_ts createDeviceModel_RM1101(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1102(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1102_NEW(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1103(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1104(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1201(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0403(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0706(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0706_NEW(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0605(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0302(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0524(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1024S(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1024D(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0201(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0943(int user_clientLevel);
deviceModel_ts createDeviceModel_GW_B41(int user_clientLevel);
deviceModel_ts createDeviceModel_GW_F44(int user_clientLevel);
deviceModel_ts createDeviceModel_GW_A40(int user_clientLevel);
deviceModel_ts createDeviceModel_GW_C10(int user_clientLevel);
deviceModel_ts createDeviceModel_GW_D48(int user_clientLevel);
deviceModel_ts createDeviceModel_GW_D48B(int user_clientLevel);
deviceModel_ts createDeviceModel_GW_E50(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0706_CA(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1104_CC(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1104_CD(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0816(int user_clientLevel);
deviceModel_ts createDeviceModel_RM0124B(int user_clientLevel);
deviceModel_ts createDeviceModel_RM1104_CB(int user_clientLevel);
