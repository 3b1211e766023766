#pragma once

// A simulated RM0302: answers 7-byte attribute frames (0x5A, command, four
// parameters, 8-bit sum) and keeps its parameters; it can stay silent or
// spoil the sum, and a scripted reply replaces every answer.

#include "tools/modsim/modulesimulator.h"
#include "tools/modsim/ptymodule.h"
#include "tools/modsim/recordingdevice.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

namespace modsim {

class AttributeModule : public RecordingDevice {
public:
    struct Settings {
        quint8 rfBaudIndex = 2;
        quint8 channel = 0;
        quint8 uartBaudIndex = 3;
        quint8 parityIndex = 0;
        quint8 rfPowerIndex = 15;
    };

    // Seven bytes make one request.
    static PtyModule::Framer frames();

    Settings& settings() { return m_settings; }
    int restarts() const { return m_restarts; }
    // NoReply: silent; WrongCrc: the reply's sum is off by one.
    void setFault(Fault fault) { m_fault = fault; }

protected:
    QByteArray play(const QByteArray& request) override;

private:
    QByteArray parameterReply() const;

    Settings m_settings;
    int m_restarts = 0;
    Fault m_fault = Fault::None;
};

}
