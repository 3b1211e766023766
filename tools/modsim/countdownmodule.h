#pragma once

// RM1104_CD as the simulator plays it: the LoRa module's commands (answered
// by the ModuleSimulator it wraps, faults included) plus 32 light-address
// slots, bound by module index with the 8-byte frame and read back as the
// 141-byte sensor reply. The boards' own traffic ("$SIGN" lines, GAT
// frames) is written unasked by whoever holds the pseudo-terminal.

#include "protocols/countdownframes.h"
#include "tools/modsim/modulesimulator.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

namespace modsim {

ModelProfile countdownProfile();

class CountdownModule {
public:
    // The wrapped module answers every command but the countdown ones.
    explicit CountdownModule(ModuleSimulator& module);

    QByteArray answer(const QByteArray& request);
    std::function<QByteArray(const QByteArray&)> answerer()
    {
        return [this](const QByteArray& request) { return answer(request); };
    }

    ModuleSimulator& module() { return m_module; }
    SensorAddresses& lightAddresses() { return m_addresses; }
    // Answers the sensor read with its reply cut to this many bytes.
    void setSensorReplyLength(std::optional<int> length) { m_sensorReplyLength = length; }
    // Every well-formed request so far, countdown ones included.
    QList<QByteArray> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    QByteArray sensorReply() const;

private:
    ModuleSimulator& m_module;
    SensorAddresses m_addresses{};
    std::optional<int> m_sensorReplyLength;
    QList<QByteArray> m_requests;
};

// Board traffic on demand: one text command ("sign <address> <P|V>
// <R|Y|G|W> <count>", "gat <colour> <flash> <address1> <address2> <count>"
// or "raw <hex>") as the bytes a board would send; nothing for a command
// that is not one.
std::optional<QByteArray> boardTraffic(const QString& command);

}
