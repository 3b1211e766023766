/*
 * Byte-sized enumerations for the stage a process has reached and for a pending configuration-mode
 * request. Zero means ready or no request.
 */
#pragma once

#include <QtGlobal>

enum processStatus_te : quint8 {
    PROCESS_STATUS_READY = 0,
    PROCESS_STATUS_START = 1,
    PROCESS_STATUS_SENT = 2,
    PROCESS_STATUS_TIMEOUT = 3,
    PROCESS_STATUS_FAIL = 4,
    PROCESS_STATUS_OK = 5,
};

enum configModeRequest_te : quint8 {
    CONFIG_MODE_NONE = 0,
    CONFIG_MODE_LEAVE = 1,
    CONFIG_MODE_ENTER = 2,
};
