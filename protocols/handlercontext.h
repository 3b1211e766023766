#pragma once

// What the device handlers use of the window they run in: the status
// indicator, the configuration-mode state all models share, the log tab's
// console entries, the ping console, the version field and the "net设备" box.

#include "common/processstatus.h"

#include <QString>
#include <QtGlobal>

class QObject;

class HandlerContext {
public:
    virtual ~HandlerContext() = default;

    // Shows status (processStatus_te) on the indicator; a non-empty text
    // replaces the default one. Statuses 4 and 5 return after their pause.
    virtual void proccessStatus(quint32 timeout, quint8 status, const QString& infor) = 0;

    // Whether the device is believed to be in configuration mode.
    virtual bool inConfigMode() const = 0;
    virtual void setInConfigMode(bool on) = 0;
    // The configuration-mode frame about to go out, for the text of a later timeout.
    virtual void setConfigModeRequest(configModeRequest_te request) = 0;

    // A console entry in the log tab: the time line, then the text.
    virtual void displayConsole(const QString& text) = 0;
    virtual void openPingConsole(const QString& address) = 0;
    // The software version a device reply reports.
    virtual void showSoftVersion(const QString& version) = 0;
    // Whether gateway requests address the "net" side ("net设备" ticked).
    virtual bool netDeviceChecked() const = 0;

    // The window itself, watched by loops that must end when it closes.
    virtual QObject* window() = 0;
};
